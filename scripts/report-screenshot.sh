#!/bin/sh
# Makes docs/report.png: a report of a generated week of logging and an hour
# of readings, rendered by headless Chromium. Needs the host build.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work="$root/build/report-screenshot"
mkdir -p "$work"
cd "$root/tests/report"
python3 - "$work" "$root" <<'PY'
import datetime, subprocess, sys
import headless_chromium, make_log
work, root = sys.argv[1], sys.argv[2]
make_log.generate_log(work + "/Tessivane.log", 7, 6000, junk=(120, 9000))
make_log.generate_readings(work + "/readings.csv", datetime.datetime(2026, 3, 3, 9), 3600, (1500, 1900))
subprocess.run([root + "/build/native/report/tessivane-report", "Tessivane.log", "--readings", "readings.csv",
                "-o", "report.html"], check=True, timeout=60, cwd=work)
headless_chromium.screenshot(work + "/report.html", root + "/docs/report.png", width=1000, height=3300)
PY
echo "wrote docs/report.png"
