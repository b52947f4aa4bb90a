"""SerialPort against the device simulator on a pseudo-terminal mapped to
COM1, under Wine: line settings, framing of what arrived, a pulled cable,
and a close while a read is pending."""

import contextlib
import os
import tempfile
import unittest

from tests.support import programs
from tests.support.processes import run_bounded
from tests.support.serial_line import RawLine, Simulator
from tests.support.wine import PrefixTestCase


SIMULATOR = programs.DEVSIM
PROBE = programs.SERIAL_PROBE_EXE

RECORDS = ["UTIL 07    12.50", "UTIL 30  \\x0C  1.00", "UTIL 00      -.5"]


class SerialPortTest(PrefixTestCase):
    def probe(self, device, *args, timeout=30):
        self.prefix.map_com(1, device.tty)
        return self.prefix.run([PROBE, *args], timeout=timeout).stdout.splitlines()

    @staticmethod
    def stty(tty, *settings):
        # A pseudo-terminal takes no character size but 8: stty says it could
        # not do all it was asked, so its status is no guide.
        return run_bounded(["stty", "-F", tty, *settings], 10)[1].split()

    def script(self, lines):
        file = tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False)
        self.addCleanup(os.unlink, file.name)
        file.write("\n".join(lines) + "\n")
        file.close()
        return file.name

    def test_reads_the_records_sent_at_9600_8n1(self):
        script = self.script(["bytes 41 0d 0a ff", *(f"record {r}" for r in RECORDS)])
        with Simulator(SIMULATOR, ["--wait-open", "--wait-open-timeout", "30",
                                   "--script", script]) as device:
            # Start from other settings, so that the port must change them.
            self.stty(device.tty, "1200", "parenb", "cstopb")
            self.assertIn("1200", self.stty(device.tty, "-a"))
            output = self.probe(device, "0", str(len(RECORDS)))
            settings = self.stty(device.tty, "-a")
        self.assertEqual(output, ["opened", *(f"record {r}" for r in RECORDS)])
        for setting in ("9600", "cs8", "-parenb", "-cstopb"):
            self.assertIn(setting, settings)

    def test_indices_outside_0_to_7_open_nothing_and_are_never_tried_again(self):
        # The ports a wrong reading of the index would open lead to live
        # lines with a record waiting, so that a probe that opened one would
        # print it and end rather than wait.
        with contextlib.ExitStack() as stack:
            lines = [stack.enter_context(RawLine()) for _ in range(10)]
            self.prefix.map_coms({number: line.tty for number, line in enumerate(lines)})
            for index in ("8", "12", "-1"):
                with self.subTest(index=index):
                    for line in lines:
                        line.write(("\x0c" + RECORDS[0]).encode())
                    self.assertEqual(self.prefix.run([PROBE, index, "1"]).stdout.splitlines(),
                                     ["no port"])

    def test_pulled_cable_ends_the_reading_without_retrying(self):
        with Simulator(SIMULATOR, ["--wait-open", "--wait-open-timeout", "30",
                                   "--record", RECORDS[0], "--close"]) as device:
            output = self.probe(device, "0", "5")
        self.assertEqual(output, ["opened", f"record {RECORDS[0]}", "line failed"])

    def test_quiet_line_times_out_and_close_waits_out_a_pending_read(self):
        with Simulator(SIMULATOR, ["--wait-open", "--wait-open-timeout", "30",
                                   "--record", RECORDS[0]]) as device:
            output = self.probe(device, "0", "close-pending")
        self.assertEqual(output, ["opened", "close returned", "pending read returned 0",
                                  "read after close failed"])

    def test_a_failed_read_on_a_well_line_reads_on(self):
        script = self.script([f"record {RECORDS[0]}", "sleep 1500", f"record {RECORDS[1]}"])
        with Simulator(SIMULATOR, ["--wait-open", "--wait-open-timeout", "30",
                                   "--script", script]) as device:
            output = self.probe(device, "0", "failed-read")
        self.assertEqual(output, ["opened", "failed read returned failed",
                                  f"then read \\x0C{RECORDS[1]}"])

    def test_reads_that_keep_failing_are_paced_and_the_line_is_read_on(self):
        # Nothing is sent while the reads fail: a failed read may take bytes.
        script = self.script(["sleep 3000", f"record {RECORDS[0]}"])
        with Simulator(SIMULATOR, ["--wait-open", "--wait-open-timeout", "30",
                                   "--script", script]) as device:
            output = self.probe(device, "0", "failing-reads")
        self.assertEqual(output[:2], ["opened", f"record {RECORDS[0]}"])
        reads = int(output[2].removeprefix("reads while failing "))
        print(f"\n{self.id()}: {reads} reads in the two seconds of failing reads")
        # Pauses of 10 ms doubling to a second: about ten reads in two seconds.
        self.assertLess(reads, 30)

    def test_a_port_that_is_a_plain_file_is_no_line(self):
        # Records in the file: a port that read it would print one.
        file = self.script(["\x0c" + RECORDS[0]] * 3)
        self.prefix.map_com(1, file)
        self.assertEqual(self.prefix.run([PROBE, "0", "1"]).stdout.splitlines(), ["not there now"])


if __name__ == "__main__":
    unittest.main()
