"""The report's page in a real browser: the heat maps hold one cell per channel
and hour with the generated log's counts, every channel with readings draws a
line (also for a capture of minutes, broken only where the device was away),
a single reading is a point with its time, ticks of a short span read apart,
file names are shown as text whatever they hold, the lines that are no log
lines are accounted for, and the page fits a phone's width."""
import datetime
import html
import os
import re
import shutil
import struct
import tempfile
import unittest

from tests.report import headless_chromium
from tests.report.page_dom import PageDom
from tests.support import make_log, programs
from tests.support.processes import run_bounded

REPORT = programs.REPORT
DAYS = 3
HERE = os.path.dirname(os.path.abspath(__file__))
# A file name that is markup, an entity and a quote: shown as text, or the page is open to it.
MARKUP_NAME = '<img src=x onerror=alert(1)>&lt;".log'


def render(page, width=1000):
    """The page's DOM after its scripts and the line measurement ran."""
    measured = page + ".measured.html"
    with open(page, encoding="utf-8") as source, open(os.path.join(HERE, "drawn_lines.js")) as script:
        text = source.read().replace("</body>", "<script>" + script.read() + "</script></body>")
    with open(measured, "w", encoding="utf-8") as out:
        out.write(text)
    parser = PageDom()
    parser.feed(headless_chromium.dump_dom(measured, width=width))
    return parser


def phone_frame(page, width):
    """A page that shows the report in a frame as wide as a phone (headless
    Chromium keeps its own window at least 500 pixels wide) and notes how
    wide the report's content is."""
    framed = page + ".phone.html"
    with open(page, encoding="utf-8") as source:
        content = html.escape(source.read(), quote=True)
    with open(framed, "w", encoding="utf-8") as out:
        out.write('<!DOCTYPE html><html><body style="margin:0" id="frame">'
                  '<iframe id="phone" style="width:%dpx;height:3000px;border:0" srcdoc="%s"></iframe>'
                  "<script>document.getElementById('phone').onload = function () { setTimeout(function () {"
                  "document.body.setAttribute('data-scroll-width', this.contentDocument.documentElement.scrollWidth);"
                  "}.bind(this), 300); };</script></body></html>" % (width, content))
    return framed


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory(prefix="report-page-")
        cls.addClassCleanup(cls.dir.cleanup)
        d = cls.dir.name
        cls.log = os.path.join(d, MARKUP_NAME)
        cls.readings = os.path.join(d, "readings.csv")
        cls.capture = os.path.join(d, "capture.csv")
        cls.away = os.path.join(d, "away.csv")
        cls.page = os.path.join(d, "report.html")
        cls.by_hour, cls.by_span_hour = make_log.generate_log(cls.log, DAYS, 2000, seed=7, junk=(5, 4321))
        make_log.generate_readings(cls.readings, datetime.datetime(2026, 3, 1, 10), 1800, (600, 900))
        # Two and a half minutes at the line's rate; and as much with the device away for a minute.
        start = datetime.datetime(2026, 3, 1, 10)
        make_log.generate_capture(cls.capture, start, 150)
        make_log.generate_capture(cls.away, start, 150, away=(50, 110))
        # Options before the logs, as the usage line writes them: --readings
        # takes one file, not the log behind it.
        run_bounded([REPORT, "--readings", cls.readings, cls.log, "-o", cls.page], 60, check=True)
        cls.dom = render(cls.page)

    def report_of_readings(self, readings, name):
        page = os.path.join(self.dir.name, name)
        run_bounded([REPORT, "--readings", readings, self.log, "-o", page], 60, check=True)
        return render(page)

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

    def test_a_short_capture_draws_a_line_for_every_channel(self):
        dom = self.report_of_readings(self.capture, "capture.html")
        charts = {chart: dom.attributes[chart] for chart in dom.charts}
        self.assertEqual(len(charts), 30)
        for chart, measured in charts.items():
            width = int(measured["data-canvas-width"])
            self.assertGreater(int(measured["data-line-span"]), width * 0.7, chart)
            self.assertGreater(int(measured["data-line-columns"]), int(measured["data-line-span"]) * 0.9, chart)
            self.assertLess(int(measured["data-longest-break"]), width * 0.02, chart)

    def test_a_single_reading_is_a_point_with_its_time(self):
        single = os.path.join(self.dir.name, "single.csv")
        with open(single, "w", newline="") as out:
            out.write(make_log.READINGS_HEADER + '2026-03-01T10:00:00.250+01:00,7,"  86.29",86.29\r\n')
        dom = self.report_of_readings(single, "single.html")
        measured = dom.attributes["chart-7"]
        width = int(measured["data-canvas-width"])
        self.assertGreater(int(measured["data-line-columns"]), 0)
        self.assertLess(int(measured["data-line-span"]), width * 0.05)
        self.assertIn("10:00:00.2", measured["data-time-labels"])

    def test_readings_are_said_to_be_in_the_offset_they_were_recorded_with(self):
        cases = [  # the rows' local times, what the page says of their offset, their span
            (["10:00:00+01:00", "10:00:01+01:00"], "+01:00.", "2026-03-01 10:00:00+01:00 to 2026-03-01 10:00:01+01:00"),
            (["10:00:00-05:00", "10:00:01-05:00"], "-05:00.", "2026-03-01 10:00:00-05:00 to 2026-03-01 10:00:01-05:00"),
            (["10:00:00+05:30", "10:00:01+05:30"], "+05:30.", "2026-03-01 10:00:00+05:30 to 2026-03-01 10:00:01+05:30"),
            (["10:00:00-03:30", "10:00:01-03:30"], "-03:30.", "2026-03-01 10:00:00-03:30 to 2026-03-01 10:00:01-03:30"),
            # The clock put forward to summer time between the rows, a second apart.
            (["01:59:59+01:00", "03:00:00+02:00"], "+01:00 (they also carry +02:00).",
             "2026-03-01 01:59:59+01:00 to 2026-03-01 02:00:00+01:00"),
        ]
        readings = os.path.join(self.dir.name, "offsets.csv")
        page = os.path.join(self.dir.name, "offsets.html")
        for times, offsets_said, span in cases:
            with self.subTest(times=times):
                with open(readings, "w", newline="") as out:
                    out.write(make_log.READINGS_HEADER)
                    for time in times:
                        out.write('2026-03-01T%s.000%s,7,"  86.29",86.29\r\n' % (time[:8], time[8:]))
                run_bounded([REPORT, "--readings", readings, self.log, "-o", page], 60, check=True)
                with open(page, encoding="utf-8") as source:
                    text = source.read()
                self.assertEqual(re.search(r"the UTC offset they were recorded with, ([^<]*)", text)[1], offsets_said)
                self.assertEqual(re.search(r"Readings from ([^.]*)\.", text)[1], span)

    def test_ticks_of_a_short_capture_read_apart(self):
        short = os.path.join(self.dir.name, "short.csv")
        make_log.generate_capture(short, datetime.datetime(2026, 3, 1, 10), 2)
        dom = self.report_of_readings(short, "short.html")
        for chart in dom.charts:
            labels = dom.attributes[chart]["data-time-labels"].split(" | ")
            self.assertGreaterEqual(len(labels), 3, labels)
            self.assertEqual(len(set(labels)), len(labels), labels)

    def test_the_line_breaks_where_the_device_was_away(self):
        dom = self.report_of_readings(self.away, "away.html")
        for chart in dom.charts:
            measured = dom.attributes[chart]
            width = int(measured["data-canvas-width"])
            # Away for 60 of 150 s: a break of about a third of the plot.
            self.assertGreater(int(measured["data-longest-break"]), width * 0.25, chart)
            self.assertGreater(int(measured["data-line-columns"]), width * 0.3, chart)

    def test_file_names_are_text(self):
        self.assertNotIn("img", self.dom.tags)
        self.assertEqual(self.dom.files_cells[1], self.log)

    def test_lines_that_are_no_log_lines_are_counted_with_their_places(self):
        rejected = self.dom.files_cells[5]  # the log's row: kind, file, lines, read, outside, rejected
        self.assertIn("2 (", rejected)
        self.assertIn(self.log + ":6", rejected)
        self.assertIn(self.log + ":4323", rejected)
        self.assertEqual(self.dom.files_cells[2].replace("\u202f", ""), str(DAYS * 2000 + 2))

    def test_page_loads_nothing(self):
        self.assertEqual(self.dom.references, [])

    def test_the_page_fits_a_phone(self):
        framed = phone_frame(self.page, 390)
        dom = PageDom()
        dom.feed(headless_chromium.dump_dom(framed))
        self.assertLessEqual(int(dom.attributes["frame"]["data-scroll-width"]), 390)
        png = os.path.join(self.dir.name, "phone.png")
        headless_chromium.screenshot(framed, png, width=390, height=1600)
        with open(png, "rb") as image:
            header = image.read(24)
        self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", header[16:24]), (390, 1600))
        if os.environ.get("REPORT_SCREENSHOTS"):
            shutil.copy(png, os.environ["REPORT_SCREENSHOTS"])

    def test_screenshot_is_a_png_of_the_page(self):
        png = os.path.join(self.dir.name, "report.png")
        headless_chromium.screenshot(self.page, png, width=800, height=600)
        with open(png, "rb") as image:
            header = image.read(24)
        self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", header[16:24]), (800, 600))


if __name__ == "__main__":
    unittest.main()
