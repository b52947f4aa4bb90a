"""The time in the log and the readings file: local, in the zone the
system is set to now, and one reading of the clock for a record's log line
and its readings row."""

import datetime
import os
import shutil
import time
import unittest

from tests.support.logger_harness import (Logger, SettableWallClock, TemporaryFolder,
                                          assert_same_items, csv_rows, read_file, record, wait_rows)
from tests.support.processes import run_bounded
from tests.support.serial_line import RawLine

ZONES = "/usr/share/zoneinfo"


def afternoon_zone():
    """A POSIX TZ at least five hours from UTC where it is 13:00 or later,
    and not 23:00, so that it still is an hour later, and its offset east of
    Greenwich in hours."""
    utc_hour = datetime.datetime.now(datetime.timezone.utc).hour
    east = next(e for e in [*range(5, 15), *range(-12, -4)] if 13 <= (utc_hour + e) % 24 < 23)
    return f"TST{-east}", east


def as_log_time(row_time):
    """'hh:mm:ss mm/dd/yy' of a readings row's ISO time."""
    moment = datetime.datetime.fromisoformat(row_time.decode())
    return moment.strftime("%H:%M:%S %m/%d/%y").encode()


def rising(channel, count, start=1):
    return b"".join(record(channel, f"{value:>7.2f}") for value in range(start, start + count))


class ClockTest(unittest.TestCase):
    def setUp(self):
        self.folder = self.enterContext(TemporaryFolder())
        self.log = os.path.join(self.folder, "Tessivane.log")
        self.readings = os.path.join(self.folder, "r.csv")

    def send(self, line, data, rows):
        line.write(data)
        wait_rows(self.readings, rows, 10)

    def log_times(self):
        log = read_file(self.log)
        return [log[i + 3:i + 20] for i in range(0, len(log), 22)]

    def test_log_line_and_row_are_local_time_of_one_reading(self):
        zone, east = afternoon_zone()
        env = dict(os.environ, TZ=zone)
        with RawLine() as line, \
                Logger(["--port", line.tty, "--readings", self.readings], self.folder,
                       env=env) as logger:
            line.wait_open()
            # Many rises, so that some fall next to a change of second.
            self.send(line, rising("03", 2000), 2000)
            self.assertEqual(logger.stop(), 0)
        rows = csv_rows(self, self.readings)
        assert_same_items(self, self.log_times(), [as_log_time(row[0]) for row in rows[2:]],
                          "the log's times")
        offset = f"{'+' if east >= 0 else '-'}{abs(east):02d}:00".encode()
        self.assertTrue(all(row[0].endswith(offset) for row in rows), rows[0])
        written = datetime.datetime.fromisoformat(rows[-1][0].decode())
        self.assertGreaterEqual(written.hour, 13)
        now = datetime.datetime.now(datetime.timezone.utc)
        self.assertLess(abs((now - written).total_seconds()), 30)

    def test_follows_a_change_of_the_systems_zone(self):
        if os.geteuid() != 0 or not os.path.exists("/etc/localtime"):
            self.skipTest("needs root and /etc/localtime, to set the zone in a namespace")
        zone_file = os.path.join(self.folder, "localtime")
        shutil.copyfile(os.path.join(ZONES, "Etc/UTC"), zone_file)
        env = {k: v for k, v in os.environ.items() if k != "TZ"}
        # The system's zone as this test's own: /etc/localtime replaced in a
        # mount namespace of the program's.
        prefix = ["unshare", "--mount", "--propagation", "private", "--", "sh", "-c",
                  'mount --bind "$0" /etc/localtime && exec "$@"', zone_file]
        status, _, error = run_bounded([*prefix, "true"], 10)
        if status != 0:
            self.skipTest(f"no mount namespace here: {error.strip()}")
        with RawLine() as line, \
                Logger(["--port", line.tty, "--readings", self.readings], self.folder,
                       env=env, prefix=prefix) as logger:
            line.wait_open()
            self.send(line, rising("05", 3), 3)
            shutil.copyfile(os.path.join(ZONES, "Asia/Kathmandu"), zone_file)
            later = time.time() + 3600
            os.utime(zone_file, (later, later))  # seen as changed within the second
            self.send(line, rising("05", 3, start=10), 6)
            self.assertEqual(logger.stop(), 0)
        rows = csv_rows(self, self.readings)
        self.assertEqual([row[0][-6:] for row in rows], [b"+00:00"] * 3 + [b"+05:45"] * 3)
        assert_same_items(self, self.log_times(), [as_log_time(row[0]) for row in rows[2:]],
                          "the log's times")

    def test_intervals_go_on_when_the_wall_clock_is_set_back(self):
        # The wall clock set back an hour (as date -s would; libfaketime,
        # the monotonic clock left alone): the once-a-second look at the
        # files' names and the five-second retry of a failed file go on,
        # and only the times written follow the wall clock.
        clock = SettableWallClock(self, self.folder)
        folder = os.path.join(self.folder, "readings")
        os.mkdir(folder)
        self.readings = os.path.join(folder, "r.csv")
        with RawLine() as line, \
                Logger(["--port", line.tty, "--readings", self.readings], self.folder,
                       env=clock.env) as logger:
            line.wait_open()
            self.send(line, rising("07", 3), 3)
            clock.set("-1h")
            time.sleep(0.5)
            os.remove(self.log)
            shutil.rmtree(folder)
            time.sleep(1.2)  # looked at once a second
            line.write(rising("07", 2, start=10))
            logger.wait_stderr(r"log Tessivane.log was removed or replaced; taken up again", 5)
            logger.wait_stderr(f"readings {self.readings} unusable: No such file", 5)
            os.mkdir(folder)
            logger.wait_stderr(f"readings {self.readings} usable again$", 8)
            self.send(line, rising("07", 2, start=20), 2)
            self.assertEqual(logger.stop(), 0)
        written = datetime.datetime.fromisoformat(csv_rows(self, self.readings)[-1][0].decode())
        behind = datetime.datetime.now(datetime.timezone.utc) - written
        self.assertLess(abs(behind.total_seconds() - 3600), 30, "written on the wall clock")


if __name__ == "__main__":
    unittest.main()
