"""A device that goes away and comes back, and the signals: tessivane-log
tells what happened, keeps one channel table across the gap, ends at once
on SIGINT and SIGTERM with whole lines, and reopens its files on SIGHUP."""

import os
import re
import signal
import time
import unittest

from tests.support.local_server import spare_port
from tests.support.logger_harness import Logger, TemporaryFolder, csv_rows, line_ends, log_channels
from tests.support.programs import DEVSIM
from tests.support.serial_line import Simulator
from tests.support.waits import wait_until

STATE = "tessivane-log: {}: "


def script(path, lines):
    with open(path, "w") as file:
        file.write("\n".join(lines) + "\n")
    return path


def records(channel, *values):
    return [f"record UTIL {channel}  {value:>7}" for value in values]


class ReconnectTest(unittest.TestCase):
    def test_line_pulled_inside_a_record_while_logging_and_plugged_in_again(self):
        with TemporaryFolder() as folder:
            link = os.path.join(folder, "ttyUSB-stable")
            before = script(os.path.join(folder, "before"),
                            records("05", "1.0", "2.0", "3.0") + ["bytes 0c 55 54 49 4c 20 30"])
            after = script(os.path.join(folder, "after"),
                           records("05", "4.0", "3.5", "5.0") + records("06", "1.0"))
            readings = os.path.join(folder, "r.csv")
            with Logger(["--port", link, "--readings", readings], folder) as logger:
                state = STATE.format(link)
                logger.wait_stderr(re.escape(state) + r"waiting for the device \(No such file")
                with Simulator(DEVSIM, ["--link", link, "--script", before,
                                        "--wait-open", "--close"]) as device:
                    logger.wait_stderr(re.escape(state) + "open$")
                    device.wait_exit(10)
                logger.wait_stderr(re.escape(state) + "device gone$")
                self.assertLess(logger.cpu_share(2.0), 0.05, "no spin while the device is away")
                with Simulator(DEVSIM, ["--link", link, "--script", after,
                                        "--wait-open", "--close"]) as device:
                    logger.wait_stderr(re.escape(state) + r"reconnected at \d\d:\d\d:\d\d$")
                    device.wait_exit(10)
                logger.wait_stderr(re.escape(state) + "device gone$")
                self.assertEqual(logger.stop(), 0)
                lines = logger.stderr_lines()
            print("\n" + "\n".join(lines))
            told = [re.sub(r" \(.*\)$| \d\d:\d\d:\d\d$", "", line) for line in lines]
            self.assertEqual(told[:6], [state + "waiting for the device", state + "open",
                                        state + "device gone", state + "waiting for the device",
                                        state + "reconnected at", state + "device gone"])
            # One table across the gap: 3.0 and, after it, 4.0 and 5.0 are rises.
            self.assertEqual(log_channels(self, os.path.join(folder, "Tessivane.log")), [5, 5, 5])
            self.assertEqual([row[1] for row in csv_rows(self, readings)],
                             [b"5"] * 6 + [b"6"], "the cut-off record has no row")


class SignalsTest(unittest.TestCase):
    def streaming(self, folder, pace):
        device = self.enterContext(Simulator(
            DEVSIM, ["--generate", "0", "--seed", "3", "--pace", pace, "--wait-open"]))
        logger = self.enterContext(Logger(["--port", device.tty, "--readings", "r.csv"], folder))
        logger.wait_holds(device.tty)
        return logger

    def test_sigint_and_sigterm_end_at_once_with_whole_lines(self):
        for sig in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=sig.name), TemporaryFolder() as folder:
                logger = self.streaming(folder, "fast")
                wait_until(lambda: line_ends(os.path.join(folder, "Tessivane.log")) > 100,
                           20, "rises in the log")
                logger.send_signal(sig)
                status, seconds = logger.wait_exit(5)
                self.assertEqual(status, 0)
                self.assertLess(seconds, 1.0)
                log_channels(self, os.path.join(folder, "Tessivane.log"))
                self.assertGreater(len(csv_rows(self, os.path.join(folder, "r.csv"))), 100)

    def test_sigterm_ends_at_once_on_a_quiet_line_and_while_the_device_is_away(self):
        # The metrics endpoint's server waits seconds for a connection
        # before it looks whether it is to stop; stray bytes coming slower
        # than the line's tail time never make a whole record.
        lines = {"quiet line": ["sleep 60000"],
                 "bytes trickling in": ["bytes 41", "sleep 190"] * 300}
        for case in ("quiet line", "bytes trickling in", "device away",
                     "device away, serving metrics"):
            with self.subTest(case=case), TemporaryFolder() as folder:
                if case in lines:
                    played = script(os.path.join(folder, "played"), lines[case])
                    device = self.enterContext(Simulator(
                        DEVSIM, ["--script", played, "--wait-open"]))
                    logger = self.enterContext(Logger(["--port", device.tty], folder))
                    logger.wait_holds(device.tty)
                    time.sleep(0.5)  # inside a wait for the bytes of a record
                else:
                    absent = os.path.join(folder, "ttyUSB-unplugged")
                    metrics = ["--metrics", f"127.0.0.1:{spare_port()}"] if "metrics" in case else []
                    logger = self.enterContext(Logger(["--port", absent, *metrics], folder))
                    logger.wait_stderr("waiting for the device")
                logger.send_signal(signal.SIGTERM)
                status, seconds = logger.wait_exit(5)
                self.assertEqual(status, 0)
                self.assertLess(seconds, 1.0)

    def test_sighup_reopens_both_files_for_rotation(self):
        with TemporaryFolder() as folder:
            log, readings = os.path.join(folder, "Tessivane.log"), os.path.join(folder, "r.csv")
            logger = self.streaming(folder, "fast")
            wait_until(lambda: os.path.getsize(log) > 0, 20, "a first rise")
            os.rename(log, log + ".1")
            os.rename(readings, readings + ".1")
            logger.send_signal(signal.SIGHUP)
            wait_until(lambda: os.path.exists(log) and os.path.getsize(log) > 0, 20,
                       "rises in a new log")
            wait_until(lambda: line_ends(readings) > 1, 20, "rows in a new readings file")
            self.assertEqual(logger.stop(), 0)
            for path in (log, log + ".1"):
                self.assertGreater(len(log_channels(self, path)), 0, path)
            for path in (readings, readings + ".1"):
                self.assertGreater(len(csv_rows(self, path)), 0, path)
            self.assertEqual(logger.stderr_lines()[1:], [], "nothing went wrong")


if __name__ == "__main__":
    unittest.main()
