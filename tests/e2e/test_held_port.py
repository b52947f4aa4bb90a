"""Two monitors on one port, and ports the system denies, with COM ports
opened exclusively as on Windows (exclusive_ports) and Wine run as
a user who may be refused a device. The instance that reads a port keeps it
across replugs whichever started first; the other never opens it, says so
once, and takes the port over when the first ends. A port another program
has open, or one the user may not open, is told as denied and tried again
until it opens."""

import contextlib
import fcntl
import os
import sys
import termios

from tests.e2e.monitor_case import LOGGING, MONITOR, NOT_LOGGING, UIDRIVER, MonitorTestCase, record
from tests.support.waits import wait_until
from tests.support.wine import IDC_INCOMING, IDC_START_LOGGING, Monitor, UiDriver, VirtualDisplay
from tests.support.wine.exclusive_ports import ExclusivePortsPrefix, share_device, share_folder

HELD = ("The serial port COM1 is being read by another Tessivane, so nothing is read here and "
        "logging is off.\n\nThis window reads the port as soon as the other one ends.")
DENIED = ("Access to COM1 is denied, so nothing is being read and logging is off. Another "
          "program may have the port open, or this user may not open it.\n\nThe port is tried "
          "again every second and read as soon as it opens.")
# Two of the monitor's reopen intervals, and Wine's time to start an open.
RETRY_SECONDS = 4
REPLUGS = 3
RISES = 5  # rising readings a round sends


class ExclusivePortsTestCase(MonitorTestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = cls.enterClassContext(VirtualDisplay())
        cls.prefix = cls.enterClassContext(ExclusivePortsPrefix(display=cls.display.name))

    def setUp(self):
        super().setUp()
        share_folder(self.workdir)
        self.link = os.path.join(self.workdir, "device")
        self.prefix.map_com(1, self.link, follow_link=False)
        self.store_port(0)

    def lead_com1_to(self, path):
        made = self.link + ".new"
        os.symlink(path, made)
        os.replace(made, self.link)

    @contextlib.contextmanager
    def plugged_device(self, prepare=lambda device: share_device(device.tty)):
        """A live simulator that COM1's link leads to once prepare(device)
        made it what the test needs (by default, open to the prefix's user).
        A monitor that tried the link earlier found nothing."""
        with self.device("--script", "-", live=True) as device:
            prepare(device)
            self.lead_com1_to(device.tty)
            try:
                yield device
            finally:
                # Unplugged, the port leads nowhere: a pseudo-terminal made
                # later may reuse the name before the test shares it.
                self.lead_com1_to(os.path.join(self.workdir, "unplugged"))

    def folder(self, name):
        folder = os.path.join(self.workdir, name)
        os.mkdir(folder)
        share_folder(folder)
        return folder

    @staticmethod
    def boxes(ui):
        """The texts of the message boxes shown now (captioned like the main
        windows, without their boxes)."""
        return [ui.message_text(w.hwnd) for w in ui.windows()
                if w.caption == "Tessivane"
                and IDC_INCOMING not in [c.id for c in ui.children(w.hwnd)]]

    def answer(self, ui, timeout=20):
        """The one box shown (waiting for it), answered."""
        said = ui.answer_box("Tessivane", "OK", timeout=timeout)
        self.assertEqual(self.boxes(ui), [], "one box at a time")
        return said


class Instance:
    """A monitor of a round: its process, its window, its own working
    folder and log."""

    def __init__(self, name, monitor, window, folder):
        self.name, self.monitor, self.window, self.folder = name, monitor, window, folder

    def rises_logged(self):
        try:
            with open(os.path.join(self.folder, "Tessivane.log"), "rb") as log:
                return log.read().count(b"\r\n")
        except FileNotFoundError:
            return 0


class HeldPortTest(ExclusivePortsTestCase):
    @contextlib.contextmanager
    def first_instance(self, name, folder_name=None):
        """The first monitor of a test and the UI driver."""
        folder = self.folder(folder_name or name)
        with Monitor(self.prefix, MONITOR, folder) as monitor, \
                UiDriver(self.prefix, UIDRIVER) as ui:
            yield Instance(name, monitor, self.main_window(ui), folder), ui

    def second_instance(self, stack, ui, name, first, folder_name):
        folder = self.folder(folder_name)
        monitor = stack.enter_context(Monitor(self.prefix, MONITOR, folder,
                                              restart_prefix=False))
        window = wait_until(
            lambda: next((w.hwnd for w in ui.windows() if w.caption == "Tessivane"
                          and w.hwnd != first.window
                          and IDC_INCOMING in [c.id for c in ui.children(w.hwnd)]), None),
            20, f"the window of {name}")
        return Instance(name, monitor, window, folder)

    def send_rises(self, ui, device, reader, start):
        """RISES rising readings of channel 4 from start on, read by reader."""
        records = [record("04", f"{start + k:.1f}") for k in range(RISES)]
        for text in records:
            device.send(f"record {text}")
        self.wait_text(ui, reader.window, IDC_INCOMING, records[-1])

    def wait_rises(self, instance, expected):
        wait_until(lambda: instance.rises_logged() >= expected, 5,
                   f"{expected} rises in the log of {instance.name}")
        return instance.rises_logged()

    def run_rounds(self, order):
        """A logs (Start Logging at once), B does not; order says which
        starts first, with the device plugged in; the other starts while it
        is unplugged. Then REPLUGS rounds of replug, rises, unplug; then the
        first ends and the other reads on. Returns the rows of the rounds."""
        rows = []
        with contextlib.ExitStack() as stack:
            unplug = stack.enter_context(contextlib.ExitStack())
            device = unplug.enter_context(self.plugged_device())
            first, ui = stack.enter_context(self.first_instance(order[0], order + order[0]))
            first.monitor.wait_port_open(device.tty)
            first_logs = first.name == "A"
            if first_logs:
                ui.click(first.window, IDC_START_LOGGING)
            unplug.close()
            second = self.second_instance(stack, ui, order[1], first, order + order[1])
            said = {first.name: "", second.name: self.answer(ui)}
            self.assertEqual(said[second.name], HELD)
            if second.name == "A":
                ui.click(second.window, IDC_START_LOGGING)
                self.assertEqual(self.answer(ui), HELD, "Start Logging while nothing is read")
                self.assertEqual(self.button_states(ui, second.window), NOT_LOGGING)
            a = first if first.name == "A" else second
            logged = 0
            for replug in range(REPLUGS):
                with self.plugged_device() as replugged:
                    first.monitor.wait_port_open(replugged.tty)
                    self.send_rises(ui, replugged, first, 10 * replug + 1)
                    expected = (RISES - 2 if replug == 0 else RISES) if first_logs else 0
                    rises = self.wait_rises(a, logged + expected) - logged
                    logged += rises
                    tty = os.path.realpath(replugged.tty)
                    self.assertNotIn(tty, second.monitor.open_files(),
                                     f"{second.name} opened the port {first.name} reads")
                    self.assertEqual(ui.text(second.window, IDC_INCOMING), "")
                    rows.append((order, f"replug {replug + 1}", first.name, rises,
                                 said[first.name], said[second.name]))
                    said = {first.name: "", second.name: ""}
                    self.assertEqual(self.boxes(ui), [], "nothing more is said")
            # The first ends while the device is there: the second takes over.
            with self.plugged_device() as replugged:
                first.monitor.wait_port_open(replugged.tty)
                ui.close(first.window)
                first.monitor.wait_exit(10)
                second.monitor.wait_port_open(replugged.tty, timeout=RETRY_SECONDS)
                if second.name == "A":
                    ui.click(second.window, IDC_START_LOGGING)
                    self.assertEqual(self.button_states(ui, second.window), LOGGING)
                self.send_rises(ui, replugged, second, 100)
                expected = RISES - 2 if second.name == "A" else 0
                rises = self.wait_rises(a, logged + expected) - logged
                rows.append((order, f"{first.name} ended", second.name, rises, "(ended)",
                             "; ".join(self.boxes(ui))))
                self.assertEqual(self.boxes(ui), [])
            ui.close(second.window)
            second.monitor.wait_exit(10)
        return rows

    def test_the_reader_keeps_the_port_across_replugs_in_either_start_order(self):
        rows = []
        for order in ("AB", "BA"):
            with self.subTest(order=order):
                rows += self.run_rounds(order)
        # The rounds as a table: start order, round, who held the port,
        # rises A logged, what each window said then.
        print("\norder | round | held by | rises logged by A | first said | second said",
              file=sys.stderr)
        for row in rows:
            print(" | ".join(str(field).replace("\n\n", " ") for field in row), file=sys.stderr)
        logged = {order: [row[3] for row in rows if row[0] == order] for order in ("AB", "BA")}
        self.assertEqual(logged, {"AB": [RISES - 2] + [RISES] * (REPLUGS - 1) + [0],
                                  "BA": [0] * REPLUGS + [RISES - 2]})

    def test_a_port_lost_to_another_program_is_told_and_taken_again_when_free(self):
        with contextlib.ExitStack() as stack:
            unplug = stack.enter_context(contextlib.ExitStack())
            device = unplug.enter_context(self.plugged_device())
            a, ui = stack.enter_context(self.first_instance("A"))
            a.monitor.wait_port_open(device.tty)
            ui.click(a.window, IDC_START_LOGGING)
            self.send_rises(ui, device, a, 1)
            self.assertEqual(self.wait_rises(a, RISES - 2), RISES - 2)
            unplug.close()
            holding = contextlib.ExitStack()

            def held_by_another_program(device):
                share_device(device.tty)
                holding.enter_context(held_open(device.tty))
            with self.plugged_device(held_by_another_program), holding:
                self.assertEqual(self.answer(ui), DENIED)
                self.assertEqual(self.button_states(ui, a.window), NOT_LOGGING,
                                 "logging is off while nothing is read")
                ui.click(a.window, IDC_START_LOGGING)
                self.assertEqual(self.answer(ui), DENIED)
                self.assertEqual(self.button_states(ui, a.window), NOT_LOGGING)
            with self.plugged_device() as replugged:
                a.monitor.wait_port_open(replugged.tty, timeout=RETRY_SECONDS)
                ui.click(a.window, IDC_START_LOGGING)
                self.assertEqual(self.button_states(ui, a.window), LOGGING)
                self.send_rises(ui, replugged, a, 10)
                self.assertEqual(self.wait_rises(a, 2 * RISES - 2), 2 * RISES - 2,
                                 "one series across the gap")
            ui.close(a.window)
            a.monitor.wait_exit(10)


@contextlib.contextmanager
def held_open(tty):
    """Another program's exclusive open of the tty, as Windows would refuse
    the monitor's; exclusive mode ends with it."""
    fd = os.open(tty, os.O_RDWR | os.O_NOCTTY)
    try:
        fcntl.ioctl(fd, termios.TIOCEXCL)
        yield
    finally:
        with contextlib.suppress(OSError):
            fcntl.ioctl(fd, termios.TIOCNXCL)
        os.close(fd)


class DeniedPortTest(ExclusivePortsTestCase):
    """Ports the system denies for reasons that can pass: told once, tried
    again, read once allowed."""

    def check_denied_then_read(self, allow):
        with self.running() as (monitor, ui):
            window = self.main_window(ui)
            self.assertEqual(self.answer(ui), DENIED)
            device = allow()
            monitor.wait_port_open(device.tty, timeout=RETRY_SECONDS)
            text = record("02", "1.0")
            device.send(f"record {text}")
            self.wait_text(ui, window, IDC_INCOMING, text)
            self.assertEqual(self.boxes(ui), [], "said once")
            self.assertEqual(self.button_states(ui, window), NOT_LOGGING)

    def test_a_tty_the_user_may_not_open_is_read_once_allowed(self):
        with self.plugged_device(lambda device: os.chmod(os.path.realpath(device.tty), 0o600)) \
                as device:
            def allow():
                share_device(device.tty)
                return device
            self.check_denied_then_read(allow)

    def test_a_port_that_leads_to_a_folder_is_read_once_it_leads_to_the_device(self):
        folder = os.path.join(self.workdir, "folder")
        os.mkdir(folder)
        share_folder(folder)
        self.lead_com1_to(folder)
        with contextlib.ExitStack() as stack:
            self.check_denied_then_read(lambda: stack.enter_context(self.plugged_device()))
