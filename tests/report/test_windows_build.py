"""The Windows console build of the report under Wine: it reads a log with
CR LF lines and a line of junk, writes the page and the CSV, and says so; it
opens any file name (outside the ANSI code page too, or beginning with /),
writes names into the page as UTF-8, reads a Ctrl-Z as a byte, reads a
gzip'd log by its content, and writes a readings file's values as
OpenMetrics."""
import gzip
import os
import tempfile
import unittest

from tests.report.page_dom import PageDom
from tests.support import make_log, programs
from tests.support.processes import run_bounded

REPORT_EXE = programs.REPORT_EXE


def run_wine(args, cwd, timeout=120):
    return run_bounded(["wine", REPORT_EXE] + args, timeout, cwd=cwd)


def page_dom(path):
    dom = PageDom()
    with open(path, encoding="utf-8") as page:
        dom.feed(page.read())
    return dom


class WindowsBuildTest(unittest.TestCase):
    def test_log_to_page_and_csv(self):
        with tempfile.TemporaryDirectory(prefix="report-win32-") as work:
            by_hour, _ = make_log.generate_log(os.path.join(work, "Tessivane.log"), 2, 300, seed=3, junk=(17,))
            code, out, err = run_wine(["Tessivane.log", "-o", "report.html", "--csv", "log.csv"], work)
            self.assertEqual(code, 0, err)
            self.assertIn("report.html: 600 log lines from 1 file, 0 readings rows from 0 files, "
                          "1 line not understood", out)
            with open(os.path.join(work, "log.csv"), "rb") as csv:
                rows = csv.read().split(b"\r\n")
            self.assertEqual(rows[0], b"channel,time")
            self.assertEqual(len(rows), 602)  # header, 600 rows, nothing after the last CR LF
            with open(os.path.join(work, "Tessivane.log"), "rb") as log:
                first = log.readline()
            channel, clock, date = first.split()
            self.assertEqual(rows[1], b"%d,2026-03-01T%s" % (int(channel), clock))
            dom = page_dom(os.path.join(work, "report.html"))
            self.assertEqual([dom.maps["by-hour"][c] for c in range(31)], by_hour)
            # Written again over the page and the CSV it wrote before.
            code, _, err = run_wine(["Tessivane.log", "-o", "report.html", "--csv", "log.csv"], work)
            self.assertEqual(code, 0, err)
            self.assertEqual(sorted(os.listdir(work)), ["Tessivane.log", "log.csv", "report.html"])

    def test_any_file_name_and_every_byte(self):
        with tempfile.TemporaryDirectory(prefix="report-win32-") as work:
            name = "Ωμέγα 温度.log"
            log = os.path.join(work, name)
            make_log.generate_log(log, 1, 50, seed=4)
            with open(log, "ab") as out:
                out.write(b"junk \x1a here\r\n07 10:00:00 03/01/26\r\n")
            for path in (name, log):  # the second begins with /, as a Linux path seen from Wine does
                with self.subTest(path=path):
                    code, out, err = run_wine([path, "-o", "report.html"], work)
                    self.assertEqual(code, 0, err)
                    self.assertIn("51 log lines from 1 file", out)
                    self.assertIn("1 line not understood", out)
                    dom = page_dom(os.path.join(work, "report.html"))
                    self.assertEqual(dom.files_cells[1], path)

    def test_a_gzipped_log(self):
        with tempfile.TemporaryDirectory(prefix="report-win32-") as work:
            log = os.path.join(work, "Tessivane.log")
            make_log.generate_log(log, 2, 300, seed=3)
            with open(log, "rb") as plain, open(os.path.join(work, "Tessivane.log.2.gz"), "wb") as packed:
                packed.write(gzip.compress(plain.read()))
            code, out, err = run_wine(["Tessivane.log.2.gz", "-o", "report.html"], work)
            self.assertEqual(code, 0, err)
            self.assertIn("600 log lines from 1 file, 0 readings rows from 0 files, 0 lines not understood", out)

    def test_readings_as_openmetrics(self):
        with tempfile.TemporaryDirectory(prefix="report-win32-") as work:
            with open(os.path.join(work, "dev-ttyUSB0.csv.1"), "w", newline="") as out:
                out.write(make_log.READINGS_HEADER + '2026-03-01T10:00:00.250+01:00,7,"  86.29",86.29\r\n')
            code, out, err = run_wine(["--openmetrics", "gap.om", "dev-ttyUSB0.csv.1"], work)
            self.assertEqual(code, 0, err)
            with open(os.path.join(work, "gap.om"), "rb") as metrics:
                lines = metrics.read().split(b"\n")
            self.assertEqual(lines[2], b'tessivane_channel_utilization_ratio{device="ttyUSB0",channel="7"} '
                                       b"0.8629 1772355600.250")
            self.assertEqual(lines[3:], [b"# EOF", b""])

    def test_an_output_that_is_an_input_is_refused(self):
        with tempfile.TemporaryDirectory(prefix="report-win32-") as work:
            log = os.path.join(work, "Tessivane.log")
            make_log.generate_log(log, 1, 50, seed=4)
            with open(log, "rb") as before:
                data = before.read()
            code, _, err = run_wine(["Tessivane.log", "-o", "TESSIVANE.LOG"], work)
            self.assertEqual(code, 2, err)
            with open(log, "rb") as after:
                self.assertEqual(after.read(), data)

    def test_missing_log_is_refused(self):
        with tempfile.TemporaryDirectory(prefix="report-win32-") as work:
            code, _, err = run_wine(["missing.log"], work)
            self.assertEqual(code, 1)
            self.assertIn("missing.log", err)


if __name__ == "__main__":
    unittest.main()
