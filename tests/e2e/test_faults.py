"""Faults the monitor has to live through while it runs for days: the cable
pulled mid-stream, a stored port that is not there or not to be trusted, a
log it cannot open, a second instance beside it, and a line full of noise.
Afterwards it must still run, sit idle, answer and switch logging."""

import contextlib
import os
import random
import subprocess
import time
import unittest

import harness
import rise_model
from harness import (IDC_INCOMING, IDC_START_LOGGING, IDC_STOP_LOGGING, IDOK, PORT_KEY,
                     channel_box)
from test_monitor import (LOG_LINE, LOGGING, MONITOR, NOT_LOGGING, UIDRIVER, MonitorTestCase,
                          record)

# A reader that waits uses next to nothing; one that spins uses a whole core.
IDLE_CPU_LIMIT = 0.05
IDLE_SECONDS = 3.0
# Under Wine a read of a hung-up pty spins until its time-out (250 ms) ends;
# the program then stops reading. What counts is what comes after.
SETTLE_SECONDS = 1.0

NOISE_SECONDS = 60.0
NOISE_SEED = 1
NOISE_CHUNK = 4096
# Every byte value, and more often the ones that mean something to the reader:
# form feeds (so that most of the stream is framed as records), NUL, 0xFF,
# signs, periods, exponents, digits and blanks.
NOISE_BYTES = bytes(range(256)) + b"\x0c" * 16 + b"\x00\xff+-.eEdD0123456789 " * 4
# More than a record of bytes that are no form feed: whatever record the
# noise left open is complete before the last record starts.
NOISE_END = b" " * 20


class FaultTestCase(MonitorTestCase):
    @contextlib.contextmanager
    def logging_on_a_line_of_our_own(self):
        """The monitor reading a pty the test writes to, logging on."""
        with harness.RawLine() as line:
            self.prefix.map_com(1, line.tty)
            self.store_port(0)
            with self.running() as (monitor, ui):
                window = self.main_window(ui)
                line.wait_open()
                ui.click(window, IDC_START_LOGGING)
                yield line, monitor, ui, window

    def log_path(self):
        return os.path.join(self.workdir, "Tessivane.log")

    def windows_path(self, path):
        """The path as the monitor's process sees it."""
        return self.prefix.run(["winepath", "-w", path]).stdout.strip()

    def assert_idle(self, monitor, what):
        start_cpu, start = monitor.cpu_seconds(), time.monotonic()
        time.sleep(IDLE_SECONDS)
        share = (monitor.cpu_seconds() - start_cpu) / (time.monotonic() - start)
        print(f"\n{self.id()}: {what}: {share:.1%} of a core over {IDLE_SECONDS} s")
        self.assertLess(share, IDLE_CPU_LIMIT, f"processor use {what}")

    def assert_no_box(self, ui, *main_windows, seconds=1.0):
        """For a while, no window but the main ones is captioned like them."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            boxes = [w for w in ui.windows()
                     if w.caption == "Tessivane" and w.hwnd not in main_windows]
            self.assertEqual(boxes, [], "a message box showed")
            time.sleep(0.1)

    def assert_switches_logging_and_quits(self, monitor, ui, window):
        self.assertEqual(self.button_states(ui, window), NOT_LOGGING)
        ui.click(window, IDC_START_LOGGING)
        self.assertEqual(self.button_states(ui, window), LOGGING)
        ui.click(window, IDC_STOP_LOGGING)
        self.assertEqual(self.button_states(ui, window), NOT_LOGGING)
        self.assert_no_box(ui, window)
        ui.click(window, IDOK)
        self.assertLess(monitor.wait_exit(10), 1.0, "seconds to end")

    def assert_whole_lines(self, channels=None):
        """The log holds nothing but whole lines (of these channels, in order)."""
        log = self.log_contents()
        lines = LOG_LINE.findall(log)
        self.assertEqual(len(lines) * 22, len(log), "only whole lines")
        if channels is not None:
            # Long lists that differ would take unittest's diff minutes.
            logged = [line[0] for line in lines]
            if logged != channels:
                self.fail(rise_model.first_difference(logged, channels))
        return lines


class PulledCableTest(FaultTestCase):
    def test_device_closes_the_line_after_its_last_record(self):
        sent = os.path.join(self.workdir, "sent")
        with self.device("--generate", "500", "--pace", "fast", "--sent", sent,
                         "--close") as device:
            self.plug_in(device)
            with self.running() as (monitor, ui):
                window = self.main_window(ui)
                self.assertEqual(device.wait_exit(60), 0)
                with open(sent) as lines:
                    last = bytes.fromhex(lines.read().split()[-1]).decode("latin-1")
                self.wait_text(ui, window, IDC_INCOMING, last)
                time.sleep(SETTLE_SECONDS)
                self.assert_idle(monitor, "after the device closed the line")
                self.assert_switches_logging_and_quits(monitor, ui, window)

    def test_cable_pulled_inside_a_record_while_logging(self):
        rising = [record("05", f"{value:.1f}") for value in range(1, 11)]
        with self.logging_on_a_line_of_our_own() as (line, monitor, ui, window):
            line.write(b"".join(b"\x0c" + text.encode() for text in rising))
            self.wait_text(ui, window, IDC_INCOMING, rising[-1])
            # The reader waits for the rest of this record when the line goes.
            line.write(b"\x0cUTIL 0")
            time.sleep(0.05)
            line.close()
            time.sleep(SETTLE_SECONDS)
            self.assertTrue(monitor.is_running())
            self.assertEqual(self.button_states(ui, window), LOGGING)
            ui.click(window, IDC_STOP_LOGGING)
            self.assert_idle(monitor, "after the cable was pulled")
            self.assert_switches_logging_and_quits(monitor, ui, window)
        # The first two readings of a channel are never rises.
        self.assert_whole_lines([b"05"] * (len(rising) - 2))


# How "port" is stored, and whether the first-run prompt should show.
STORED_PORTS = [
    ("REG_DWORD", 5, "COM6, whose device is not there", False),
    ("REG_DWORD", 8, "past COM8", False),
    ("REG_DWORD", 255, "far past COM8", False),
    ("REG_DWORD", -7, "negative", False),
    ("REG_SZ", "3", "a short string", False),
    ("REG_SZ", "COM1", "a string longer than a number", False),
    ("REG_BINARY", "00000000", "four zero bytes", False),
    ("REG_DWORD", 12, "the first-run mark", True),
]


# The ports a wrong reading of a stored value would open (off by one, masked,
# clamped, wrapped) lead to live lines of the test; COM6 leads to a device
# that is not there (as an unplugged adapter's port), whatever the host has.
LIVE_PORTS = [1, 2, 3, 4, 5, 7, 8, 9]
MISSING_PORT = 6


class StoredPortTest(FaultTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.lines = {number: cls.enterClassContext(harness.RawLine()) for number in LIVE_PORTS}
        cls.prefix.map_coms({MISSING_PORT: "/dev/tessivane-no-such-device",
                             **{number: line.tty for number, line in cls.lines.items()}})

    def test_no_port_opens_and_the_program_stays_usable(self):
        for value_type, value, what, prompts in STORED_PORTS:
            with self.subTest(what, value=value):
                self.prefix.delete_user_key(harness.COMPANY_KEY)
                if value_type == "REG_DWORD":
                    self.store_port(value)
                else:
                    self.prefix.set_user_value(PORT_KEY, "port", value_type, value)
                try:
                    self.run_without_port(prompts, what)
                finally:
                    if os.path.exists(self.log_path()):
                        os.remove(self.log_path())

    def open_lines(self, monitor):
        held = monitor.open_files()
        return [f"COM{n}" for n, line in self.lines.items() if os.path.realpath(line.tty) in held]

    def run_without_port(self, prompts, what):
        with self.running() as (monitor, ui):
            first = harness.wait_until(
                lambda: next((w for w in ui.windows()
                              if w.caption in ("Tessivane", "Select Port")), None),
                20, "the monitor's first window")
            self.assertEqual(first.caption == "Select Port", prompts, "first-run prompt")
            if prompts:
                ui.key(first.hwnd, harness.VK_ESCAPE)
            window = self.main_window(ui)
            # The log is opened before the port: its file is no sign that the
            # reader got as far as the port. A record on every line, not shown
            # after a while, is.
            harness.wait_until(lambda: os.path.exists(self.log_path()), 10, "the log")
            sent = record("09", "   1.00")
            for line in self.lines.values():
                line.write(b"\x0c" + sent.encode())
            time.sleep(SETTLE_SECONDS)
            self.assertEqual(ui.text(window, IDC_INCOMING), "", "a record was read")
            self.assertEqual(self.open_lines(monitor), [], "ports the monitor opened")
            self.assert_idle(monitor, f"with port {what}")
            self.assertEqual(self.open_lines(monitor), [], "ports the monitor opened")
            self.assert_switches_logging_and_quits(monitor, ui, window)


class UnopenableLogTest(FaultTestCase):
    """Each press of Start Logging brings one box that names the log and
    the reason, and logging stays off."""

    def test_log_held_by_another_process(self):
        with harness.UiDriver(self.prefix, UIDRIVER) as holder:
            holder.hold(self.windows_path(self.log_path()))
            self.assert_told_once_per_press()

    def test_log_name_taken_by_a_folder(self):
        os.mkdir(self.log_path())
        self.assert_told_once_per_press()

    def test_folder_unwritable(self):
        # Root writes through permission bits; only the immutable flag stops it.
        made = subprocess.run(["chattr", "+i", self.workdir], capture_output=True, text=True)
        if made.returncode != 0:
            self.skipTest(f"no immutable folders here: {made.stderr.strip()}")
        self.addCleanup(subprocess.run, ["chattr", "-i", self.workdir], check=True)
        self.assert_told_once_per_press()

    def assert_told_once_per_press(self):
        self.store_port(-1)
        path = self.windows_path(self.log_path())
        with self.running() as (monitor, ui):
            window = self.main_window(ui)
            for press in range(2):
                with self.subTest(press=press):
                    self.assertEqual(ui.click(window, IDC_START_LOGGING), "modal")
                    message = ui.answer_box("Tessivane", "OK")
                    self.assertIn(f"File: {path}\n", message)
                    reason = message.split("Reason: ", 1)[-1]
                    self.assertTrue(reason and not reason.startswith("system error"), message)
                    if press == 0:
                        print(f"\n{self.id()}: {reason!r}")
                    self.assert_no_box(ui, window)
                    self.assertEqual(self.button_states(ui, window), NOT_LOGGING)
            ui.click(window, IDOK)
            monitor.wait_exit(10)


class SecondInstanceTest(FaultTestCase):
    def test_second_instance_leaves_the_first_ones_log_whole(self):
        path = self.windows_path(self.log_path())
        with self.device("--script", "-", live=True) as device:
            self.plug_in(device)
            with self.running() as (first, ui):
                window = self.main_window(ui)
                first.wait_port_open(device.tty)

                def reading(value):
                    device.send(f"record {record('04', value)}")
                    self.wait_text(ui, window, IDC_INCOMING, record("04", value))

                ui.click(window, IDC_START_LOGGING)
                reading("1.0")
                reading("2.0")  # the first two readings are never rises
                # Windows refuses a second open of a COM port; Wine lets a second
                # reader share the line and take bytes. The second gets none.
                self.store_port(-1)
                with harness.Monitor(self.prefix, MONITOR, self.workdir,
                                     restart_prefix=False) as second:
                    second_window = harness.wait_until(
                        lambda: next((w.hwnd for w in ui.windows()
                                      if w.caption == "Tessivane" and w.hwnd != window), None),
                        20, "the second window")
                    reading("3.0")
                    self.assertEqual(ui.click(second_window, IDC_START_LOGGING), "modal")
                    self.assertIn(f"File: {path}\n", ui.answer_box("Tessivane", "OK"))
                    self.assert_no_box(ui, window, second_window)
                    self.assertEqual(self.button_states(ui, second_window), NOT_LOGGING)
                    reading("4.0")
                    reading("5.0")
                    ui.close(second_window)
                    second.wait_exit(10)
                reading("6.0")
                self.assertEqual(self.button_states(ui, window), LOGGING)
                ui.click(window, IDC_STOP_LOGGING)
                ui.click(window, IDOK)
                first.wait_exit(10)
        self.assert_whole_lines([b"04"] * 4)


class RandomStreamTest(FaultTestCase):
    def test_a_minute_of_noise_while_logging(self):
        last = record("17", "END9042")
        with self.logging_on_a_line_of_our_own() as (line, monitor, ui, window):
            noise = self.send_noise(line)
            ending = NOISE_END + b"\x0c" + last.encode()
            line.write(ending)
            records = rise_model.framed_records(noise + ending)
            self.wait_text(ui, window, IDC_INCOMING, last, timeout=30)
            shown = {channel: ui.text(window, channel_box(channel)).encode("latin-1")
                     for channel in range(1, 31)}
            self.assertEqual(shown, rise_model.last_value_texts(records), "the channel boxes")
            self.assertEqual(self.button_states(ui, window), LOGGING)
            ui.click(window, IDC_STOP_LOGGING)
            self.assert_idle(monitor, f"after {len(noise)} bytes of noise")
            self.assert_switches_logging_and_quits(monitor, ui, window)
        expected = rise_model.logged_channels(records)
        lines = self.assert_whole_lines([b"%02d" % channel for channel in expected])
        print(f"{len(lines)} rises logged")

    def send_noise(self, line):
        """Random bytes as fast as the monitor takes them, for NOISE_SECONDS;
        a monitor that stops reading for 10 s fails the write. Returns them."""
        generator = random.Random(NOISE_SEED)
        sent = []
        start = time.monotonic()
        while time.monotonic() - start < NOISE_SECONDS:
            sent.append(bytes(generator.choices(NOISE_BYTES, k=NOISE_CHUNK)))
            line.write(sent[-1], timeout=10)
        print(f"\n{len(sent) * NOISE_CHUNK} bytes in {time.monotonic() - start:.0f} s")
        return b"".join(sent)

if __name__ == "__main__":
    unittest.main()
