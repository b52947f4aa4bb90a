"""What publishing to MQTT costs tessivane-log at the line's rate (the
simulator at 9600 baud, about 56.5 records a second): processor use with
--mqtt (and --mqtt-discovery), and with --metrics --mqtt, against the plain
logger. Each round runs all the variants at the same time, each a fresh
logger on a device of its own, started in an order turned each round, so
that a busy spell of the machine falls on every variant alike; with
--compare, another build's variants run in the same rounds. Also the bytes
each sends the broker a record, counted by a forwarding proxy of its own in
front of one real mosquitto on a spare port of 127.0.0.1. Prints each round
with the load, then per variant the median and spread (lowest to highest),
the ratio of the medians and the median and spread of each round's own
ratio to the plain logger of its build. Figures only, nothing fails on them;
goals: --mqtt at most 1.2x, --metrics --mqtt at most 1.3x.

    python3 -m bench.mqtt_benchmark [--seconds S] [--rounds R] [--logger PATH]
                                    [--compare PATH]

Needs the native build and Debian's mosquitto. About 40 s a round."""

import argparse
import contextlib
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
VARIANTS = [PLAIN, MQTT, BOTH]


class Instance:
    """One variant of one build: a fresh simulated device, a proxy of its own
    in front of the broker (for the MQTT variants) and the logger, each
    stopped in __exit__, also when starting failed half way."""

    def __init__(self, key, logger, device, broker_port):
        self.key, self.variant, self._device = key, key[1], device
        self._logger, self._broker_port = logger, broker_port
        self._stack = contextlib.ExitStack()
        self._proxy = self._reader = None

    def __enter__(self):
        with self._stack as stack:
            folder = stack.enter_context(tempfile.TemporaryDirectory(
                prefix="tessivane-mqtt-bench-"))
            link = os.path.join(folder, "ttyBENCH")
            self.readings = os.path.join(folder, "r.csv")
            stack.enter_context(Simulator(DEVSIM, ["--generate", "0", "--pace", "line",
                                                   "--link", link, "--wait-open"]))
            command = [self._logger, "--port", link, "--readings", self.readings,
                       "--device", self._device]
            if self.variant != PLAIN:
                self._proxy = stack.enter_context(StallingProxy(self._broker_port))
                command += ["--mqtt", f"mqtt://{LOCALHOST}:{self._proxy.port}",
                            "--mqtt-discovery"]
            if self.variant == BOTH:
                command += ["--metrics", f"{LOCALHOST}:{spare_port()}"]
            self._reader = stack.enter_context(Reader(command, False, folder))
            self._stack = stack.pop_all()
        return self

    def figures(self):
        """(processor seconds, records, bytes to the broker, when) now."""
        sent = self._proxy.bytes_to_broker if self._proxy else 0
        return (process_figures(self._reader.pid)[0], line_ends(self.readings), sent,
                time.monotonic())

    def __exit__(self, *exc):
        self._stack.close()


def run_round(instances, seconds):
    """{(build, variant): [(share of a core, records, bytes to the broker)]
    of each copy} over seconds after the warm-up, all running at once."""
    with contextlib.ExitStack() as stack:
        running = [stack.enter_context(instance) for instance in instances]
        time.sleep(WARM_UP_SECONDS)
        before = [instance.figures() for instance in running]
        time.sleep(seconds)
        after = [instance.figures() for instance in running]
    result = {}
    for instance, (cpu0, rows0, sent0, t0), (cpu1, rows1, sent1, t1) in zip(running, before,
                                                                             after):
        result.setdefault(instance.key, []).append(((cpu1 - cpu0) / (t1 - t0), rows1 - rows0,
                                                    sent1 - sent0))
    return result


def spread(values, form="{:.3%}"):
    return f"{form.format(min(values))}–{form.format(max(values))}"


def load():
    return f"{os.getloadavg()[0]:.2f}"


def main(broker):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seconds", type=float, default=30.0)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--logger", default=LOGGER, help="the tessivane-log to measure")
    parser.add_argument("--compare", help="another tessivane-log, measured in the same rounds")
    parser.add_argument("--copies", type=int, default=3,
                        help="loggers of each variant in a round, their mean taken")
    args = parser.parse_args()
    builds = {"this": args.logger}
    if args.compare:
        builds["compared"] = args.compare
    keys = [(build, variant) for build in builds for variant in VARIANTS]
    # The copies of a round's variants interleaved: A B C A B C ...
    started = [(key, copy) for copy in range(args.copies) for key in keys]
    cpu = {key: [] for key in keys}
    per_record = {key: [] for key in keys}
    loads = []
    print(f"{args.rounds} rounds of {args.seconds:.0f} s, {len(started)} loggers at once "
          f"({args.copies} of each variant); load average {load()}", flush=True)
    for round_number in range(args.rounds):
        turn = round_number % len(keys)
        order = started[turn:] + started[:turn]
        # Names of one length, so that each sends the same bytes; each its
        # own client id too, or they would knock each other off the broker.
        figures = run_round([Instance(key, builds[key[0]], f"bench{started.index((key, copy)):02d}",
                                      broker.port) for key, copy in order], args.seconds)
        loads.append(load())
        means = {}
        for key, copies in figures.items():
            means[key] = (statistics.mean(copy[0] for copy in copies),
                          sum(copy[1] for copy in copies), sum(copy[2] for copy in copies))
            cpu[key].append(means[key][0])
            per_record[key].append(means[key][2] / max(means[key][1], 1))
        print(f"round {round_number + 1} (load {loads[-1]}): " + ", ".join(
            f"{' '.join(key) if args.compare else key[1]} {means[key][0]:.3%} "
            f"({means[key][1]} records, {means[key][2]} bytes)"
            for key in keys[turn:] + keys[:turn]), flush=True)
    print("\n| build | variant | median share of a core (spread) | ÷ plain (medians) "
          "| ÷ plain (each round's: median, spread) | goal | bytes to the broker a record |")
    print("|---|---|---|---|---|---|---|")
    for build, variant in keys:
        shares, plain = cpu[(build, variant)], cpu[(build, PLAIN)]
        median = statistics.median(shares)
        ratios = [on / off for on, off in zip(shares, plain)]
        goal = f"≤ {GOALS[variant]} ×" if variant in GOALS else "—"
        sent = (f"{statistics.median(per_record[(build, variant)]):.0f}" if variant != PLAIN
                else "—")
        print(f"| {build} | {variant} | {median:.3%} ({spread(shares)}) "
              f"| {median / statistics.median(plain):.2f} × "
              f"| {statistics.median(ratios):.2f} × ({spread(ratios, '{:.2f}')}) "
              f"| {goal} | {sent} |")
    print(f"\nload average at the end of each round: {', '.join(loads)}")


if __name__ == "__main__":
    with Broker() as broker:
        main(broker)
