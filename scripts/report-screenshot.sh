#!/bin/sh
# Makes docs/report.png: a report of a generated week of logging and an hour
# of readings, rendered by headless Chromium. Needs the host build.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work="$root/build/report-screenshot"
mkdir -p "$work"
cd "$root"
python3 -m scripts.report_screenshot "$work"
echo "wrote docs/report.png"
