"""A gap filled from the readings file, against the real tools: Debian's
Prometheus scrapes tessivane-log, is stopped for a minute while the logger
reads on (a server that was away), and started again; tessivane-report
--openmetrics turns the gap's readings into OpenMetrics, Debian's promtool
makes blocks of them, and the blocks are moved into the server's data folder.
Then the gap holds the readings' values at their times, as the readings file
has them, in the same series as the live samples, and the live samples before
and after it are as they were.

The gap is a minute rather than the ten a site would miss (those by hand,
see GAP_SECONDS): enough for about a hundred readings a channel, short
enough for the test command. A site
fills a gap that is older than the server's head block (its last two to
three hours), or the server drops the newer samples of its write-ahead log
at its next start; the server here makes blocks of 20 s instead of two hours
(its flags for testing), and the gap is filled once it is out of the head."""

import contextlib
import csv
import datetime
import decimal
import os
import shutil
import re
import time
import unittest
import urllib.request

from tests.support import programs
from tests.support.local_server import spare_port
from tests.support.logger_harness import Logger, TemporaryFolder
from tests.support.processes import run_bounded
from tests.support.programs import DEVSIM
from tests.support.prometheus_server import PrometheusServer
from tests.support.serial_line import Simulator
from tests.support.waits import wait_until

REPORT = programs.REPORT
PROMTOOL = os.environ.get("TESSIVANE_PROMTOOL", "/usr/bin/promtool")
METRIC = "tessivane_channel_utilization_ratio"
DEVICE = "bench-a"
# A site's ten minutes: TESSIVANE_BACKFILL_GAP_SECONDS=600, run by hand.
GAP_SECONDS = int(os.environ.get("TESSIVANE_BACKFILL_GAP_SECONDS", "60"))
LIVE_SECONDS = 8
# Labels the scrape adds: the server's job, the target and the labels of its
# configuration (see PrometheusServer).
SCRAPE_LABELS = ("job=tessivane", "site=test", "host=here")
BLOCK_FLAGS = ("--storage.tsdb.min-block-duration=20s", "--storage.tsdb.max-block-duration=20s")


def head_min_time(server):
    """The oldest time (ms) in the server's head block, from its own metrics."""
    with urllib.request.urlopen(f"http://127.0.0.1:{server.port}/metrics", timeout=10) as answer:
        text = answer.read().decode()
    return float(re.search(r"^prometheus_tsdb_head_min_time (\S+)$", text, re.M)[1])


def samples(server, at):
    """Every stored sample of the device's channels in the hour before at:
    {channel: [(milliseconds, value text)]}."""
    result = server.query(f'{METRIC}{{device="{DEVICE}"}}[1h]', at=at)
    return {series["metric"]["channel"]: [(round(float(t) * 1000), v) for t, v in series["values"]]
            for series in result}


def longest_gap(points):
    """The two sample times (ms) with the longest time between them."""
    pairs = zip(points, points[1:])
    return max(((a[0], b[0]) for a, b in pairs), key=lambda pair: pair[1] - pair[0])


def csv_values(path, first, last):
    """The readings file's rows with a value from first to last (ms):
    {channel: [(milliseconds, value / 100 as a float)]}."""
    rows = {}
    with open(path, newline="", encoding="utf-8") as readings:
        for row in csv.DictReader(readings):
            when = datetime.datetime.fromisoformat(row["time"])
            milliseconds = round(when.timestamp() * 1000)
            if first <= milliseconds <= last and row["value"]:
                value = float(decimal.Decimal(row["value"]) / 100)
                rows.setdefault(row["channel"], []).append((milliseconds, value))
    return rows


def utc_second(milliseconds):
    return datetime.datetime.fromtimestamp(milliseconds // 1000, datetime.timezone.utc).strftime(
        "%Y-%m-%dT%H:%M:%S")


class BackfillTest(unittest.TestCase):
    def test_a_gap_filled_from_the_readings_file(self):
        with contextlib.ExitStack() as stack:
            folder = stack.enter_context(TemporaryFolder())
            link = os.path.join(folder, DEVICE)
            port = spare_port()
            target = f"127.0.0.1:{port}"
            server = stack.enter_context(PrometheusServer([target], flags=BLOCK_FLAGS))
            simulator = stack.enter_context(Simulator(
                DEVSIM, ["--link", link, "--generate", "0", "--seed", "3"]))
            # In UTC, so that the readings' local time is the one --from and --to are given in.
            logger = stack.enter_context(Logger(
                ["--port", link, "--device", DEVICE, "--metrics", target, "--no-log",
                 "--readings", "readings.csv"], folder, env=dict(os.environ, TZ="UTC")))
            logger.wait_holds(simulator.tty, 15)
            server.wait_for(f'count({METRIC}{{device="{DEVICE}"}})', lambda r: r and r[0]["value"][1] == "30",
                            30, "every channel scraped")
            time.sleep(LIVE_SECONDS)
            server.stop()
            time.sleep(GAP_SECONDS)
            server.start()
            started = time.time()
            server.wait_for(f'count_over_time({METRIC}{{device="{DEVICE}",channel="1"}}[{LIVE_SECONDS}s])',
                            lambda r: r and float(r[0]["value"][1]) >= LIVE_SECONDS - 2,
                            LIVE_SECONDS + 30, "scrapes after the gap")
            at = time.time()
            live = samples(server, at)
            last_live, first_after = longest_gap(live["1"])
            wait_until(lambda: head_min_time(server) > last_live, 60, "the gap out of the head")
            server.stop()
            self.assertGreater((first_after - last_live) / 1000, GAP_SECONDS - 5)
            self.assertLess(first_after / 1000, started + 15)

            # The seconds strictly between the last sample before the gap and the first after it.
            from_second, to_second = last_live // 1000 + 1, first_after // 1000 - 1
            readings = os.path.join(folder, "readings-copy.csv")
            shutil.copy(os.path.join(folder, "readings.csv"), readings)
            out = os.path.join(folder, "gap.om")
            labels = [arg for label in SCRAPE_LABELS + (f"instance={target}",) for arg in ("--label", label)]
            status, _, error = run_bounded(
                [REPORT, "--openmetrics", out, "--device", DEVICE, "--from", utc_second(from_second * 1000),
                 "--to", utc_second(to_second * 1000), *labels, readings], 60)
            self.assertEqual(status, 0, error)
            blocks = os.path.join(folder, "blocks")
            status, out_text, error = run_bounded(
                [PROMTOOL, "tsdb", "create-blocks-from", "openmetrics", out, blocks], 120)
            self.assertEqual(status, 0, out_text + error)
            data = os.path.join(server.folder, "data")
            for block in os.listdir(blocks):
                shutil.move(os.path.join(blocks, block), os.path.join(data, block))
            server.start()
            filled = samples(server, at)

            expected = csv_values(readings, from_second * 1000, to_second * 1000 + 999)
            shown = [(t, v) for t, v in filled["7"] if last_live - 3000 < t < last_live + 4000]
            print("\nchannel 7 around the gap's start: time, readings file's value / 100, Prometheus")
            csv_at = dict(expected["7"])
            for t, v in shown:
                print("  %s  %-20s %s%s" % (utc_second(t) + ".%03d" % (t % 1000), csv_at.get(t, "-"), v,
                                            "" if t in csv_at else "  (scraped)"))
            self.assertEqual(sorted(filled), sorted(live))
            self.assertEqual(len(filled), 30)
            for channel, points in filled.items():
                with self.subTest(channel=channel):
                    before = [p for p in live[channel] if p[0] <= last_live]
                    after = [p for p in live[channel] if p[0] >= first_after]
                    self.assertEqual([p for p in points if p[0] <= last_live], before)
                    self.assertEqual([p for p in points if p[0] >= first_after], after)
                    gap = [(t, float(v)) for t, v in points if last_live < t < first_after]
                    self.assertEqual(gap, expected[channel])
                    self.assertGreater(len(gap), GAP_SECONDS)  # about two readings a second


if __name__ == "__main__":
    unittest.main()
