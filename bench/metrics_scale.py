"""Figures for tessivane-log's metrics at scale, not a test: N instances
with --metrics, scraped every 5 s by one Debian Prometheus, beside N without,
started alternately (on, off, on, off, ...) so both halves share the
machine's load; each fed by its own simulator at the line's record rate
(--pace record).

Prints: processor use per instance with metrics on and off and their ratio,
the scrape duration's p99, resident memory per instance, and what one device
costs Prometheus (series, samples a second, bytes a scrape, head memory).

    python3 -m bench.metrics_scale [--instances N] [--seconds S] [--protected]

With --protected, the first half serves over TLS with a client certificate
and basic auth (--web-config) and the second half plain metrics, both
scraped: the ratio is then what the protection costs.

Needs the native build. About 2 minutes with the defaults."""

import argparse
import contextlib
import json
import os
import statistics
import sys
import time
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
from tests.support.programs import DEVSIM
from tests.support.logger_harness import Logger, TemporaryFolder
from tests.support.local_server import spare_port
from tests.support.prometheus_server import PrometheusServer, number
from tests.support.web_files import WebFiles
from tests.support.procfs import cpu_seconds, resident_kib
from tests.support.serial_line import Simulator
from tests.support.waits import HarnessError

SCRAPE_SECONDS = 5


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--instances", type=int, default=50, help="with metrics, and as many without")
    parser.add_argument("--seconds", type=float, default=60.0, help="the measured window")
    parser.add_argument("--protected", action="store_true",
                        help="TLS and basic auth against plain metrics, instead of none")
    args = parser.parse_args()
    with contextlib.ExitStack() as stack:
        folder = stack.enter_context(TemporaryFolder())
        ports = [spare_port() for _ in range(args.instances)]
        plain_ports = [spare_port() for _ in range(args.instances)] if args.protected else []
        if args.protected:
            files = WebFiles(folder)
            web = ["--web-config", files.web_config()]
            config = os.path.join(folder, "prometheus.yml")
            with open(config, "w") as file:
                file.write(f"global:\n  scrape_interval: {SCRAPE_SECONDS}s\nscrape_configs:\n"
                           + files.scrape_job("tessivane", [f"127.0.0.1:{p}" for p in ports])
                           + "  - job_name: plain\n    static_configs:\n      - targets: "
                           + json.dumps([f"127.0.0.1:{p}" for p in plain_ports]) + "\n")
            server = stack.enter_context(PrometheusServer(None, config=config))
        else:
            web = []
            server = stack.enter_context(
                PrometheusServer([f"127.0.0.1:{port}" for port in ports], SCRAPE_SECONDS))
        time.sleep(2 * SCRAPE_SECONDS)
        idle_rss = resident_kib(server.process.pid)
        on, off = [], []
        for index in range(2 * args.instances):
            device = stack.enter_context(Simulator(
                DEVSIM, ["--generate", "0", "--seed", str(index), "--pace", "record",
                         "--wait-open"]))
            if index % 2 == 0:
                extra = ["--metrics", f"127.0.0.1:{ports[index // 2]}", *web]
            else:
                extra = ["--metrics", f"127.0.0.1:{plain_ports[index // 2]}"] if web else []
            logger = stack.enter_context(Logger(
                ["--port", device.tty, "--device", f"dev{index}", "--log", f"{index}.log",
                 *extra], folder))
            try:
                logger.wait_holds(device.tty, 15)
            except HarnessError:
                sys.exit(f"instance {index}: {logger.stderr_lines()}")
            (on if index % 2 == 0 else off).append(logger)
        time.sleep(3 * SCRAPE_SECONDS)  # warm-up: every target scraped
        start = {logger.pid: cpu_seconds(logger.pid) for logger in on + off}
        began = time.monotonic()
        time.sleep(args.seconds)
        elapsed = time.monotonic() - began

        def share(loggers):
            return [(cpu_seconds(l.pid) - start[l.pid]) / elapsed for l in loggers]
        cpu_on, cpu_off = share(on), share(off)
        for logger in on + off:
            if logger.process.poll() is not None:
                sys.exit(f"an instance ended ({logger.process.returncode}): {logger.stderr_lines()}")
        rss_on = [resident_kib(logger.pid) for logger in on]
        rss_off = [resident_kib(logger.pid) for logger in off]
        window = f"{int(args.seconds)}s"
        durations = sorted(float(v) for series in server.query(
            f'scrape_duration_seconds{{job="tessivane"}}[{window}]') for _, v in series["values"])
        p99 = durations[min(len(durations) - 1, int(0.99 * len(durations)))]
        series = number(server.query('count({device="dev0"})')[0])
        scraped = number(server.query('avg(scrape_samples_scraped{job="tessivane"})')[0])
        sizes = []
        for encoding in ("identity", "gzip"):  # Prometheus asks for gzip
            plain = (plain_ports or ports)[0]
            request = urllib.request.Request(f"http://127.0.0.1:{plain}/metrics", headers={
                "Accept": "application/openmetrics-text;version=1.0.0",
                "Accept-Encoding": encoding})
            with urllib.request.urlopen(request, timeout=10) as answer:
                sizes.append(len(answer.read()))
        body, gzipped = sizes
        with urllib.request.urlopen(f"http://127.0.0.1:{server.port}/api/v1/status/tsdb",
                                    timeout=10) as answer:
            head = json.load(answer)["data"]["headStats"]["numSeries"]
        prometheus_rss = resident_kib(server.process.pid)
        up = number(server.query('sum(up{job="tessivane"})')[0])

    mean_on, mean_off = statistics.mean(cpu_on), statistics.mean(cpu_off)
    on_name, off_name = ("TLS and basic auth", "plain") if args.protected else ("on", "off")
    print(f"instances: {args.instances} with metrics {on_name} (up: {up:.0f}), {args.instances} "
          f"{'with plain metrics' if args.protected else 'without'}, each at the line's rate; "
          f"scraped every {SCRAPE_SECONDS} s; window {args.seconds:.0f} s")
    print(f"processor per instance: metrics {on_name} {100 * mean_on:.3f} % of a core, "
          f"{off_name} {100 * mean_off:.3f} %, ratio {mean_on / mean_off:.2f}")
    print(f"scrape duration: p99 {1000 * p99:.2f} ms, median "
          f"{1000 * statistics.median(durations):.2f} ms over {len(durations)} scrapes")
    print(f"resident memory per instance: metrics {on_name} {statistics.mean(rss_on):.0f} KiB, "
          f"{off_name} {statistics.mean(rss_off):.0f} KiB")
    print(f"per device in Prometheus: {series:.0f} tessivane series, {scraped:.0f} samples a "
          f"scrape, {scraped / SCRAPE_SECONDS:.1f} samples/s, "
          f"{gzipped} bytes a scrape (OpenMetrics gzipped; {body} uncompressed)")
    print(f"Prometheus: {head:.0f} head series, resident {prometheus_rss / 1024:.0f} MiB "
          f"({(prometheus_rss - idle_rss) * 1024 / args.instances:.0f} bytes per device "
          f"over its idle {idle_rss / 1024:.0f} MiB)")


if __name__ == "__main__":
    main()
