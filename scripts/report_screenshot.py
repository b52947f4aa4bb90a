"""Makes docs/report.png: a report of a generated week of logging and an hour
of readings, rendered by headless Chromium, in the given work folder.

    python3 -m scripts.report_screenshot WORK"""

import datetime
import os
import sys

from tests.report import headless_chromium
from tests.support import make_log
from tests.support.processes import run_bounded
from tests.support.programs import REPORT, ROOT


def main(work):
    make_log.generate_log(os.path.join(work, "Tessivane.log"), 7, 6000, junk=(120, 9000))
    make_log.generate_readings(os.path.join(work, "readings.csv"),
                               datetime.datetime(2026, 3, 3, 9), 3600, (1500, 1900))
    status, _, error = run_bounded([REPORT, "Tessivane.log", "--readings", "readings.csv",
                                    "-o", "report.html"], 60, cwd=work)
    if status != 0:
        sys.exit(f"tessivane-report failed ({status}): {error}")
    headless_chromium.screenshot(os.path.join(work, "report.html"),
                                 os.path.join(ROOT, "docs", "report.png"), width=1000, height=3300)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
