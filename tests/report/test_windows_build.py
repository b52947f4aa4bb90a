"""The Windows console build of the report under Wine: it reads a log with
CR LF lines and a line of junk, writes the page and the CSV, and says so."""
import os
import tempfile
import unittest

import make_log
from bounded_run import run_bounded
from page_dom import PageDom

REPORT_EXE = os.environ.get("TESSIVANE_REPORT_EXE", "tessivane-report.exe")


def run_wine(args, cwd, timeout=120):
    return run_bounded(["wine", REPORT_EXE] + args, timeout, cwd=cwd)


class WindowsBuildTest(unittest.TestCase):
    def test_log_to_page_and_csv(self):
        with tempfile.TemporaryDirectory(prefix="report-win32-") as work:
            by_hour, _ = make_log.generate_log(os.path.join(work, "Tessivane.log"), 2, 300, seed=3, junk=(17,))
            code, out, err = run_wine(["Tessivane.log", "-o", "report.html", "--csv", "log.csv"], work)
            self.assertEqual(code, 0, err)
            self.assertIn("report.html: 600 log lines from 1 files, 1 lines not understood", out)
            with open(os.path.join(work, "log.csv"), "rb") as csv:
                rows = csv.read().split(b"\r\n")
            self.assertEqual(rows[0], b"channel,time")
            self.assertEqual(len(rows), 602)  # header, 600 rows, nothing after the last CR LF
            with open(os.path.join(work, "Tessivane.log"), "rb") as log:
                first = log.readline()
            channel, clock, date = first.split()
            self.assertEqual(rows[1], b"%d,2026-03-01T%s" % (int(channel), clock))
            dom = PageDom()
            with open(os.path.join(work, "report.html"), encoding="utf-8") as page:
                dom.feed(page.read())
            self.assertEqual([dom.maps["by-hour"][c] for c in range(31)], by_hour)

    def test_missing_log_is_refused(self):
        with tempfile.TemporaryDirectory(prefix="report-win32-") as work:
            code, _, err = run_wine(["missing.log"], work)
            self.assertNotEqual(code, 0)
            self.assertIn("missing.log", err)


if __name__ == "__main__":
    unittest.main()
