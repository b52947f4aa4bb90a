"""The report's page in a real browser: the heat maps hold one cell per channel
and hour with the generated log's counts, the charts are drawn, the lines that
are no log lines are accounted for, and a screenshot can be taken."""
import datetime
import os
import struct
import subprocess
import tempfile
import unittest

import headless_chromium
import make_log
from page_dom import PageDom

REPORT = os.environ.get("TESSIVANE_REPORT", "tessivane-report")
DAYS = 3


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory(prefix="report-page-")
        cls.addClassCleanup(cls.dir.cleanup)
        d = cls.dir.name
        cls.log = os.path.join(d, "Tessivane.log")
        cls.readings = os.path.join(d, "readings.csv")
        cls.page = os.path.join(d, "report.html")
        cls.by_hour, cls.by_span_hour = make_log.generate_log(cls.log, DAYS, 2000, seed=7, junk=(5, 4321))
        make_log.generate_readings(cls.readings, datetime.datetime(2026, 3, 1, 10), 1800, (600, 900))
        # Options before the logs, as the usage line writes them: --readings
        # takes one file, not the log behind it.
        subprocess.run([REPORT, "--readings", cls.readings, cls.log, "-o", cls.page],
                       check=True, timeout=60, stdout=subprocess.DEVNULL)
        parser = PageDom()
        parser.feed(headless_chromium.dump_dom(cls.page))
        cls.dom = parser

    def test_hour_of_day_map_has_a_cell_per_channel_and_hour_with_its_count(self):
        counts = self.dom.maps["by-hour"]
        self.assertEqual(sorted(counts), list(range(31)))
        for channel in range(31):
            self.assertEqual(counts[channel], self.by_hour[channel], "channel %d" % channel)

    def test_timeline_has_a_cell_per_channel_and_hour_of_the_span(self):
        counts = self.dom.maps["timeline"]
        self.assertEqual(sorted(counts), list(range(31)))
        for channel in range(31):
            self.assertEqual(counts[channel], self.by_span_hour[channel], "channel %d" % channel)

    def test_every_channel_with_readings_is_drawn(self):
        self.assertEqual(sorted(self.dom.charts), ["chart-0", "chart-31", "chart-5"])
        for chart, (drawn, canvases) in self.dom.charts.items():
            self.assertTrue(drawn, chart)
            self.assertGreaterEqual(canvases, 1, chart)

    def test_lines_that_are_no_log_lines_are_counted_with_their_places(self):
        rejected = self.dom.files_cells[5]  # the log's row: kind, file, lines, read, outside, rejected
        self.assertIn("2 (", rejected)
        self.assertIn(self.log + ":6", rejected)
        self.assertIn(self.log + ":4323", rejected)
        self.assertEqual(self.dom.files_cells[2].replace("\u202f", ""), str(DAYS * 2000 + 2))

    def test_page_loads_nothing(self):
        self.assertEqual(self.dom.references, [])

    def test_screenshot_is_a_png_of_the_page(self):
        png = os.path.join(self.dir.name, "report.png")
        headless_chromium.screenshot(self.page, png, width=800, height=600)
        with open(png, "rb") as image:
            header = image.read(24)
        self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", header[16:24]), (800, 600))


if __name__ == "__main__":
    unittest.main()
