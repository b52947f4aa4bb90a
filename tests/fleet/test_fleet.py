"""The fleet of docs/fleet, 3 sites x 5 devices in network namespaces, with
its uplinks failing (tests/fleet/fleet.py builds it). One run of faults, each
with its oracle:

- sites a and b cut off from the centre (nftables drops their uplink) while
  every device goes on rising; the cut lasts CUT_SECONDS (the benchmark's is
  2 minutes: bench/fleet_benchmark.py);
- site b's broker restarted in the middle of its cut (SIGTERM, as systemctl
  restart): the bridge's queue is on disk, the loggers keep what the broker
  had not taken;
- site c's uplink slowed meanwhile (wirefilter: 150 +- 50 ms each way);
- the centre's VictoriaMetrics restarted.

Afterwards: VictoriaMetrics holds, for every device, as many samples over
each window as the site's Prometheus scraped; the centre's broker got every
rise of every device (seq 1..n contiguous, as many as the device's log has
lines, each the same rise as its log line; a duplicate only with the same
payload); every readings file holds every record its simulator sent, at the
line's record rate also while the uplink was slow."""

import csv
import os
import time
import unittest

from tests.support import network
from tests.support.fleet import Fleet
from tests.support.waits import wait_until

SITES, DEVICES = 3, 5
CUT_SECONDS = 30
VM_DOWN_SECONDS = 15
SLOW_MS, JITTER_MS = 150, 50
RECORDS_PER_SECOND = 9600 / 10 / 17
CATCH_UP_SECONDS = 120


def readings(folder):
    with open(os.path.join(folder, "readings.csv"), newline="") as file:
        return list(csv.reader(file))[1:]


def log_lines(folder):
    with open(os.path.join(folder, "rises.log"), "rb") as file:
        return file.read().decode("ascii").split("\r\n")[:-1]


@unittest.skipIf(network.available(), network.available())
class FleetFaultsTest(unittest.TestCase):
    def test_nothing_is_lost_when_uplinks_fail_and_servers_restart(self):
        with Fleet(SITES, DEVICES) as fleet:
            cut_sites, slow_site = fleet.site_names[:2], fleet.site_names[2]
            restarted = fleet.site_names[1]
            windows = {}  # site -> [(name, start, end)]: the centre must hold every sample

            start = time.time()
            for site in cut_sites:
                fleet.network.cut(site)
            fleet.network.slow(slow_site, SLOW_MS, JITTER_MS)
            slow_round_trip = fleet.round_trip(slow_site)
            slow_from = time.time()
            slow_rows = {key: len(readings(own)) for key, (_, _, own) in fleet.devices.items()
                         if key[0] == slow_site}
            time.sleep(CUT_SECONDS / 2)
            broker = fleet.servers[restarted]["broker"]
            broker.stop()
            broker.start()
            wait_until(lambda: broker.output().count("Opening ipv4 listen socket") == 2,
                       15, "the restarted broker listening")
            time.sleep(max(0.0, start + CUT_SECONDS - time.time()))
            end = time.time()
            slow_rates = {key: (len(readings(fleet.devices[key][2])) - rows) /
                          (time.time() - slow_from) for key, rows in slow_rows.items()}
            for site in cut_sites:
                fleet.network.mend(site)
            fleet.network.unslow(slow_site)
            for site in cut_sites:
                windows.setdefault(site, []).append(("cut", start, end))
            caught_up = {site: fleet.wait_caught_up(site, end, CATCH_UP_SECONDS) - end
                         for site in cut_sites}

            down = time.time()
            fleet.vm.stop()
            time.sleep(VM_DOWN_SECONDS)
            fleet.vm.start()
            fleet.wait_vm_ready(60)
            up = time.time()
            for site in fleet.site_names:
                windows.setdefault(site, []).append(("VictoriaMetrics down", down, up))
                fleet.wait_caught_up(site, up, CATCH_UP_SECONDS)

            held = fleet.wait_samples_held(windows, CATCH_UP_SECONDS)
            spans = {(site, name): end - start for site, spans in windows.items()
                     for name, start, end in spans}
            fleet.quiet_devices()
            rises = fleet.wait_rises_delivered(CATCH_UP_SECONDS)
            # What the loggers of the cut and the slowed sites said: nothing after their start
            # (their broker is on their own site); site b's saw their broker go and come back.
            told = {key: logger.stderr_lines() for key, (_, logger, _) in fleet.devices.items()
                    if key[0] != restarted}
            fleet.stop_devices()
            sent = fleet.sent_records()
            files = {key: (readings(own), log_lines(own))
                     for key, (_, _, own) in fleet.devices.items()}

        print(f"\ncut {CUT_SECONDS} s: caught up after "
              + ", ".join(f"{site} {seconds:.1f} s" for site, seconds in caught_up.items()))
        for (site, window), (expected, got) in sorted(held.items()):
            with self.subTest(samples=site, window=window):
                print(f"{site}, {window} ({spans[site, window]:.0f} s): {expected} samples of "
                      f"tessivane_records_total at the site, {got} at the centre")
                self.assertEqual(got, expected)
                # The site went on scraping through the cut: a sample every scrape per device.
                self.assertGreaterEqual(
                    expected, DEVICES * (spans[site, window] // fleet.scrape_seconds - 1))
        for key, (rows, lines) in files.items():
            with self.subTest(device=key):
                self.assertEqual([row[2] for row in rows], sent[key], "a record not in readings")
                messages = rises.get(key, [])
                by_seq = {}
                for seq, payload in messages:
                    self.assertEqual(by_seq.setdefault(seq, payload), payload,
                                     f"seq {seq} came twice with different payloads")
                self.assertEqual(sorted(by_seq), list(range(1, len(lines) + 1)),
                                 f"rises at the centre against {len(lines)} log lines")
                for seq, line in enumerate(lines, 1):
                    rise = by_seq.get(seq, "")
                    self.assertIn(f'"channel":{int(line[:2])},"local":"{line[3:]}"', rise)
                print(f"{key}: {len(lines)} rises logged, {len(by_seq)} at the centre "
                      f"({len(messages) - len(by_seq)} duplicates), {len(rows)} readings")
        with self.subTest(slow="the link"):
            # A TLS request takes a few round trips, each at least twice the least delay.
            print(f"{slow_site}: a request to the centre took {slow_round_trip:.2f} s")
            self.assertGreater(slow_round_trip, 2 * (SLOW_MS - JITTER_MS) / 1000)
        for key, rate in slow_rates.items():
            with self.subTest(slow=key):
                print(f"{key}: {rate:.2f} records/s while the uplink was slow")
                self.assertAlmostEqual(rate, RECORDS_PER_SECOND, delta=2.0)
        for key, lines in told.items():
            with self.subTest(told=key):
                self.assertEqual([line for line in lines
                                  if not line.endswith((": open", "1883: connected"))], [])


if __name__ == "__main__":
    unittest.main()
