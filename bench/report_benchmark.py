"""Figures for tessivane-report on a generated year of logging (no pass/fail):
lines a second and peak memory beside `wc -l` on the same file, memory on the
same year logged twice over (twice the lines over the same days: memory
should not grow with the lines), and the page's size.

    python3 -m bench.report_benchmark"""
import os
import subprocess
import time

from tests.report import make_log

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

RUNS = 5


def measure(command):
    """Best wall time of RUNS runs and the largest peak resident set (KiB)."""
    best, peak = None, 0
    for _ in range(RUNS):
        started = time.perf_counter()
        # GNU time reports the command's own peak; a child of this process
        # would count the interpreter's memory from before its exec.
        done = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, check=True, timeout=120)
        elapsed = time.perf_counter() - started
        best = elapsed if best is None else min(best, elapsed)
        peak = max(peak, int(done.stderr.split()[-1]))
    return best, peak


def main():
    build = os.path.join(ROOT, "build")
    report = os.path.join(build, "native", "report", "tessivane-report")
    work = os.path.join(build, "report-bench")
    os.makedirs(work, exist_ok=True)
    year, twice = os.path.join(work, "year.log"), os.path.join(work, "year-twice.log")
    if not os.path.exists(year):
        make_log.generate_log(year, 365, 27400)
    if not os.path.exists(twice):
        with open(year, "rb") as once, open(twice, "wb") as out:
            data = once.read()
            out.write(data + data)
    lines = sum(1 for _ in open(year, "rb"))
    page = os.path.join(work, "year.html")
    wc_time, wc_memory = measure(["wc", "-l", year])
    report_time, report_memory = measure([report, year, "-o", page])
    twice_time, twice_memory = measure([report, twice, "-o", os.path.join(work, "year-twice.html")])
    print("tessivane-report on a generated year: %d lines, %.0f MB (best of %d runs; %d cores, load %.1f)"
          % (lines, os.path.getsize(year) / 1e6, RUNS, os.cpu_count(), os.getloadavg()[0]))
    print("  wc -l             %7.3f s  %6.1f M lines/s  peak %6d KiB" % (wc_time, lines / wc_time / 1e6, wc_memory))
    print("  tessivane-report  %7.3f s  %6.1f M lines/s  peak %6d KiB" % (report_time, lines / report_time / 1e6,
                                                                           report_memory))
    print("  speed against wc -l: %.2f (goal at least 0.33)" % (wc_time / report_time))
    print("  the year logged twice over: %7.3f s, peak %d KiB (%.2f of the year's)"
          % (twice_time, twice_memory, twice_memory / report_memory))
    print("  page: %d bytes" % os.path.getsize(page))


if __name__ == "__main__":
    main()
