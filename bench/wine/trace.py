"""Counts the Wine server requests a monitor makes a record at the line's
rate, by request, from the server's own trace (`wineserver -f -d2`): where
a record's cost under Wine goes. Not a test; prints a table.

    python3 -m bench.wine.trace --monitor EXE [--seconds S]"""

import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile
import time

from bench.wine import probes
from tests.support.processes import stop_process
from tests.support.serial_line import Simulator
from tests.support.wine import PORT_KEY, Monitor, VirtualDisplay, WinePrefix

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
REQUEST = re.compile(rb"^[0-9a-f]{4}: (\w+)\(")
SHOWN = 15


def arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--monitor", required=True)
    parser.add_argument("--simulator",
                        default=os.path.join(ROOT, "build", "native", "tools", "devsim",
                                             "tessivane-devsim"))
    parser.add_argument("--seconds", type=float, default=10.0,
                        help="how long to count, inside the stream")
    return parser.parse_args()


def requests_in(path, start, end):
    """Requests by name between two offsets of the server's trace."""
    with open(path, "rb") as file:
        file.seek(start)
        text = file.read(end - start)
    return collections.Counter(match.group(1).decode() for match in
                               map(REQUEST.match, text.splitlines()) if match)


def main():
    args = arguments()
    records = int((args.seconds + 5) * probes.LINE_RECORDS_PER_SECOND)
    with VirtualDisplay() as display, WinePrefix(display=display.name) as prefix, \
            tempfile.TemporaryDirectory(prefix="tessivane-trace-") as workdir:
        script, log = os.path.join(workdir, "line.script"), os.path.join(workdir, "server.log")
        probes.write_script(script, records)
        with Simulator(args.simulator, ["--wait-open", "--script", script,
                                        "--pace", "line"]) as device:
            prefix.map_com(1, device.tty)
            prefix.set_user_dword(PORT_KEY, "port", 0)
            prefix.kill()
            with open(log, "wb") as trace:
                server = subprocess.Popen(["wineserver", "-f", "-d2"], env=prefix.env,
                                          stderr=trace, start_new_session=True)
            try:
                with Monitor(prefix, args.monitor, workdir, restart_prefix=False) as mon:
                    mon.wait_port_open(device.tty)
                    time.sleep(probes.RECORD_START_DELAY_MS / 1000 + 1)
                    start = os.path.getsize(log)
                    time.sleep(args.seconds)
                    counts = requests_in(log, start, os.path.getsize(log))
            finally:
                # Killing the traced server alone would leave the prefix's
                # services running; it ends them when asked to.
                prefix.kill()
                stop_process(server)
    per_record = args.seconds * probes.LINE_RECORDS_PER_SECOND
    print(f"{sum(counts.values()) / per_record:.1f} server requests a record "
          f"({args.monitor}):")
    for name, count in counts.most_common(SHOWN):
        print(f"  {count / per_record:6.2f}  {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
