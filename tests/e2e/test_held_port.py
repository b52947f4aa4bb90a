"""A second monitor beside a first one on the same port, with COM ports
opened exclusively as on Windows (harness.exclusive_ports): the second is
refused, says so once, and never takes the device from the first, neither
when the device is replugged nor when the first lets it go."""

import contextlib
import os
import time

import harness
from harness import IDC_INCOMING, IDOK
from harness.exclusive_ports import ExclusivePortsPrefix, share_device, share_folder
from test_monitor import MONITOR, MonitorTestCase, record

HELD = ("The serial port COM1 is in use by another program, so nothing is being read.\n\n"
        "It is not tried again while this program runs: close the other program, then start "
        "this one again.")
# Longer than two of the monitor's reopen intervals.
RETRY_SECONDS = 2.5


class HeldPortTest(MonitorTestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = cls.enterClassContext(harness.VirtualDisplay())
        cls.prefix = cls.enterClassContext(ExclusivePortsPrefix(display=cls.display.name))

    def setUp(self):
        super().setUp()
        share_folder(self.workdir)
        self.link = os.path.join(self.workdir, "device")

    @contextlib.contextmanager
    def plugged_device(self):
        """A live simulator that COM1's link leads to once the prefix's user
        may open it: a monitor that tried the link earlier found nothing."""
        with self.device("--script", "-", live=True) as device:
            share_device(device.tty)
            made = self.link + ".new"
            os.symlink(device.tty, made)
            os.replace(made, self.link)
            yield device

    def second_window(self, ui, first):
        return harness.wait_until(
            lambda: next((w.hwnd for w in ui.windows()
                          if w.caption == "Tessivane" and w.hwnd != first), None),
            20, "the second window")

    def test_second_instance_never_takes_the_port_from_the_first(self):
        records = [record("04", "1.0"), record("04", "2.0")]
        self.store_port(0)
        with contextlib.ExitStack() as unplug:
            device = unplug.enter_context(self.plugged_device())
            self.prefix.map_com(1, self.link, follow_link=False)
            with self.running() as (first, ui):
                window = self.main_window(ui)
                first.wait_port_open(device.tty)
                with harness.Monitor(self.prefix, MONITOR, self.workdir,
                                     restart_prefix=False) as second:
                    self.assertEqual(ui.answer_box("Tessivane", "OK", timeout=20), HELD)
                    second_window = self.second_window(ui, window)
                    unplug.close()
                    with self.plugged_device() as replugged:
                        first.wait_port_open(replugged.tty)
                        for text in records:
                            replugged.send(f"record {text}")
                        self.wait_text(ui, window, IDC_INCOMING, records[-1])
                        tty = os.path.realpath(replugged.tty)
                        self.assertNotIn(tty, second.open_files())
                        ui.click(window, IDOK)
                        first.wait_exit(10)
                        time.sleep(RETRY_SECONDS)
                        self.assertNotIn(tty, second.open_files(),
                                         "the second took the port the first let go")
                        self.assertEqual(ui.text(second_window, IDC_INCOMING), "")
                    ui.close(second_window)
                    second.wait_exit(10)
