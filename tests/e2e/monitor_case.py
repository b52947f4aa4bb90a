"""The base of the monitor's end-to-end tests: a Wine prefix for the class,
the simulator as the device on COM1, the monitor and the UI driver started
together, and what the tests read of them."""

import contextlib
import os
import shutil
import tempfile

from tests.support import programs
from tests.support.serial_line import Simulator
from tests.support.waits import wait_until
from tests.support.wine import (COMPANY_KEY, IDC_INCOMING, IDC_PORT, IDC_START_LOGGING,
                                IDC_STOP_LOGGING, IDOK, PORT_KEY, Monitor, PrefixTestCase, UiDriver)

SIMULATOR = programs.DEVSIM
MONITOR = programs.MONITOR_EXE
UIDRIVER = programs.UIDRIVER_EXE


def record(channel, value):
    """A record's 16 characters: channel field of 2, value field of 7."""
    text = f"UTIL {channel:>2}  {value:>7}"
    assert len(text) == 16, text
    return text


class MonitorTestCase(PrefixTestCase):
    """One Wine prefix for the whole class; each test starts from no stored
    port and an empty working folder."""

    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="tessivane-e2e-")
        self.addCleanup(shutil.rmtree, self.workdir, True)
        self.prefix.delete_user_key(COMPANY_KEY)

    def store_port(self, value):
        self.prefix.set_user_dword(PORT_KEY, "port", value)

    def stored_port(self):
        return self.prefix.query_user_dword(PORT_KEY, "port")

    def device(self, *args, live=False):
        return Simulator(SIMULATOR, ["--wait-open", "--wait-open-timeout", "60", *args],
                         live=live)

    def plug_in(self, device):
        """COM1 leads to the simulator and is the stored port."""
        self.prefix.map_com(1, device.tty)
        self.store_port(0)

    @contextlib.contextmanager
    def running(self):
        with Monitor(self.prefix, MONITOR, self.workdir) as monitor, \
                UiDriver(self.prefix, UIDRIVER) as ui:
            yield monitor, ui

    @staticmethod
    def main_window(ui):
        return ui.find("Tessivane", IDC_INCOMING, timeout=20)

    def wait_text(self, ui, window, control, expected, timeout=10):
        wait_until(lambda: ui.text(window, control) == expected, timeout,
                   f"control {control} to show {expected!r}")

    def button_states(self, ui, window):
        return {name: ui.enabled(window, control) for name, control in
                (("start", IDC_START_LOGGING), ("stop", IDC_STOP_LOGGING), ("quit", IDOK),
                 ("port", IDC_PORT))}

    def log_contents(self):
        with open(os.path.join(self.workdir, "Tessivane.log"), "rb") as log:
            return log.read()


NOT_LOGGING = {"start": True, "stop": False, "quit": True, "port": True}
LOGGING = {"start": False, "stop": True, "quit": False, "port": True}
