"""Faults the monitor has to live through while it runs for days: the cable
pulled mid-stream, a stored port that is not there or not to be trusted, a
log it cannot open, a second instance beside it, and a line full of noise.
Afterwards it must still run, sit idle, answer and switch logging."""

import contextlib
import os
import random
import re
import shutil
import time
import unittest

from tests.e2e.monitor_case import LOGGING, MONITOR, NOT_LOGGING, UIDRIVER, MonitorTestCase, record
from tests.support import rise_model
from tests.support.log_line import LOG_LINE, holds_only_lines
from tests.support.processes import run_bounded
from tests.support.serial_line import RawLine
from tests.support.waits import wait_until
from tests.support.wine import (COMPANY_KEY, IDC_COM1, IDC_INCOMING, IDC_PORT, IDC_START_LOGGING,
                                IDC_STOP_LOGGING, IDM_ABOUTBOX, IDOK, PORT_KEY, VK_ESCAPE, VK_F1,
                                VK_RETURN, Monitor, UiDriver, channel_box)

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
        with RawLine(self.device_link()) as line:
            self.prefix.map_com(1, line.link, follow_link=False)
            self.store_port(0)
            with self.running() as (monitor, ui):
                window = self.main_window(ui)
                line.wait_open()
                ui.click(window, IDC_START_LOGGING)
                yield line, monitor, ui, window

    def device_link(self):
        """Where a device's node is linked for COM1 when the test unplugs it."""
        return os.path.join(self.workdir, "device")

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
        self.assertTrue(holds_only_lines(log), "only whole lines")
        if channels is not None:
            # Long lists that differ would take unittest's diff minutes.
            logged = [line[0] for line in lines]
            if logged != channels:
                self.fail(rise_model.first_difference(logged, channels))
        return lines


class PulledCableTest(FaultTestCase):
    def test_device_closes_the_line_after_its_last_record(self):
        sent = os.path.join(self.workdir, "sent")
        link = self.device_link()
        with self.device("--generate", "500", "--pace", "fast", "--sent", sent,
                         "--link", link, "--close") as device:
            self.prefix.map_com(1, link, follow_link=False)
            self.store_port(0)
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


class ReconnectTest(FaultTestCase):
    """The device unplugged inside a record while logging and plugged in
    again as a new device node (a new simulator on the same link): the
    monitor idles meanwhile, then reads on with the same channel table."""

    UNPLUGGED_SECONDS = 3.0

    def live_device(self, link):
        return self.device("--link", link, "--script", "-", live=True)

    def test_replugged_device_is_read_on_across_the_gap(self):
        link = self.device_link()
        before = [record("05", f"{value:.1f}") for value in range(1, 6)]
        after = [record("05", "6.0"), record("05", "5.5"), record("05", "7.0"),
                 record("09", "3.0")]
        with self.live_device(link) as device:
            self.prefix.map_com(1, link, follow_link=False)
            self.store_port(0)
            with self.running() as (monitor, ui):
                window = self.main_window(ui)
                monitor.wait_port_open(device.tty)
                ui.click(window, IDC_START_LOGGING)
                for text in before:
                    device.send(f"record {text}")
                self.wait_text(ui, window, IDC_INCOMING, before[-1])
                # Pulled inside a record: a form feed and a third of a record.
                device.send("bytes 0c 55 54 49 4c 20 30")
                time.sleep(0.3)
                device.__exit__(None, None, None)
                time.sleep(SETTLE_SECONDS)
                start_cpu, start = monitor.cpu_seconds(), time.monotonic()
                time.sleep(self.UNPLUGGED_SECONDS)
                share = (monitor.cpu_seconds() - start_cpu) / (time.monotonic() - start)
                with self.live_device(link) as replugged:
                    plugged = time.monotonic()
                    replugged.send(f"record {after[0]}")
                    self.wait_text(ui, window, IDC_INCOMING, after[0], timeout=20)
                    first_shown = time.monotonic() - plugged
                    for text in after[1:]:
                        replugged.send(f"record {text}")
                    self.wait_text(ui, window, IDC_INCOMING, after[-1])
                    self.assertEqual(ui.text(window, channel_box(5)), "    7.0")
                    self.assertEqual(ui.text(window, channel_box(9)), "    3.0")
                    self.assertEqual(self.button_states(ui, window), LOGGING)
                    ui.click(window, IDC_STOP_LOGGING)
                    ui.click(window, IDOK)
                    monitor.wait_exit(10)
        print(f"\n{self.id()}: {share:.1%} of a core while unplugged for "
              f"{self.UNPLUGGED_SECONDS} s; first record shown {first_shown:.2f} s after the "
              f"replug")
        self.assertLess(share, IDLE_CPU_LIMIT, "processor use while unplugged")
        # Rises 3.0, 4.0, 5.0 before the gap; 6.0 and 7.0 after it, with no
        # new holdoff; channel 9's first reading is never a rise. A partial
        # record taken as whole would have read as 0 and made 6.0 a rise
        # from 0 in a series of its own.
        self.assert_whole_lines([b"05"] * 5)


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
        cls.lines = {number: cls.enterClassContext(RawLine()) for number in LIVE_PORTS}
        cls.prefix.map_coms({MISSING_PORT: "/dev/tessivane-no-such-device",
                             **{number: line.tty for number, line in cls.lines.items()}})

    def test_no_port_opens_and_the_program_stays_usable(self):
        for value_type, value, what, prompts in STORED_PORTS:
            with self.subTest(what, value=value):
                self.prefix.delete_user_key(COMPANY_KEY)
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
            first = wait_until(
                lambda: next((w for w in ui.windows()
                              if w.caption in ("Tessivane", "Select Port")), None),
                20, "the monitor's first window")
            self.assertEqual(first.caption == "Select Port", prompts, "first-run prompt")
            if prompts:
                ui.key(first.hwnd, VK_ESCAPE)
            window = self.main_window(ui)
            # The log is opened before the port: its file is no sign that the
            # reader got as far as the port. A record on every line, not shown
            # after a while, is.
            wait_until(lambda: os.path.exists(self.log_path()), 10, "the log")
            sent = record("09", "   1.00")
            for line in self.lines.values():
                line.write(b"\x0c" + sent.encode())
            time.sleep(SETTLE_SECONDS)
            self.assertEqual(ui.text(window, IDC_INCOMING), "", "a record was read")
            self.assertEqual(self.open_lines(monitor), [], "ports the monitor opened")
            self.assert_idle(monitor, f"with port {what}")
            self.assertEqual(self.open_lines(monitor), [], "ports the monitor opened")
            self.assert_switches_logging_and_quits(monitor, ui, window)


class ReadOnlyProfileTest(FaultTestCase):
    """The port's key may be read but not changed, as under a locked-down
    account. Wine keeps key permissions only while its server runs, so the
    key is locked after the prefix's last restart, in the monitor's session.
    COM1 leads to a line of ours, to see which port the monitor opened."""

    NOT_SAVED = "The port choice could not be saved.\n\nReason: "

    @contextlib.contextmanager
    def running_with_locked_key(self, stored):
        with RawLine() as line:
            self.prefix.map_com(1, line.tty)
            if stored is None:
                self.prefix.run(["reg", "add", rf"HKCU\{PORT_KEY}", "/f"])
            else:
                self.store_port(stored)
            with UiDriver(self.prefix, UIDRIVER) as locker:
                locker.make_key_read_only(PORT_KEY)
                with self.running() as (monitor, ui):
                    yield line, monitor, ui

    def assert_not_saved(self, ui):
        message = ui.answer_box("Tessivane", "OK")
        self.assertTrue(message.startswith(self.NOT_SAVED), message)
        reason = message[len(self.NOT_SAVED):]
        self.assertTrue(reason and not reason.startswith("system error"), message)
        print(f"\n{self.id()}: {reason!r}")

    def test_stored_port_reads_and_opens(self):
        with self.running_with_locked_key(0) as (line, monitor, ui):
            self.main_window(ui)
            self.assertNotIn("Select Port", [w.caption for w in ui.windows()])
            line.wait_open()

    def test_port_button_tells_that_the_choice_was_not_saved_in_place_of_the_notice(self):
        with self.running_with_locked_key(0) as (line, monitor, ui):
            window = self.main_window(ui)
            ui.click(window, IDC_PORT)
            prompt = ui.find("Select Port", IDC_COM1)
            ui.check(prompt, IDC_COM1 + 1)  # Com2
            ui.click(prompt, IDOK)
            self.assert_not_saved(ui)
            self.assert_no_box(ui, window)
        self.assertEqual(self.stored_port(), 0)

    def test_first_run_choice_not_saved_is_told_and_used(self):
        with self.running_with_locked_key(None) as (line, monitor, ui):
            prompt = ui.find("Select Port", IDC_COM1, timeout=20)
            ui.check(prompt, IDC_COM1)  # Com1
            ui.click(prompt, IDOK)
            self.assert_not_saved(ui)
            window = self.main_window(ui)
            line.wait_open()
            self.assert_no_box(ui, window)
        self.assertIsNone(self.stored_port())


class LongPathTest(FaultTestCase):
    """The program run from a path longer than the classic 260 characters
    takes its names from the whole path: the profile's key and the help
    file it asks for."""

    def test_profile_and_help_names_come_from_the_whole_path(self):
        folder = self.workdir
        for part in ("a" * 100, "b" * 100, "c" * 100):
            folder = os.path.join(folder, part)
        os.makedirs(folder)
        exe = shutil.copy(MONITOR, os.path.join(folder, "Tessivane.exe"))
        self.assertGreater(len("Z:" + exe), 300)  # its path under Wine
        with Monitor(self.prefix, exe, self.workdir) as monitor, \
                UiDriver(self.prefix, UIDRIVER) as ui:
            prompt = ui.find("Select Port", IDC_COM1, timeout=20)
            ui.key(prompt, VK_ESCAPE)
            window = self.main_window(ui)
            ui.key(window, VK_F1)
            message = ui.answer_box("ERROR", "No", timeout=20)
            ui.close(window)
            monitor.wait_exit(10)
        self.assertIn("C" * 100 + "\\TESSIVANE.HLP", message.upper())
        keys = self.prefix.run(["reg", "query", rf"HKCU\{COMPANY_KEY}"]).stdout
        under = re.escape(f"HKEY_CURRENT_USER\\{COMPANY_KEY}\\")
        self.assertEqual(re.findall(rf"(?im)^{under}(.*?)\s*$", keys), ["Tessivane"])


# When an outside WM_CLOSE comes while the Port button's boxes are up, and
# how the Port dialog is answered ("ok", "escape").
OUTSIDE_CLOSES = [
    ("the port dialog", "ok"),
    ("the port dialog", "escape"),
    ("the notice", "ok"),
]
CLOSE_REACHES_BOX_SECONDS = 1.0
# The program ends at once; Wine takes a moment to take the process away.
OUTSIDE_CLOSE_EXIT_SECONDS = 3.0


class OutsideCloseTest(FaultTestCase):
    """The Port button clicked, or the About item given, as automation tools
    do it (a sent message, whose handler runs inside the main window's
    message wait), then a WM_CLOSE from another program: the program ends
    once the boxes are answered, with no later message to wake it."""

    def test_program_ends_once_the_port_boxes_are_answered(self):
        self.store_port(-1)
        for moment, answer in OUTSIDE_CLOSES:
            with self.subTest(moment, answer=answer), self.running() as (monitor, ui):
                window = self.main_window(ui)
                self.assertEqual(ui.click(window, IDC_PORT), "modal")
                prompt = ui.find("Select Port", IDC_COM1)
                if moment == "the port dialog":
                    ui.post_close(window)
                ui.key(prompt, VK_RETURN if answer == "ok" else VK_ESCAPE)
                box = ui.find("Tessivane", without=IDC_INCOMING)
                if moment == "the notice":
                    ui.post_close(window)
                    # A message box's own loop drops a message it takes after it
                    # was answered (Wine's does), so the close reaches the box
                    # before the answer, as a person's would.
                    time.sleep(CLOSE_REACHES_BOX_SECONDS)
                self.assertTrue(monitor.is_running(), "ended before the notice was answered")
                ui.click(box, IDOK)
                seconds = monitor.wait_exit(10)
                print(f"\n{self.id()}, close during {moment}: gone {seconds:.2f} s after the "
                      f"last answer")
                self.assertLess(seconds, OUTSIDE_CLOSE_EXIT_SECONDS)

    def test_program_ends_once_the_about_box_is_answered(self):
        # No message box follows the About box to wake the main window.
        self.store_port(-1)
        with self.running() as (monitor, ui):
            window = self.main_window(ui)
            self.assertEqual(ui.send_syscommand(window, IDM_ABOUTBOX), "modal")
            about = ui.find("About Tessivane")
            ui.post_close(window)
            time.sleep(CLOSE_REACHES_BOX_SECONDS)
            self.assertTrue(monitor.is_running(), "ended before the About box was answered")
            ui.click(about, IDOK)
            seconds = monitor.wait_exit(10)
            print(f"\n{self.id()}: gone {seconds:.2f} s after the About box was answered")
            self.assertLess(seconds, OUTSIDE_CLOSE_EXIT_SECONDS)


class UnopenableLogTest(FaultTestCase):
    """Each press of Start Logging brings one box that names the log and
    the reason, and logging stays off."""

    def test_log_held_by_another_process(self):
        with UiDriver(self.prefix, UIDRIVER) as holder:
            holder.hold(self.windows_path(self.log_path()))
            self.assert_told_once_per_press()

    def test_log_name_taken_by_a_folder(self):
        os.mkdir(self.log_path())
        self.assert_told_once_per_press()

    def test_folder_unwritable(self):
        # Root writes through permission bits; only the immutable flag stops it.
        status, _, problem = run_bounded(["chattr", "+i", self.workdir], 10)
        if status != 0:
            self.skipTest(f"no immutable folders here: {problem.strip()}")
        self.addCleanup(run_bounded, ["chattr", "-i", self.workdir], 10, check=True)
        self.assert_told_once_per_press()

    def test_each_press_tries_the_log_again_and_tells_that_attempts_reason(self):
        self.store_port(-1)
        os.mkdir(self.log_path())
        with self.running() as (monitor, ui):
            window = self.main_window(ui)

            def refused_press():
                self.assertEqual(ui.click(window, IDC_START_LOGGING), "modal")
                return ui.answer_box("Tessivane", "OK").split("Reason: ", 1)[-1]

            taken_by_folder = refused_press()
            os.rmdir(self.log_path())
            with UiDriver(self.prefix, UIDRIVER) as holder:
                holder.hold(self.windows_path(self.log_path()))
                held = refused_press()
            self.assertNotEqual(held, taken_by_folder, "the reason of the press's own attempt")
            self.assertEqual(self.button_states(ui, window), NOT_LOGGING)
            # The holder has ended: the log is free now.
            self.assertEqual(ui.click(window, IDC_START_LOGGING), "done")
            self.assert_no_box(ui, window)
            self.assertEqual(self.button_states(ui, window), LOGGING)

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
                with Monitor(self.prefix, MONITOR, self.workdir,
                             restart_prefix=False) as second:
                    second_window = wait_until(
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
