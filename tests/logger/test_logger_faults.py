"""What tessivane-log meets in the field: a full disk, a log another
instance holds, a folder it may not write, a path that is no terminal, a
device that floods without form feeds, a device that is not there. Each
gives a clear message, loses no whole line, and never spins."""

import contextlib
import os
import shutil
import signal
import time
import unittest

from tests.support.logger_harness import (Logger, TemporaryFolder, csv_rows, line_ends,
                                          log_channels, read_file, record, run_command, small_tmpfs)
from tests.support.programs import DEVSIM
from tests.support.serial_line import RawLine, Simulator
from tests.support.waits import wait_until

IDLE_CPU_LIMIT = 0.05
IDLE_SECONDS = 2.0
NOBODY = (65534, 65534)


class FaultTestCase(unittest.TestCase):
    def setUp(self):
        self.folder = self.enterContext(TemporaryFolder())

    def assert_idle(self, logger, what):
        share = logger.cpu_share(IDLE_SECONDS)
        print(f"\n{self.id()}: {what}: {share:.2%} of a core")
        self.assertLess(share, IDLE_CPU_LIMIT, what)


class FullDiskTest(FaultTestCase):
    def test_both_files_on_a_full_disk_keep_whole_lines(self):
        disk = os.path.join(self.folder, "disk")
        small_tmpfs(self, disk, "128k")
        log, readings = os.path.join(disk, "Tessivane.log"), os.path.join(disk, "r.csv")
        link = os.path.join(self.folder, "tty")  # see test_same_log: never a reused pty
        with Simulator(DEVSIM, ["--generate", "200000", "--seed", "5", "--pace", "fast",
                                "--link", link, "--wait-open", "--close"]) as device, \
                Logger(["--port", link, "--log", log, "--readings", readings],
                       self.folder) as logger:
            logger.wait_stderr(f"readings {readings} unusable: No space left on device$", 30)
            logger.wait_stderr(
                f"log {log} unusable: No space left on device; logging is off$", 30)
            device.wait_exit(60)
            logger.wait_stderr(r"waiting for the device \(No such file or directory\)$")
            self.assert_idle(logger, "with both files full")
            self.assertGreater(len(log_channels(self, log)), 0)
            self.assertGreater(len(csv_rows(self, readings)), 0)
            # Space freed, and nobody there to tell it: both are taken up
            # again by themselves within a few seconds, the readings file
            # with its header, the log with the first rise after.
            os.remove(log)
            os.remove(readings)
            logger.wait_stderr(f"readings {readings} usable again$", 15)
            with Simulator(DEVSIM, ["--generate", "20", "--seed", "6", "--pace", "fast",
                                    "--link", link, "--wait-open"]):
                logger.wait_stderr(f"log {log} usable again; logging is on$", 15)
            self.assertEqual(logger.stop(), 0)
            for path in (log, readings):
                told_lines = [line for line in logger.stderr_lines() if f" {path} " in line]
                self.assertEqual(len(told_lines), 2, f"once unusable, once again: {told_lines}")


class RemovedFileTest(FaultTestCase):
    def test_files_removed_while_in_use_are_taken_up_again_by_their_names(self):
        log, readings = (os.path.join(self.folder, name) for name in ("Tessivane.log", "r.csv"))
        with RawLine() as line, \
                Logger(["--port", line.tty, "--readings", readings], self.folder) as logger:
            line.wait_open()
            line.write(b"".join(record("02", f"{v:>7}") for v in range(1, 6)))
            wait_until(lambda: line_ends(readings) == 6, 10, "five rows")
            os.remove(log)
            os.remove(readings)
            time.sleep(1.2)  # looked at once a second
            line.write(b"".join(record("02", f"{v:>7}") for v in range(6, 9)))
            for name, path in (("log", "Tessivane.log"), ("readings", readings)):
                logger.wait_stderr(f"^tessivane-log: {name} {path} was removed or replaced; "
                                   "taken up again by its name$")
            wait_until(lambda: line_ends(readings) == 4, 10, "three rows")
            self.assertEqual(logger.stop(), 0)
        self.assertEqual([row[2] for row in csv_rows(self, readings)], [b"      6", b"      7",
                                                                        b"      8"])
        self.assertEqual(log_channels(self, log), [2, 2, 2])


    def test_quiet_tells_when_a_file_that_failed_is_usable_again(self):
        # Otherwise the last word a quiet run leaves is "logging is off"
        # while it logs again.
        folder = os.path.join(self.folder, "logs")
        os.mkdir(folder)
        log, readings = os.path.join(folder, "Tessivane.log"), os.path.join(folder, "r.csv")
        with RawLine() as line, \
                Logger(["--port", line.tty, "--log", log, "--readings", readings, "--quiet"],
                       self.folder) as logger:
            line.wait_open()
            line.write(b"".join(record("02", f"{v:>7}") for v in range(1, 4)))
            wait_until(lambda: line_ends(readings) == 4, 10, "three rows")
            shutil.rmtree(folder)
            time.sleep(1.2)  # looked at once a second
            line.write(record("02", "      4"))
            logger.wait_stderr(f"log {log} unusable: No such file or directory; logging is off$")
            os.mkdir(folder)
            # Usable again once a line was written whole: a rise after the
            # retry, which comes within five seconds.
            rises = iter(range(5, 200))
            wait_until(
                lambda: line.write(record("02", f"{next(rises):>7}")) or told(logger, log), 15,
                "the log usable again", poll=0.2)
            logger.wait_stderr(f"readings {readings} usable again$", 15)
            self.assertEqual(logger.stop(), 0)


def told(logger, log):
    return any(line.endswith(f"log {log} usable again; logging is on")
               for line in logger.stderr_lines())


class StalledPipeTest(FaultTestCase):
    def test_log_pipe_whose_reader_stalls_holds_neither_the_readings_nor_the_stop(self):
        # A reader that opened the pipe and reads nothing, then reads again.
        log, readings = os.path.join(self.folder, "pipe.log"), os.path.join(self.folder, "r.csv")
        os.mkfifo(log)
        reader = os.open(log, os.O_RDONLY | os.O_NONBLOCK)
        self.addCleanup(os.close, reader)
        count = 6000  # rises that fill the pipe (64 KiB) twice over
        with RawLine() as line, \
                Logger(["--port", line.tty, "--log", log, "--readings", readings],
                       self.folder) as logger:
            line.wait_open()
            line.write(b"".join(record("03", f"{v:>7}") for v in range(1, count + 1)), 20)
            wait_until(lambda: line_ends(readings) == count + 1, 20, "every row")
            logger.wait_stderr(f"log {log} unusable: its reader is not reading; logging is off$")
            taken = b""
            with contextlib.suppress(BlockingIOError):
                while chunk := os.read(reader, 65536):
                    taken += chunk
            self.assertEqual(len(taken) % 22, 0, "whole lines only")
            self.assertGreater(len(taken), 0)
            rises = iter(range(count + 1, count + 200))
            wait_until(
                lambda: line.write(record("03", f"{next(rises):>7}")) or told(logger, log), 15,
                "the log usable again", poll=0.2)
            line.write(b"".join(record("03", f"{v:>7}") for v in range(10001, 14001)))
            wait_until(lambda: line_ends(readings) > count + 4000, 20, "more rows")
            logger.send_signal(signal.SIGTERM)
            status, seconds = logger.wait_exit(5)
            self.assertEqual(status, 0)
            self.assertLess(seconds, 1.0)
            told_lines = [line for line in logger.stderr_lines() if f" {log} " in line]
            self.assertEqual(len(told_lines), 3, "full once, usable once, full once")


class UnusableLogTest(FaultTestCase):
    def test_log_held_by_a_second_instance(self):
        with Logger(["--port", "/dev/no-such-port"], self.folder) as first:
            first.wait_stderr("waiting for the device")
            status, _, error = run_command(["--port", "/dev/no-such-port"], cwd=self.folder)
            self.assertEqual(status, 1)
            self.assertEqual(error, "tessivane-log: log Tessivane.log unusable: "
                                    "another program is writing it\n")
            self.assertEqual(read_file(os.path.join(self.folder, "Tessivane.log")), b"",
                             "others may still read it")
            self.assertIsNone(first.process.poll(), "the first goes on")
            self.assertEqual(first.stop(), 0)

    def test_readings_held_by_a_second_instance(self):
        with Logger(["--port", "/dev/no-such-port", "--no-log", "--readings", "r.csv"],
                    self.folder) as first:
            first.wait_stderr("waiting for the device")
            status, _, error = run_command(["--port", "/dev/no-such-port", "--log", "other.log",
                                            "--readings", "r.csv"], cwd=self.folder)
            self.assertEqual((status, error), (1, "tessivane-log: readings r.csv unusable: "
                                                  "another program is writing it\n"))
            self.assertEqual(first.stop(), 0)

    def test_log_and_readings_named_as_one_file(self):
        open(os.path.join(self.folder, "kept.log"), "w").close()
        os.link(os.path.join(self.folder, "kept.log"), os.path.join(self.folder, "also.csv"))
        for args, named in ((["--readings", "Tessivane.log"], "Tessivane.log"),
                            (["--log", "a.log", "--readings", "./a.log"], "./a.log"),
                            (["--no-log", "--readings", "Tessivane.log"], "Tessivane.log"),
                            (["--log", "kept.log", "--readings", "also.csv"], "also.csv")):
            with self.subTest(args=args):
                status, _, error = run_command(["--port", "/dev/no-such-port", *args],
                                               cwd=self.folder)
                self.assertEqual((status, error), (1, "tessivane-log: the log and the readings "
                                                      f"file are one file: {named}\n"))

    def test_folder_not_writable(self):
        os.chmod(self.folder, 0o555)
        user = NOBODY if os.geteuid() == 0 else None  # root writes anywhere
        with Logger(["--port", "/dev/no-such-port"], self.folder, user=user) as logger:
            status, _ = logger.wait_exit()
            self.assertEqual(status, 1)
            self.assertEqual(logger.stderr_lines(),
                             ["tessivane-log: log Tessivane.log unusable: Permission denied"])

    def test_problem_met_again_at_each_rotation_is_told_once(self):
        os.chmod(self.folder, 0o755)
        folder = os.path.join(self.folder, "logs")
        os.mkdir(folder)
        user = NOBODY if os.geteuid() == 0 else None  # root writes anywhere
        if user:
            os.chown(folder, *user)
        log = os.path.join(folder, "Tessivane.log")
        with RawLine() as line, \
                Logger(["--port", line.tty, "--log", log], self.folder, user=user) as logger:
            os.chmod(line.tty, 0o666)
            line.wait_open()
            os.remove(log)  # rotated away, and the folder made read-only
            os.chmod(folder, 0o555)
            for _ in range(21):
                logger.send_signal(signal.SIGHUP)
                time.sleep(0.1)
            logger.wait_stderr(f"log {log} unusable: Permission denied; logging is off$")
            os.chmod(folder, 0o755)
            logger.send_signal(signal.SIGHUP)
            rises = iter(range(1, 200))
            wait_until(
                lambda: line.write(record("06", f"{next(rises):>7}")) or told(logger, log), 15,
                "the log usable again", poll=0.2)
            self.assertEqual(logger.stop(), 0)
            self.assertEqual([line for line in logger.stderr_lines() if f" {log} " in line], [
                f"tessivane-log: log {log} unusable: Permission denied; logging is off",
                f"tessivane-log: log {log} usable again; logging is on"])

    def test_log_name_taken_by_a_pipe_that_nobody_reads(self):
        os.mkfifo(os.path.join(self.folder, "Tessivane.log"))
        status, _, error = run_command(["--port", "/dev/no-such-port"], cwd=self.folder)
        self.assertEqual((status, error), (1, "tessivane-log: log Tessivane.log unusable: "
                                              "a pipe that nobody reads\n"))

    def test_log_name_taken_by_a_folder(self):
        os.mkdir(os.path.join(self.folder, "Tessivane.log"))
        status, _, error = run_command(["--port", "/dev/no-such-port"], cwd=self.folder)
        self.assertEqual((status, error),
                         (1, "tessivane-log: log Tessivane.log unusable: Is a directory\n"))


class PortTest(FaultTestCase):
    def test_path_that_is_not_a_terminal(self):
        plain = os.path.join(self.folder, "plain")
        open(plain, "w").close()
        devices = [p for p in ("/dev/null", "/dev/random", "/dev/urandom", "/dev/loop0")
                   if os.path.exists(p)]
        for path in (plain, *devices):
            status, _, error = run_command(["--port", path, "--no-log"], cwd=self.folder)
            self.assertEqual((status, error), (1, f"tessivane-log: {path}: not a terminal\n"))

    def test_line_another_instance_reads_is_refused_and_keeps_every_record(self):
        sent = b"".join(record("04", f"{v:>7}") for v in range(1, 201))
        with RawLine() as line, \
                Logger(["--port", line.tty, "--readings", "r.csv"], self.folder) as first:
            line.wait_open()
            status, _, error = run_command(["--port", line.tty, "--log", "other.log",
                                            "--readings", "other.csv"], cwd=self.folder)
            self.assertEqual((status, error), (1, f"tessivane-log: {line.tty}: in use by "
                                                  f"tessivane-log, pid {first.pid}\n"))
            line.write(sent)
            readings = os.path.join(self.folder, "r.csv")
            wait_until(lambda: b"    200" in read_file(readings), 10, "the last record")
            self.assertEqual(first.stop(), 0)
        self.assertEqual(len(csv_rows(self, readings)), 200)
        self.assertEqual(len(log_channels(self, os.path.join(self.folder, "Tessivane.log"))), 198)
        self.assertEqual(read_file(os.path.join(self.folder, "other.csv")), b"time,channel,"
                         b"value_text,value\r\n", "the second read nothing")

    def test_newline_in_the_path_stays_in_one_event_line(self):
        port = os.path.join(self.folder, "tty\nUSB0")
        with Logger(["--port", port], self.folder) as logger:
            logger.wait_stderr("waiting for the device")
            self.assertEqual(logger.stop(), 0)
            self.assertEqual(logger.stderr_lines(), [
                f"tessivane-log: {self.folder}/tty\\x0aUSB0: waiting for the device "
                "(No such file or directory)"])

    def test_closed_standard_descriptors_keep_event_lines_out_of_the_files(self):
        closed = ["sh", "-c", 'exec "$0" "$@" <&- >&- 2>&-']
        with RawLine() as line, \
                Logger(["--port", line.tty, "--readings", "r.csv"], self.folder,
                       prefix=closed) as logger:
            line.wait_open()
            line.write(b"".join(record("08", f"{v:>7}") for v in range(1, 5)))
            readings = os.path.join(self.folder, "r.csv")
            wait_until(lambda: line_ends(readings) == 5, 10, "four rows")
            self.assertEqual(logger.stop(), 0)
        self.assertEqual(log_channels(self, os.path.join(self.folder, "Tessivane.log")), [8, 8])
        self.assertEqual(len(csv_rows(self, readings)), 4)

    def test_device_not_there_is_waited_for_without_using_the_processor(self):
        with Logger(["--port", os.path.join(self.folder, "ttyUSB9")], self.folder) as logger:
            logger.wait_stderr(r"waiting for the device \(No such file or directory\)$")
            self.assert_idle(logger, "waiting for the device")
            logger.send_signal(signal.SIGTERM)
            status, seconds = logger.wait_exit(5)
            self.assertEqual(status, 0)
            self.assertLess(seconds, 1.0)

    def test_flood_without_form_feeds(self):
        flood = bytes(b for b in range(256) if b != 0x0C) * 16384  # about 4 MB
        last = record("17", "END9042")
        with RawLine() as line, \
                Logger(["--port", line.tty, "--readings", "r.csv"], self.folder) as logger:
            line.wait_open()
            line.write(flood + last + b" " * 20, timeout=60)
            readings = os.path.join(self.folder, "r.csv")
            wait_until(lambda: b"END9042" in read_file(readings), 30, "the last record")
            self.assert_idle(logger, f"after {len(flood)} bytes without a form feed")
            self.assertEqual(logger.stop(), 0)
        rows = csv_rows(self, readings)
        self.assertEqual([(row[1], row[2]) for row in rows], [(b"17", b"END9042")])
        self.assertEqual(read_file(os.path.join(self.folder, "Tessivane.log")), b"")


if __name__ == "__main__":
    unittest.main()
