"""The same log as the monitor: seeded streams through tessivane-log on a
pty, its log checked line for line against the independent model of the
rise rules, and its readings file row for row against the model's parse."""

import os
import random
import select
import signal
import time
import unittest

from tests.support import rise_model
from tests.support.logger_harness import (Logger, TemporaryFolder, actual_row, assert_same_items,
                                          csv_rows, expected_row, log_channels, wait_rows)
from tests.support.programs import DEVSIM
from tests.support.serial_line import RawLine, Simulator
from tests.support.soak_stream import StreamMaker

SOAK_RECORDS = 20_000
SEED = 11
# Pauses longer than the line is read after its last byte, some inside records.
PAUSES = 6
PAUSE_SECONDS = 0.4


def capture_simulator(args, timeout=60.0):
    """The bytes the simulator sends for args (its own pty, raw, --pace
    fast --close), read here as a peer would."""
    with Simulator(DEVSIM, [*args, "--pace", "fast", "--wait-open", "--close"]) as device:
        fd = os.open(device.tty, os.O_RDONLY | os.O_NOCTTY)
        try:
            data = bytearray()
            deadline = time.monotonic() + timeout
            while time.monotonic() < deadline:
                if not select.select([fd], [], [], 1.0)[0]:
                    continue
                try:
                    chunk = os.read(fd, 65536)
                except OSError:  # EIO: the simulator closed its end
                    break
                if not chunk:
                    break
                data += chunk
        finally:
            os.close(fd)
        device.wait_exit(10)
    return bytes(data)


class SameLogTestCase(unittest.TestCase):
    def setUp(self):
        self.folder = self.enterContext(TemporaryFolder())
        self.log = os.path.join(self.folder, "Tessivane.log")
        self.readings = os.path.join(self.folder, "readings.csv")

    def start(self, port):
        return self.enterContext(Logger(["--port", port, "--readings", self.readings],
                                        self.folder))

    def assert_follows_the_model(self, stream):
        framed = rise_model.framed_records(stream)
        assert_same_items(self, log_channels(self, self.log), rise_model.logged_channels(framed),
                          "the log's channels")
        rows = [actual_row(row) for row in csv_rows(self, self.readings)]
        expected = [expected_row(record) for record in framed]
        self.assertEqual(len(rows), len(expected), "one row a record")
        for i, (row, want) in enumerate(zip(rows, expected)):
            self.assertEqual(row, want, f"row {i} for record {framed[i]!r}")
        print(f"\n{self.id()}: {len(framed)} records, {len(log_channels(self, self.log))} rises")


class SoakStreamTest(SameLogTestCase):
    def test_the_soaks_stream_with_pauses_inside_records(self):
        stream = StreamMaker(SEED).stream(SOAK_RECORDS)
        cuts = sorted(random.Random(SEED).sample(range(1, len(stream)), PAUSES))
        with RawLine() as line:
            logger = self.start(line.tty)
            line.wait_open()
            start = 0
            for cut in cuts + [len(stream)]:
                line.write(stream[start:cut])
                time.sleep(PAUSE_SECONDS)
                start = cut
            wait_rows(self.readings, len(rise_model.framed_records(stream)), 60)
            self.assertEqual(logger.stop(signal.SIGTERM), 0)
        self.assert_follows_the_model(stream)


class SimulatorStreamTest(SameLogTestCase):
    def test_generated_records_with_stray_bytes(self):
        self.play(["--generate", "20000", "--seed", str(SEED), "--stray", "3"])

    def test_random_bytes(self):
        self.play(["--random-bytes", "400000", "--seed", str(SEED)])

    def play(self, source):
        """The same seeded stream twice: once captured here, once to tessivane-log."""
        stream = capture_simulator(source)
        # A link of the test's own: once the simulator has ended, its pty's
        # name may be given to another test's pty, which we must not reopen.
        link = os.path.join(self.folder, "tty")
        with Simulator(DEVSIM, [*source, "--link", link, "--pace", "fast", "--wait-open",
                                "--close"]) as device:
            logger = self.start(link)
            device.wait_exit(60)
            logger.wait_stderr("device gone", timeout=10)
            self.assertEqual(logger.stop(signal.SIGINT), 0)
        self.assert_follows_the_model(stream)


if __name__ == "__main__":
    unittest.main()
