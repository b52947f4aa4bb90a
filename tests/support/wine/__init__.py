"""The monitor under Wine: an X display, a Wine prefix, the monitor as a
Windows program in it, and the UI driver that works its windows.

Every class is a context manager: whatever it starts is stopped in __exit__,
also when the test fails, and every wait is bounded.

    with VirtualDisplay() as display, WinePrefix(display=display.name) as prefix:
        with Simulator(DEVSIM, ["--record", record]) as device:
            prefix.map_com(1, device.tty)
            with Monitor(prefix, MONITOR_EXE, workdir) as monitor:
                monitor.wait_port_open(device.tty)
                with UiDriver(prefix, UIDRIVER_EXE) as ui:
                    window = ui.find("Tessivane", IDC_INCOMING)
                    ui.click(window, IDC_START_LOGGING)

(Simulator is tests.support.serial_line's.) One module a job; the classes
and constants are importable from the package itself:
  display    the X display (a private Xvfb when there is none) and screenshots
  prefix     the Wine prefix: registry, server, COM port mapping
  monitor    a Windows program started under Wine
  uidriver   the UI driver and the Windows constants it takes
  resources  the program's ids (from monitor/res/resource.h) and registry keys
  cases      the base class of tests that share a prefix
  session    a command run inside a display and prefix (the test command's
             Wine session, `python3 -m tests.support.wine.session`), and stop
             signals as an exception
  exclusive_ports  a prefix whose serial ports are opened exclusively
Only the standard library is used.
"""
# flake8: noqa: F401 (these imports are the package's interface)

from tests.support.wine.cases import PrefixTestCase
from tests.support.wine.display import VirtualDisplay, screenshot
from tests.support.wine.monitor import Monitor
from tests.support.wine.prefix import WinePrefix
from tests.support.wine.resources import *
from tests.support.wine.uidriver import (IDOK, VK_ESCAPE, VK_F1, VK_RETURN, VK_SPACE, Control,
                                         DriverError, MenuItem, UiDriver, Window, quote, unescape)
