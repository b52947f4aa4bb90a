"""The report command as a user runs it: it never destroys an input, reads
every input once (pipes too), writes the CSV of the log in its order, reads
the gzip'd files a real logrotate run keeps, and says what it could not show;
bad arguments give exit status 2 and one line."""
import datetime
import gzip
import os
import re
import resource
import signal
import tempfile
import unittest

from tests.support import make_log, programs
from tests.support.log_line import LOG_LINE
from tests.support.processes import run_bounded

REPORT = programs.REPORT
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def report(args, cwd, timeout=60, **options):
    return run_bounded([REPORT] + args, timeout, cwd=cwd, **options)


def read(path):
    with open(path, "rb") as file:
        return file.read()


def expected_csv(log, first_day=None):
    """The CSV rows the log gives, from its bytes alone."""
    rows = [b"channel,time"]
    for line in read(log).split(b"\r\n"):
        match = LOG_LINE.fullmatch(line + b"\r\n")
        if not match:
            continue
        channel, hh, mm, ss, month, day, year = match.groups()
        date = b"20%s-%s-%s" % (year, month, day)
        if first_day and date < first_day:
            continue
        rows.append(b"%d,%sT%s:%s:%s" % (int(channel), date, hh, mm, ss))
    return b"\r\n".join(rows) + b"\r\n"


class ReportCommandTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="report-cli-")
        self.addCleanup(folder.cleanup)
        self.dir = folder.name
        self.log = self.path("Tessivane.log")
        make_log.generate_log(self.log, 3, 2000, seed=5, junk=(7,))
        self.readings = self.path("readings.csv")
        make_log.generate_readings(self.readings, datetime.datetime(2026, 3, 1, 10), 300, (100, 150))

    def path(self, name):
        return os.path.join(self.dir, name)

    def test_an_output_that_is_an_input_is_refused_and_the_input_kept(self):
        other = self.path("other.log")
        os.link(self.log, other)
        cases = [
            ["-o", "Tessivane.log", "Tessivane.log"],
            ["--csv", "Tessivane.log", "Tessivane.log"],
            ["-o", "other.log", "Tessivane.log"],  # another name of the same file
            ["--readings", "readings.csv", "--csv", "readings.csv", "Tessivane.log"],
            ["--csv", "readings.csv", "Tessivane.log"],  # a slip for --readings
            ["-o", "readings.csv", "Tessivane.log"],
            ["-o", "x.out", "--csv", "x.out", "Tessivane.log"],
            ["-o", "./x.out", "--csv", "x.out", "Tessivane.log"],
        ]
        before = {name: read(self.path(name)) for name in ("Tessivane.log", "readings.csv")}
        for args in cases:
            with self.subTest(args=args):
                code, _, err = report(args, self.dir)
                self.assertEqual(code, 2, err)
                self.assertEqual(len(err.splitlines()), 1, err)
                self.assertTrue(err.startswith("tessivane-report: "), err)
                for name, data in before.items():
                    self.assertEqual(read(self.path(name)), data, name)
                self.assertFalse(os.path.exists(self.path("x.out")))

    def test_a_failed_write_leaves_the_old_page_and_nothing_beside_it(self):
        code, _, err = report([self.log, "-o", "report.html"], self.dir)
        self.assertEqual(code, 0, err)
        old = read(self.path("report.html"))
        make_log.generate_log(self.log, 3, 2500, seed=6)

        def small_files():  # a disk that takes 100 kB more
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (100000, 100000))

        code, _, err = report([self.log, "-o", "report.html"], self.dir, preexec_fn=small_files)
        self.assertEqual(code, 1, err)
        self.assertIn("report.html", err)
        self.assertEqual(read(self.path("report.html")), old)
        self.assertEqual(sorted(os.listdir(self.dir)), ["Tessivane.log", "readings.csv", "report.html"])

    def test_a_failed_read_leaves_the_old_outputs_and_nothing_beside_them(self):
        os.mkdir(self.path("adir"))
        with open(self.path("cut.log.gz"), "wb") as cut:
            cut.write(gzip.compress(read(self.log))[:2000])
        outputs = ["--csv", "out.csv", "-o", "page.html", "Tessivane.log"]
        code, _, err = report(outputs, self.dir)
        self.assertEqual(code, 0, err)
        before = {name: read(self.path(name)) for name in os.listdir(self.dir) if name != "adir"}
        # Each fails after the CSV was begun, while reading the input after the good log.
        cases = [("adir", "cannot read adir"), ("cut.log.gz", "cannot read cut.log.gz")]
        for failing, said in cases:
            with self.subTest(input=failing):
                code, _, err = report(outputs + [failing], self.dir)
                self.assertEqual(code, 1, err)
                self.assertIn(said, err)
                self.assertEqual(sorted(set(os.listdir(self.dir)) - set(before) - {"adir"}), [], "left behind")
                for name, data in before.items():
                    self.assertEqual(read(self.path(name)), data, name)

    def test_the_outputs_get_the_umasks_mode_or_keep_the_one_they_had(self):
        cases = [  # umask, the outputs' mode before the run (None: not there), their mode after it
            (0o022, None, 0o644),  # a page a web server running as another user reads
            (0o077, None, 0o600),
            (0o002, None, 0o664),
            (0o077, 0o644, 0o644),  # a run under another umask keeps what the page was given
            (0o022, 0o640, 0o640),
        ]
        for mask, mode_before, mode_after in cases:
            with self.subTest(umask=oct(mask), before=mode_before and oct(mode_before)):
                for name in ("page.html", "out.csv"):
                    if os.path.exists(self.path(name)):
                        os.remove(self.path(name))
                if mode_before is not None:
                    self.assertEqual(report(["Tessivane.log", "-o", "page.html", "--csv", "out.csv"], self.dir)[0], 0)
                    for name in ("page.html", "out.csv"):
                        os.chmod(self.path(name), mode_before)
                code, _, err = report(["Tessivane.log", "-o", "page.html", "--csv", "out.csv"], self.dir,
                                      preexec_fn=lambda: os.umask(mask))
                self.assertEqual(code, 0, err)
                for name in ("page.html", "out.csv"):
                    self.assertEqual(oct(os.stat(self.path(name)).st_mode & 0o7777), oct(mode_after), name)

    def test_a_device_is_an_output_also_when_it_is_an_input(self):
        cases = [
            ["-o", "/dev/null", "/dev/null"],
            ["-o", "p.html", "--csv", "/dev/null", "Tessivane.log", "/dev/null"],
            ["-o", "/dev/null", "--csv", "/dev/null", "Tessivane.log"],
        ]
        for args in cases:
            with self.subTest(args=args):
                code, out, err = report(args, self.dir)
                self.assertEqual(code, 0, err)
                self.assertNotIn("will not write", err)
                self.assertRegex(out, r"^\S+: \d+ log lines from")

    def test_a_write_error_at_the_end_is_an_error(self):
        for args in (["--csv", "/dev/full"], ["-o", "/dev/full"]):
            with self.subTest(args=args):
                code, _, err = report([self.log] + args, self.dir)
                self.assertEqual(code, 1, err)
                self.assertIn("/dev/full", err)

    def test_pipes_and_standard_input_are_read_once(self):
        with open(self.readings, "rb") as readings:
            code, piped, err = run_bounded(
                ["bash", "-c", '"$0" --readings /dev/stdin <(cat Tessivane.log) -o piped.html --csv piped.csv',
                 REPORT], 60, stdin=readings, cwd=self.dir)
        self.assertEqual(code, 0, err)
        self.assertIn("6000 log lines from 1 file, 750 readings rows from 1 file, 1 line not understood", piped)
        self.assertEqual(read(self.path("piped.csv")), expected_csv(self.log))

    def test_a_file_named_twice_is_read_once_and_the_page_says_so(self):
        code, out, err = report(["Tessivane.log", "./Tessivane.log", "-o", "p.html"], self.dir)
        self.assertEqual(code, 0, err)
        self.assertIn("6000 log lines from 1 file", out)
        self.assertIn("./Tessivane.log is the same file as one named before", err)
        self.assertIn("./Tessivane.log is the same file as one named before", read(self.path("p.html")).decode())

    def test_the_csv_holds_every_line_inside_the_days_in_the_logs_order(self):
        big = self.path("big.log")  # large enough to be read in several parts
        make_log.generate_log(big, 8, 30000, seed=9, junk=(100, 200000))
        for args, first_day in ((["big.log"], None), (["--from", "2026-03-04", "big.log"], b"2026-03-04")):
            with self.subTest(args=args):
                code, _, err = report(args + ["--csv", "out.csv", "-o", "p.html"], self.dir)
                self.assertEqual(code, 0, err)
                self.assertEqual(read(self.path("out.csv")), expected_csv(big, first_day))

    def test_the_summary_counts_what_was_not_understood_in_every_file(self):
        with open(self.readings, "ab") as readings:
            readings.write(b'junk "\r\nnot a row\r\nnor this\r\n2026-03-01T10:10:00.000+01:00,100,"      1",1\r\n')
        code, out, err = report(["--readings", "readings.csv", "Tessivane.log"], self.dir)
        self.assertEqual(code, 0, err)
        self.assertIn("5 lines not understood", out)

    def test_what_the_page_cannot_show_is_said(self):
        with open(self.path("junk.log"), "wb") as junk:
            junk.write(b"not a log\r\nnor this\r\n")
        # Nothing understood is no report (exit status 1), but the page says why.
        cases = [
            (["junk.log"], 1, "no line of the logs is a log line"),
            (["junk.log"], 1, "junk.log is neither a log, a readings file nor gzip of one"),
            (["readings.csv"], 1, "readings.csv is a readings file: name it after --readings"),
            (["--readings", "Tessivane.log", "junk.log"], 1, "Tessivane.log is an event log: name it without --readings"),
            (["--from", "2027-01-01", "Tessivane.log"], 0, "every log line of the logs is outside the days"),
            (["--to", "2020-01-01", "--readings", "readings.csv", "Tessivane.log"], 0,
             "every readings row of the readings files is outside the days"),
        ]
        for args, status, said in cases:
            with self.subTest(args=args):
                code, _, err = report(args + ["-o", "p.html"], self.dir)
                self.assertEqual(code, status, err)
                self.assertIn("tessivane-report: " + said, err)
                self.assertIn(said, read(self.path("p.html")).decode())

    def test_a_report_that_shows_everything_says_nothing_more(self):
        cases = [
            ["Tessivane.log"],  # logs only: no readings were asked for
            ["--readings", "readings.csv", "Tessivane.log"],
            ["--from", "2026-03-02", "Tessivane.log"],
        ]
        for args in cases:
            with self.subTest(args=args):
                code, _, err = report(args + ["-o", "p.html"], self.dir)
                self.assertEqual(code, 0, err)
                self.assertEqual(err, "")
                self.assertNotIn('id="notices"', read(self.path("p.html")).decode())

    def test_bad_arguments_give_exit_status_2_and_one_line(self):
        cases = [
            [],
            ["--bogus", "Tessivane.log"],
            ["--from", "2026-13-01", "Tessivane.log"],
            ["--from", "2026-03-05", "--to", "2026-03-01", "Tessivane.log"],
            ["--century", "100", "Tessivane.log"],
            ["--csv"],
            ["--from", "2026-03-01T24:00", "Tessivane.log"],
            ["--from", "2026-03-01T10:00:01", "--to", "2026-03-01T10:00", "Tessivane.log"],
            ["--device", "bench", "Tessivane.log"],
            ["--openmetrics", "x.om", "-o", "p.html", "readings.csv"],
            ["--openmetrics", "x.om", "readings.csv"],  # a name that says no device
            ["--openmetrics", "x.om", "--device", "a", "--label", "__name__=x", "readings.csv"],
            ["--openmetrics", "x.om", "--device", "a", "--label", "job", "readings.csv"],
            ["--openmetrics", "x.om", "--device", "a", "--label", "channel=1", "readings.csv"],
        ]
        for args in cases:
            with self.subTest(args=args):
                code, out, err = report(args, self.dir)
                self.assertEqual(code, 2, err)
                self.assertEqual(len(err.splitlines()), 1, err)
                self.assertTrue(err.startswith("tessivane-report: "), err)
                self.assertEqual(out, "")

    def test_a_missing_input_is_a_file_error(self):
        code, _, err = report(["missing.log"], self.dir)
        self.assertEqual(code, 1)
        self.assertEqual(err, "tessivane-report: cannot open missing.log: No such file or directory\n")

    def test_help_and_version(self):
        code, out, _ = report(["--help"], self.dir)
        self.assertEqual(code, 0)
        self.assertTrue(out.split("\n")[1].startswith("Usage: tessivane-report "), out)
        self.assertNotIn(os.path.dirname(REPORT), out)
        with open(os.path.join(ROOT, "CMakeLists.txt")) as cmake:
            version = re.search(r"project\(Tessivane VERSION (\S+)", cmake.read())[1]
        self.assertEqual(report(["--version"], self.dir)[:2], (0, "tessivane-report %s\n" % version))

    def test_a_readings_file_of_many_channels_gives_a_small_page(self):
        with open(self.path("hostile.csv"), "w", newline="") as hostile:
            hostile.write(make_log.READINGS_HEADER)
            for channel in range(100000):
                hostile.write('2026-03-01T10:%02d:%02d.000+01:00,%d,"      1",1\r\n'
                              % (channel // 60 % 60, channel % 60, channel))
        code, out, err = report(["--readings", "hostile.csv", "Tessivane.log", "-o", "p.html"], self.dir)
        self.assertEqual(code, 0, err)
        self.assertIn("100 readings rows from 1 file", out)  # channels 0 to 99
        self.assertIn("99901 lines not understood", out)
        self.assertLess(os.path.getsize(self.path("p.html")), 4000000)


class OpenMetricsCommandTest(unittest.TestCase):
    """--openmetrics: the endpoint's gauge for each reading, at its time, the
    value the float's shortest decimal over 100; what is left out is said."""

    def test_samples_of_a_rotated_readings_file(self):
        with tempfile.TemporaryDirectory(prefix="report-openmetrics-") as work:
            rows = [
                '2026-03-01T10:00:00.250+01:00,7,"  86.29",86.29',
                '2026-03-01T10:00:00.500+01:00,30,"    100",100',
                '2026-03-01T10:00:01.000+01:00,7,"   0.05",0.05',
                '2026-03-01T10:00:01.000+01:00,7,"   0.06",0.06',   # read with the one before
                '2026-03-01T10:00:01.500+01:00,7,"   junk",',      # no number
                '2026-03-01T10:00:02.000+01:00,31,"      5",5',     # a channel the endpoint does not serve
                '2026-03-01T09:59:59.000+01:00,7,"      1",1',     # the clock set back
                '2026-03-02T10:00:00.000+01:00,7,"      2",2',     # outside --to
            ]
            text = (make_log.READINGS_HEADER + "\r\n".join(rows) + "\r\n").encode()
            with open(os.path.join(work, "dev-ttyUSB0.csv.2.gz"), "wb") as out:
                out.write(gzip.compress(text))
            code, out, err = report(["--openmetrics", "gap.om", "--to", "2026-03-01", "--label", "job=tessivane",
                                     "dev-ttyUSB0.csv.2.gz"], work)
            self.assertEqual(code, 0, err)
            self.assertEqual(out, "gap.om: 3 samples from 1 file, 0 lines not understood\n")
            self.assertEqual(err.splitlines(), [
                "tessivane-report: 1 row left out: outside --from and --to",
                "tessivane-report: 1 row left out: its value text holds no number (the endpoint serves none)",
                "tessivane-report: 1 row left out: a channel the endpoint does not serve",
                "tessivane-report: 1 row left out: at the same time as the one before of its channel "
                "(records read together)",
                "tessivane-report: 1 row left out: before the one before of its channel (a clock set back)"])
            prefix = 'tessivane_channel_utilization_ratio{job="tessivane",device="ttyUSB0",channel='
            self.assertEqual(read(os.path.join(work, "gap.om")).decode(), (
                "# HELP tessivane_channel_utilization_ratio the channel's latest value as the device sent it, "
                "divided by 100\n"
                "# TYPE tessivane_channel_utilization_ratio gauge\n"
                + prefix + '"7"} 0.8629 1772355600.250\n'
                + prefix + '"30"} 1 1772355600.500\n'
                + prefix + '"7"} 5e-04 1772355601.000\n'
                "# EOF\n"))
            # Written again over itself; not over a file it did not write.
            self.assertEqual(report(["--openmetrics", "gap.om", "--device", "a", "dev-ttyUSB0.csv.2.gz"], work)[0], 0)
            code, _, err = report(["--openmetrics", "dev-ttyUSB0.csv.2.gz", "--device", "a", "gap.om"], work)
            self.assertEqual(code, 2, err)


LOGROTATE_CONFIG = """{folder}/*.log {folder}/*.csv {{
    rotate 31
    compress
    delaycompress
    missingok
    notifempty
}}
"""


class RotatedFilesTest(unittest.TestCase):
    """The files a forced run of the real logrotate made, compressed as the
    package's rotation does (all but the newest generation), read by their
    content whatever their names."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="report-rotated-")
        self.addCleanup(folder.cleanup)
        self.dir = folder.name
        self.logs, self.readings = [], []
        config = os.path.join(self.dir, "logrotate.conf")
        with open(config, "w") as out:
            out.write(LOGROTATE_CONFIG.format(folder=self.dir))
        # Three generations: rotated twice, the oldest then compressed.
        for generation in range(3):
            log = os.path.join(self.dir, "generation-%d.log" % generation)
            make_log.generate_log(log, 2, 1500, seed=generation, start=datetime.date(2026, 3, 1 + 2 * generation))
            self.logs.insert(0, read(log))
            os.rename(log, os.path.join(self.dir, "dev-ttyUSB0.log"))
            readings = os.path.join(self.dir, "dev-ttyUSB0.csv")
            make_log.generate_readings(readings, datetime.datetime(2026, 3, 1 + 2 * generation, 10), 200, (0, 0))
            self.readings.insert(0, read(readings))
            if generation < 2:
                run_bounded(["logrotate", "--force", "--state", os.path.join(self.dir, "state"), config],
                            30, check=True)

    def test_every_generation_is_read(self):
        names = sorted(os.listdir(self.dir))
        self.assertIn("dev-ttyUSB0.log.2.gz", names)
        self.assertIn("dev-ttyUSB0.csv.2.gz", names)
        with open(os.path.join(self.dir, "dev-ttyUSB0.log.2.gz"), "rb") as oldest:
            self.assertEqual(gzip.decompress(oldest.read()), self.logs[2])
        args = ["--readings", "dev-ttyUSB0.csv.2.gz", "--readings", "dev-ttyUSB0.csv.1",
                "--readings", "dev-ttyUSB0.csv", "dev-ttyUSB0.log.2.gz", "dev-ttyUSB0.log.1",
                "dev-ttyUSB0.log", "--csv", "all.csv", "-o", "p.html"]
        code, out, err = report(args, self.dir)
        self.assertEqual(code, 0, err)
        self.assertEqual(err, "")
        self.assertIn("9000 log lines from 3 files, 1800 readings rows from 3 files, 0 lines not understood", out)
        with open(self.path("all-logs"), "wb") as joined:
            joined.write(self.logs[2] + self.logs[1] + self.logs[0])
        self.assertEqual(read(self.path("all.csv")), expected_csv(self.path("all-logs")))
        # Through a pipe, and under a name that says nothing of gzip.
        os.rename(self.path("dev-ttyUSB0.log.2.gz"), self.path("old.log"))
        with open(self.path("old.log"), "rb") as piped:
            code, out, err = report(["/dev/stdin", "-o", "p.html"], self.dir, stdin=piped)
        self.assertEqual(code, 0, err)
        self.assertIn("3000 log lines from 1 file, 0 readings rows from 0 files, 0 lines not understood", out)

    def test_gzip_of_something_else_or_cut_short_is_said(self):
        with open(self.path("notes.gz"), "wb") as notes:
            notes.write(gzip.compress(b"a note\nnot a log\n"))
        with open(self.path("dev-ttyUSB0.log.2.gz"), "rb") as whole, open(self.path("cut.log.gz"), "wb") as cut:
            cut.write(whole.read()[:2000])
        cases = [
            (["notes.gz"], "tessivane-report: notes.gz is neither a log, a readings file nor gzip of one"),
            (["cut.log.gz"], "tessivane-report: cannot read cut.log.gz: its gzip data ends early"),
        ]
        for args, said in cases:
            with self.subTest(args=args):
                code, _, err = report(args + ["-o", "p.html"], self.dir)
                self.assertEqual(code, 1, err)
                self.assertIn(said, err)

    def path(self, name):
        return os.path.join(self.dir, name)


if __name__ == "__main__":
    unittest.main()
