"""What publishing to MQTT costs tessivane-log at the line's rate (the
simulator at 9600 baud, about 56.5 records a second): processor use with
--mqtt (and --mqtt-discovery), and with --metrics --mqtt, against the plain
logger, in interleaved rounds (plain, --mqtt, --metrics --mqtt, each a fresh
logger on a fresh device, the order turned each round so that no variant
always follows another); and the bytes it sends the broker a record (counted
by a forwarding proxy in front of a real mosquitto on a spare port of
127.0.0.1). Prints each round, then the medians, the spread (lowest to
highest), the ratio of the medians and the median of each round's own ratio
(a busy spell of the machine falls on one round's variants alike). Figures only, nothing fails on them;
goals: --mqtt at most 1.2x, --metrics --mqtt at most 1.3x.

    python3 -m bench.mqtt_benchmark [--seconds S] [--rounds R] [--logger PATH]

Needs the native build and Debian's mosquitto. About 100 s a round."""

import argparse
import os
import statistics
import tempfile
import time

from bench.logger_benchmark import WARM_UP_SECONDS, Reader, process_figures
from tests.support.local_server import LOCALHOST, spare_port
from tests.support.logger_harness import line_ends
from tests.support.mqtt_harness import Broker, StallingProxy
from tests.support.programs import DEVSIM, LOGGER
from tests.support.serial_line import Simulator

PLAIN, MQTT, BOTH = "plain", "--mqtt", "--metrics --mqtt"
GOALS = {MQTT: 1.2, BOTH: 1.3}


def window(logger, seconds, proxy, variant):
    """(share of a core, records, bytes to the broker) over seconds after
    the warm-up."""
    with tempfile.TemporaryDirectory(prefix="tessivane-mqtt-bench-") as folder:
        link = os.path.join(folder, "ttyBENCH")
        readings = os.path.join(folder, "r.csv")
        with Simulator(DEVSIM, ["--generate", "0", "--pace", "line", "--link", link,
                                "--wait-open"]):
            command = [logger, "--port", link, "--readings", readings, "--device", "bench"]
            if variant != PLAIN:
                command += ["--mqtt", f"mqtt://{LOCALHOST}:{proxy.port}", "--mqtt-discovery"]
            if variant == BOTH:
                command += ["--metrics", f"{LOCALHOST}:{spare_port()}"]
            with Reader(command, False, folder) as reader:
                time.sleep(WARM_UP_SECONDS)
                cpu, rows = process_figures(reader.pid)[0], line_ends(readings)
                sent = proxy.bytes_to_broker
                start = time.monotonic()
                time.sleep(seconds)
                cpu = (process_figures(reader.pid)[0] - cpu) / (time.monotonic() - start)
                records = line_ends(readings) - rows
                return cpu, records, proxy.bytes_to_broker - sent


def spread(values):
    return f"{min(values):.3%}–{max(values):.3%}"


def main(proxy):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seconds", type=float, default=30.0)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--logger", default=LOGGER, help="the tessivane-log to measure")
    args = parser.parse_args()
    variants = [PLAIN, MQTT, BOTH]
    cpu = {variant: [] for variant in variants}
    per_record = {variant: [] for variant in variants}
    print(f"{args.rounds} rounds of {args.seconds:.0f} s each variant; load average "
          f"{open('/proc/loadavg').read().split()[0]}", flush=True)
    for round_number in range(args.rounds):
        order = variants[round_number % 3:] + variants[:round_number % 3]
        figures = []
        for variant in order:
            share, records, sent = window(args.logger, args.seconds, proxy, variant)
            cpu[variant].append(share)
            per_record[variant].append(sent / max(records, 1))
            figures.append(f"{variant} {share:.3%} ({records} records, {sent} bytes)")
        print(f"round {round_number + 1}: " + ", ".join(figures), flush=True)
    plain = statistics.median(cpu[PLAIN])
    print("\n| variant | median share of a core | spread | ÷ plain (medians) "
          "| ÷ plain (each round's, median and spread) | goal | bytes to the broker a record |")
    print("|---|---|---|---|---|---|---|")
    for variant in variants:
        median = statistics.median(cpu[variant])
        ratios = [on / off for on, off in zip(cpu[variant], cpu[PLAIN])]
        goal = f"≤ {GOALS[variant]} ×" if variant in GOALS else "—"
        sent = f"{statistics.median(per_record[variant]):.0f}" if variant != PLAIN else "—"
        print(f"| {variant} | {median:.3%} | {spread(cpu[variant])} | {median / plain:.2f} × "
              f"| {statistics.median(ratios):.2f} × ({min(ratios):.2f}–{max(ratios):.2f}) "
              f"| {goal} | {sent} |")
    print(f"\nload average after: {open('/proc/loadavg').read().split()[0]}")


if __name__ == "__main__":
    with Broker() as broker, StallingProxy(broker.port) as proxy:
        main(proxy)
