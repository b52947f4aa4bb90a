"""Harness for the end-to-end tests: an X display, a Wine prefix, the device
simulator, the monitor under Wine and the UI driver that works its windows.

Every class is a context manager: whatever it starts is stopped in __exit__,
also when the test fails, and every wait is bounded.

    with VirtualDisplay() as display, WinePrefix(display=display.name) as prefix:
        with Simulator(SIMULATOR, ["--record", record]) as device:
            prefix.map_com(1, device.tty)
            with Monitor(prefix, MONITOR_EXE, workdir) as monitor:
                monitor.wait_port_open(device.tty)
                with UiDriver(prefix, UIDRIVER_EXE) as ui:
                    window = ui.find("Tessivane", IDC_INCOMING)
                    ui.click(window, IDC_START_LOGGING)

One module a job; everything is importable from the package itself:
  waits      the harness's error, bounded waits, ending a started process
  display    the X display (a private Xvfb when there is none) and screenshots
  prefix     the Wine prefix: registry, server, COM port mapping
  line       the device simulator and a raw pty
  procfs     /proc: process state, processor time, open files, finders of a
             Windows program and of the Wine server of a prefix
  monitor    a Windows program started under Wine
  uidriver   the UI driver and the Windows constants it takes
  resources  the program's ids (from monitor/res/resource.h) and registry keys
  cases      the base class of tests that share a prefix
  session    a command run inside a display and prefix (the test command's
             Wine session, `python3 -m tests.e2e.harness.session`), and stop
             signals as an exception
  rise_model what the monitor should log for a byte stream, apart from it
  log_line   the event log's line as the tests read it
  soak_stream the soak's seeded stream of records

Imported as `harness` by the scripts beside it in tests/e2e, as
`tests.e2e.harness` from the repository's root by everything else.
Only the standard library is used.
"""
# flake8: noqa: F401 (these imports are the package's interface)

from .cases import PrefixTestCase
from .display import VirtualDisplay, screenshot
from .line import RawLine, Simulator
from .log_line import LOG_LINE, holds_only_lines
from .monitor import Monitor
from .prefix import WinePrefix
from .procfs import (cpu_seconds, find_windows_process, find_wineserver, open_files,
                     wait_holds_tty)
from .resources import *  # noqa: F401,F403 (the ids, by their names in resource.h)
from .uidriver import (IDOK, VK_ESCAPE, VK_F1, VK_RETURN, VK_SPACE, Control, DriverError, MenuItem,
                       UiDriver, Window, quote, unescape)
from .waits import GROUP, POLL_SECONDS, HarnessError, stop_process, wait_until
