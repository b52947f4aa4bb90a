"""The fleet of docs/fleet at a size of your choosing, not a test: SITES
sites of DEVICES devices each (tests/fleet/fleet.py: network namespaces, the
shipped configurations, every device a simulator at the line's record rate
and a tessivane-log), scraped every SCRAPE seconds. It measures the fleet at
rest for a window, then cuts the first site's uplink for CUT seconds while its
devices go on rising, and prints:

- series and samples a second at the centre (VictoriaMetrics' own counters),
  rises a second at the centre's broker;
- remote write bytes a device (the site Prometheus's count of what it sent,
  compressed) and MQTT bytes a device (the bridges' count at the centre);
- how long the cut site took to catch up (the time from the link's return to
  its Prometheus having sent every sample of the cut) and whether the centre
  then holds every sample of the cut;
- processor use and resident memory of each server, and of the loggers and
  simulators.

    sudo python3 -m bench.fleet_benchmark [--sites 4] [--devices 25] [--cut 120]
                                          [--scrape 15] [--seconds 60]

Needs root and the native build. About 5 minutes with the defaults."""

import argparse
import os
import re
import statistics
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
from tests.support import network
from tests.support.fleet import CENTRE, PASSWORD, PROMETHEUS_PORT, VM_PORT, Fleet
from tests.support.procfs import cpu_seconds, resident_kib


def rss_mib(pid):
    return resident_kib(pid) / 1024


def processes(fleet):
    """{kind: [pid]} of the fleet's servers and devices (the servers started
    again in the run too)."""
    return {"VictoriaMetrics": [fleet.vm.process.pid],
            "centre mosquitto": [fleet.centre_broker.process.pid],
            "site Prometheus": [fleet.servers[s]["prometheus"].process.pid
                                for s in fleet.site_names],
            "site mosquitto": [fleet.servers[s]["broker"].process.pid for s in fleet.site_names],
            "tessivane-log": [logger.pid for _, logger, _ in fleet.devices.values()],
            "simulator": [simulator._process.pid for simulator, _, _ in fleet.devices.values()]}


def vm_counter(fleet, name):
    """The sum of a counter on VictoriaMetrics' own /metrics page."""
    page = fleet.network.run(CENTRE, "curl", "-sf", "--cacert", fleet.ca, "-u",
                             f"sites:{PASSWORD}",
                             f"https://{fleet.centre_address}:{VM_PORT}/metrics")
    return sum(float(line.split()[-1]) for line in page.splitlines()
               if re.match(rf"{name}(\{{|\s)", line))


def remote_write_bytes(fleet):
    """Bytes the site servers have sent the centre (compressed), by their own
    count on their /metrics pages."""
    total = 0.0
    for site in fleet.site_names:
        page = fleet.network.run(site, "curl", "-sf", f"http://127.0.0.1:{PROMETHEUS_PORT}/metrics")
        total += sum(float(line.split()[-1]) for line in page.splitlines()
                     if re.match(r"prometheus_remote_storage_(sent_)?bytes_total(\{|\s)", line))
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sites", type=int, default=4)
    parser.add_argument("--devices", type=int, default=25, help="a site")
    parser.add_argument("--cut", type=float, default=120.0,
                        help="seconds the first site is cut off")
    parser.add_argument("--scrape", type=int, default=15, help="the scrape interval, seconds")
    parser.add_argument("--seconds", type=float, default=60.0, help="the window at rest")
    args = parser.parse_args()
    why_not = network.available()
    if why_not:
        raise SystemExit(f"fleet_benchmark: {why_not}")
    devices = args.sites * args.devices
    started = time.monotonic()
    with Fleet(args.sites, args.devices, scrape_seconds=args.scrape) as fleet:
        print(f"{args.sites} sites x {args.devices} devices flowing after "
              f"{time.monotonic() - started:.0f} s", flush=True)
        time.sleep(2 * args.scrape)
        rows = "vm_rows_inserted_total"
        servers = processes(fleet)
        cpu_before = {name: [cpu_seconds(pid) for pid in pids] for name, pids in servers.items()}
        before = (time.monotonic(), vm_counter(fleet, rows), remote_write_bytes(fleet),
                  len(fleet.rises()))
        time.sleep(args.seconds)
        after = (time.monotonic(), vm_counter(fleet, rows), remote_write_bytes(fleet),
                 len(fleet.rises()))
        cpu = {name: sum(cpu_seconds(pid) for pid in pids) - sum(cpu_before[name])
               for name, pids in servers.items()}
        elapsed = after[0] - before[0]
        series = int(float(fleet.vm_query('count({site=~".+"})')[0]["value"][1]))
        samples_per_second = (after[1] - before[1]) / elapsed
        bytes_per_device = (after[2] - before[2]) / elapsed / devices
        rises_per_second = (after[3] - before[3]) / elapsed
        with open(fleet.rises_file, "rb") as file:
            rise_bytes = len(file.read()) / max(1, len(fleet.rises()))

        site = fleet.site_names[0]
        start = time.time()
        fleet.network.cut(site)
        time.sleep(args.cut)
        end = time.time()
        queued_mib = rss_mib(fleet.servers[site]["broker"].process.pid)
        fleet.network.mend(site)
        caught_up = fleet.wait_caught_up(site, end, 30 + 2 * args.cut) - end
        held = fleet.wait_samples_held({site: [("cut", start, end)]}, 60 + args.cut)
        expected, got = held[(site, "cut")]

        memory = {name: [rss_mib(pid) for pid in pids] for name, pids in processes(fleet).items()}

    print(f"\n{args.sites} sites x {args.devices} devices = {devices}, scraped every "
          f"{args.scrape} s, {elapsed:.0f} s at rest; {os.cpu_count()} cores\n")
    print("| figure | value |\n|---|---|")
    print(f"| series at the centre | {series:,} ({series / devices:.0f} a device) |")
    print(f"| samples/s into VictoriaMetrics | {samples_per_second:,.0f} "
          f"({samples_per_second / devices:.1f} a device) |")
    print(f"| remote write bytes/s a device (compressed) | {bytes_per_device:,.0f} |")
    print(f"| rises/s at the centre's broker | {rises_per_second:,.0f} "
          f"({rises_per_second / devices:.1f} a device, {rise_bytes:.0f} bytes each as received) |")
    print(f"| cut of {site} | {args.cut:.0f} s; caught up {caught_up:.1f} s after the link's "
          f"return; {got:,} of {expected:,} samples of the cut at the centre |")
    print(f"| resident memory, {site}'s mosquitto at the end of the cut | {queued_mib:.0f} MiB |")
    print("\n| process | count | processor at rest, all of them | resident memory, all of them "
          "| resident memory each |\n|---|---|---|---|---|")
    for name, values in memory.items():
        print(f"| {name} | {len(values)} | {cpu[name] / elapsed:.2f} cores | "
              f"{sum(values):,.0f} MiB | {statistics.mean(values):.1f} MiB |")


if __name__ == "__main__":
    main()
