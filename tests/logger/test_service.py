"""tessivane-log as systemd runs it: with standard error as the journal,
each event line carries its syslog priority, and only then; with a
notification socket, readiness and then the port's state as the status."""

import os
import re
import subprocess
import tempfile
import time
import unittest

from tests.support.logger_harness import (Logger, NotifySocket, TemporaryFolder, journal_stream,
                                          line_ends, record)
from tests.support.programs import LOGGER
from tests.support.serial_line import RawLine
from tests.support.waits import wait_until

NOBODY = (65534, 65534)
REFUSAL = "tessivane-log: log Tessivane.log unusable: Is a directory\n"


class JournalTest(unittest.TestCase):
    def setUp(self):
        self.folder = self.enterContext(TemporaryFolder())

    def refusal(self, stream_of):
        """Standard error of a run refused at the start, with JOURNAL_STREAM
        set to stream_of(its standard error file), or unset for None."""
        with tempfile.TemporaryFile() as stderr:
            env = dict(os.environ)
            env.pop("JOURNAL_STREAM", None)
            stream = stream_of(stderr)
            if stream is not None:
                env["JOURNAL_STREAM"] = stream
            status = subprocess.run([LOGGER, "--port", "/dev/no-such-port"], cwd=self.folder,
                                    stdin=subprocess.DEVNULL, stderr=stderr, env=env,
                                    timeout=10).returncode
            stderr.seek(0)
            return status, stderr.read().decode()

    def test_an_error_is_an_error_only_in_the_journal(self):
        os.mkdir(os.path.join(self.folder, "Tessivane.log"))
        null = os.stat("/dev/null")
        for name, stream_of, prefix in (
                ("the journal", journal_stream, "<3>"),
                ("not set", lambda _: None, ""),
                ("another file's", lambda _: f"{null.st_dev}:{null.st_ino}", ""),
                ("with more after it", lambda f: journal_stream(f) + ":1", ""),
                ("no numbers", lambda _: "journal", "")):
            with self.subTest(name):
                self.assertEqual(self.refusal(stream_of), (1, prefix + REFUSAL))

    def test_port_states_are_information_or_warnings(self):
        link = os.path.join(self.folder, "ttyUSB-stable")
        with RawLine(link) as line, \
                Logger(["--port", link, "--no-log"], self.folder, journal=True) as logger:
            logger.wait_stderr(": open$")
            line.close()
            logger.wait_stderr(r"waiting for the device \(No such file or directory\)$")
            self.assertEqual(logger.stop(), 0)
            self.assertEqual(logger.stderr_lines(), [
                f"<6>tessivane-log: {link}: open",
                f"<4>tessivane-log: {link}: device gone",
                f"<4>tessivane-log: {link}: waiting for the device (No such file or directory)"])

    def test_a_file_taken_up_again_is_a_warning(self):
        # A rotation that renames the log a moment before its SIGHUP may
        # cause it: routine, not an error.
        log = os.path.join(self.folder, "Tessivane.log")
        with RawLine() as line, \
                Logger(["--port", line.tty], self.folder, journal=True) as logger:
            line.wait_open()
            line.write(b"".join(record("02", f"{v:>7}") for v in range(1, 5)))
            wait_until(lambda: line_ends(log) == 2, 10, "two rises")
            os.remove(log)
            time.sleep(1.2)  # looked at once a second
            line.write(record("02", "      5"))
            logger.wait_stderr("was removed or replaced")
            self.assertEqual(logger.stop(), 0)
            self.assertIn("<4>tessivane-log: log Tessivane.log was removed or replaced; "
                          "taken up again by its name", logger.stderr_lines())


class NotifyTest(unittest.TestCase):
    def setUp(self):
        self.folder = self.enterContext(TemporaryFolder())
        os.chmod(self.folder, 0o711)

    def test_ready_then_each_port_state_as_the_status(self):
        """Refused the device first (no dialout), then given it, then it goes."""
        link = os.path.join(self.folder, "ttyUSB-stable")
        user = NOBODY if os.geteuid() == 0 else None  # root opens any device
        with NotifySocket(self.folder) as notify, RawLine(link) as line:
            os.chmod(line.tty, 0)
            env = dict(os.environ, NOTIFY_SOCKET=notify.path)
            with Logger(["--port", link, "--no-log"], self.folder, user=user, env=env) as logger:
                self.assertEqual(notify.receive(2), [
                    "READY=1",
                    "STATUS=waiting for the device (permission denied; "
                    "is the user in the dialout group?)"])
                os.chmod(line.tty, 0o666)
                self.assertEqual(notify.receive(1), ["STATUS=open"])
                line.close()
                self.assertEqual(notify.receive(2), [
                    "STATUS=device gone",
                    "STATUS=waiting for the device (No such file or directory)"])
                self.assertEqual(logger.stop(), 0)

    def test_a_socket_nobody_listens_on_is_told_and_the_logger_goes_on(self):
        absent = os.path.join(self.folder, "absent")
        with Logger(["--port", "/dev/no-such-port"], self.folder,
                    env=dict(os.environ, NOTIFY_SOCKET=absent)) as logger:
            logger.wait_stderr(re.escape("tessivane-log: cannot tell systemd the logger is "
                                         "ready: No such file or directory") + "$")
            logger.wait_stderr("waiting for the device")
            self.assertEqual(logger.stop(), 0)


if __name__ == "__main__":
    unittest.main()
