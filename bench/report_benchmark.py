"""Figures for tessivane-report on a generated year of logging (no pass/fail):
lines a second and peak memory beside `wc -l` on the same file, memory on the
same year logged twice over (twice the lines over the same days: memory
should not grow with the lines), the page's size; the year gzip'd (as
rotation keeps it) beside `zcat | wc -l`; a day of one device's readings
(4.8 M rows) to OpenMetrics (--openmetrics) beside `wc -l`; the CSV export beside
`wc -l` and `cat` of the CSV it writes; and peak memory for hostile inputs (a
readings file of 100,000 channel numbers, a log spread over a century).
Runs are interleaved (A B A B), so that a change of load hits both alike.

    python3 -m bench.report_benchmark"""
import datetime
import os
import random
import subprocess
import time

from tests.support import make_log, programs

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

RUNS = 5


def run_once(command, stdout=subprocess.DEVNULL):
    """Wall time and peak resident set (KiB) of one run."""
    started = time.perf_counter()
    # GNU time reports the command's own peak; a child of this process
    # would count the interpreter's memory from before its exec.
    done = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, stdout=stdout,
                          stderr=subprocess.PIPE, check=True, timeout=300)
    elapsed = time.perf_counter() - started
    return elapsed, int(done.stderr.split()[-1])


def measure(commands):
    """Best wall time and largest peak of each command, run in turns."""
    best = [None] * len(commands)
    peak = [0] * len(commands)
    for _ in range(RUNS):
        for i, (command, stdout) in enumerate(commands):
            if callable(stdout):
                with stdout() as out:
                    elapsed, memory = run_once(command, out)
            else:
                elapsed, memory = run_once(command)
            best[i] = elapsed if best[i] is None else min(best[i], elapsed)
            peak[i] = max(peak[i], memory)
    return list(zip(best, peak))


def hostile_inputs(work):
    readings = os.path.join(work, "many-channels.csv")
    if not os.path.exists(readings):
        with open(readings, "w", newline="") as out:
            out.write(make_log.READINGS_HEADER)
            for channel in range(100000):
                out.write('2026-03-01T10:%02d:%02d.000+01:00,%d,"   1.00",1\r\n'
                          % (channel // 60 % 60, channel % 60, channel))
    century = os.path.join(work, "century.log")
    if not os.path.exists(century):
        rng = random.Random(3)
        with open(century, "wb") as out:
            lines = []
            for _ in range(4000000):
                lines.append("%02d %02d:%02d:%02d %02d/%02d/%02d\r\n" % (
                    rng.randrange(31), rng.randrange(24), rng.randrange(60), rng.randrange(60),
                    rng.randrange(1, 13), rng.randrange(1, 29), rng.randrange(100)))
            out.write("".join(lines).encode("ascii"))
    return readings, century


def main():
    build = os.path.join(ROOT, "build")
    report = programs.REPORT
    work = os.path.join(build, "report-bench")
    os.makedirs(work, exist_ok=True)
    year, twice = os.path.join(work, "year.log"), os.path.join(work, "year-twice.log")
    if not os.path.exists(year):
        make_log.generate_log(year, 365, 27400)
    if not os.path.exists(twice):
        with open(year, "rb") as once, open(twice, "wb") as out:
            data = once.read()
            out.write(data + data)
    packed = year + ".gz"
    if not os.path.exists(packed):
        with open(packed, "wb") as out:
            subprocess.run(["gzip", "-c", year], stdout=out, check=True, timeout=300)
    lines = sum(1 for _ in open(year, "rb"))
    page, csv, copy = (os.path.join(work, name) for name in ("year.html", "year.csv", "year-copy.csv"))
    subprocess.run([report, year, "-o", page, "--csv", csv], check=True, stdout=subprocess.DEVNULL, timeout=300)

    def to_copy():
        return open(copy, "wb")

    (wc, wc_memory), (page_time, page_memory), (twice_time, twice_memory) = measure([
        (["wc", "-l", year], None),
        ([report, year, "-o", page], None),
        ([report, twice, "-o", os.path.join(work, "year-twice.html")], None)])
    (csv_time, csv_memory), (wc_csv, _), (cat_csv, _) = measure([
        ([report, year, "-o", page, "--csv", csv], None),
        (["wc", "-l", csv], None),
        (["cat", csv], to_copy)])
    (zcat_time, _), (gzip_time, gzip_memory) = measure([
        (["sh", "-c", 'zcat "$0" | wc -l', packed], None),
        ([report, packed, "-o", page], None)])
    day = os.path.join(work, "day.csv")
    if not os.path.exists(day):
        make_log.generate_capture(day, datetime.datetime(2026, 3, 1), 86400)
    rows = sum(1 for _ in open(day, "rb")) - 1
    metrics = os.path.join(work, "day.om")
    (wc_day, _), (metrics_time, metrics_memory) = measure([
        (["wc", "-l", day], None),
        ([report, "--openmetrics", metrics, "--device", "bench", day], None)])
    readings, century = hostile_inputs(work)
    (_, readings_memory), (_, century_memory) = measure([
        ([report, year, "--readings", readings, "-o", os.path.join(work, "hostile.html")], None),
        ([report, century, "-o", os.path.join(work, "century.html")], None)])
    print("tessivane-report on a generated year: %d lines, %.0f MB (best of %d runs; %d cores, load %.1f)"
          % (lines, os.path.getsize(year) / 1e6, RUNS, os.cpu_count(), os.getloadavg()[0]))
    print("  wc -l             %7.3f s  %6.1f M lines/s  peak %6d KiB" % (wc, lines / wc / 1e6, wc_memory))
    print("  tessivane-report  %7.3f s  %6.1f M lines/s  peak %6d KiB" % (page_time, lines / page_time / 1e6,
                                                                           page_memory))
    print("  speed against wc -l: %.2f (goal at least 0.33)" % (wc / page_time))
    print("  the year logged twice over: %7.3f s, peak %d KiB (%.2f of the year's)"
          % (twice_time, twice_memory, twice_memory / page_memory))
    print("  page: %d bytes" % os.path.getsize(page))
    print("  gzip'd (%.0f MB): zcat | wc -l %7.3f s;  tessivane-report %7.3f s  peak %6d KiB;  against zcat | wc -l: %.2f"
          % (os.path.getsize(packed) / 1e6, zcat_time, gzip_time, gzip_memory, zcat_time / gzip_time))
    print("  --csv (%.0f MB)    %7.3f s  %6.1f M lines/s  peak %6d KiB"
          % (os.path.getsize(csv) / 1e6, csv_time, lines / csv_time / 1e6, csv_memory))
    print("  wc -l of the CSV  %7.3f s;  cat of it into a file %7.3f s;  --csv against cat: %.2f"
          % (wc_csv, cat_csv, cat_csv / csv_time))
    print("  --openmetrics of a day's readings (%d rows, %.0f MB; %.0f MB out): %.3f s  %.1f M rows/s  "
          "peak %d KiB;  wc -l %.3f s;  against wc -l: %.3f"
          % (rows, os.path.getsize(day) / 1e6, os.path.getsize(metrics) / 1e6, metrics_time,
             rows / metrics_time / 1e6, metrics_memory, wc_day, wc_day / metrics_time))
    print("  peak for a readings file of 100000 channel numbers (%.1f MB) beside the year: %d KiB"
          % (os.path.getsize(readings) / 1e6, readings_memory))
    print("  peak for a log of 4 M lines spread over a century: %d KiB" % century_memory)
    for path in (csv, copy, metrics):
        os.remove(path)


if __name__ == "__main__":
    main()
