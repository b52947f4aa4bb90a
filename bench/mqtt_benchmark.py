"""What publishing to MQTT costs tessivane-log at the line's rate (the
simulator at 9600 baud, about 56.5 records a second): processor use with
--mqtt against without, in the same run, interleaved off, on, off, on, each
a fresh logger on a fresh device; and the bytes it sends the broker per
record (counted by a forwarding proxy in front of a real mosquitto on a spare
port of 127.0.0.1). Figures only, nothing fails on them; goal: at most 1.2x.

    python3 -m bench.mqtt_benchmark [--seconds S] [--rounds R]

Needs the native build and Debian's mosquitto. About 25 s a round."""

import argparse
import os
import statistics
import tempfile
import time

from bench.logger_benchmark import DEVSIM, LOGGER, WARM_UP_SECONDS, Reader, process_figures
from tests.logger.logger_harness import harness, line_ends
from tests.logger.mqtt_harness import LOCALHOST, Broker, StallingProxy


def window(seconds, proxy, mqtt):
    """(share of a core, records, bytes to the broker) over seconds after
    the warm-up, with MQTT through the proxy or without."""
    with tempfile.TemporaryDirectory(prefix="tessivane-mqtt-bench-") as folder:
        link = os.path.join(folder, "ttyBENCH")
        readings = os.path.join(folder, "r.csv")
        with harness.Simulator(DEVSIM, ["--generate", "0", "--pace", "line", "--link", link,
                                        "--wait-open"]):
            command = [LOGGER, "--port", link, "--readings", readings, "--device", "bench"]
            if mqtt:
                command += ["--mqtt", f"mqtt://{LOCALHOST}:{proxy.port}", "--mqtt-discovery"]
            with Reader(command, False, folder) as reader:
                time.sleep(WARM_UP_SECONDS)
                cpu, rows = process_figures(reader.pid)[0], line_ends(readings)
                sent = proxy.bytes_to_broker
                start = time.monotonic()
                time.sleep(seconds)
                cpu = (process_figures(reader.pid)[0] - cpu) / (time.monotonic() - start)
                records = line_ends(readings) - rows
                return cpu, records, proxy.bytes_to_broker - sent


def main(proxy):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    off, on, per_record = [], [], []
    for round_number in range(1, args.rounds + 1):
        cpu_off, records_off, _ = window(args.seconds, proxy, mqtt=False)
        cpu_on, records_on, sent = window(args.seconds, proxy, mqtt=True)
        off.append(cpu_off)
        on.append(cpu_on)
        per_record.append(sent / max(records_on, 1))
        print(f"round {round_number}: off {cpu_off:.3%} of a core ({records_off} records), "
              f"on {cpu_on:.3%} ({records_on} records, {sent} bytes to the broker)")
    ratio = statistics.median(on) / statistics.median(off)
    print(f"median: off {statistics.median(off):.3%}, on {statistics.median(on):.3%} of a core: "
          f"{ratio:.2f}x (goal at most 1.2x); {statistics.median(per_record):.0f} bytes sent "
          "to the broker a record")


if __name__ == "__main__":
    with Broker() as broker, StallingProxy(broker.port) as proxy:
        main(proxy)
