"""tessivane-log's metrics against Debian's Prometheus: one server scraping
three instances fed by the simulator, checked through its HTTP API. The
tests share the server and the instances, and leave every device sending."""

import contextlib
import os
import signal
import socket
import subprocess
import time
import unittest
import urllib.request
from collections import Counter

from logger_harness import DEVSIM, LOGGER, Logger, TemporaryFolder, csv_rows, harness, log_channels
from prometheus_server import SCRAPE_SECONDS, PrometheusServer, by_label, number, spare_port

DEVICES = ("bench-a", "bench-b", "bench-c")


class PrometheusTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.stack = contextlib.ExitStack()
        try:
            cls.start_everything()
        except BaseException:
            cls.stack.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.stack.close()

    @classmethod
    def start_everything(cls):
        cls.folder = cls.stack.enter_context(TemporaryFolder())
        cls.ports = {device: spare_port() for device in DEVICES}
        cls.server = cls.stack.enter_context(
            PrometheusServer([f"127.0.0.1:{port}" for port in cls.ports.values()]))
        cls.loggers = {}
        for device, port in cls.ports.items():
            cls.loggers[device] = cls.stack.enter_context(Logger(
                ["--port", cls.link(device), "--device", device, "--metrics", f"127.0.0.1:{port}",
                 "--log", f"{device}.log", "--readings", f"{device}.csv"], cls.folder))
        # Each scraped before its device sends: every counter's first sample is 0.
        cls.server.wait_for('up{job="tessivane"} == 1', lambda result: len(result) == 3, 30,
                            "every instance scraped")
        cls.devices = {device: cls.plug(device, seed) for seed, device in enumerate(DEVICES)}

    @classmethod
    def link(cls, device):
        return os.path.join(cls.folder, device)

    @classmethod
    def plug(cls, device, seed):
        simulator = cls.stack.enter_context(harness.Simulator(
            DEVSIM, ["--link", cls.link(device), "--generate", "0", "--seed", str(seed),
                     "--pace", "record"]))
        cls.loggers[device].wait_holds(simulator.tty, 15)
        return simulator

    def scrape(self, device, accept="text/plain"):
        request = urllib.request.Request(f"http://127.0.0.1:{self.ports[device]}/metrics",
                                         headers={"Accept": accept})
        with urllib.request.urlopen(request, timeout=10) as answer:
            return answer.headers["Content-Type"], answer.read().decode()

    def rows(self, device):
        return csv_rows(self, os.path.join(self.folder, f"{device}.csv"))

    def test_counters_add_up_over_a_prometheus_restart_and_values_equal_the_files(self):
        time.sleep(3)
        self.server.stop()
        time.sleep(20)
        self.server.start()
        time.sleep(3)
        with self.devices_held():
            for device in DEVICES:
                with self.subTest(device=device):
                    self.check_device_against_its_files(device)

    @contextlib.contextmanager
    def devices_held(self):
        """The simulators stopped with their ports open, until the end, and
        every instance's last record scraped."""
        for simulator in self.devices.values():
            os.kill(simulator._process.pid, signal.SIGSTOP)
        try:
            for device in DEVICES:
                counts = []

                # Unchanged for longer than the line's tail time (200 ms),
                # after which the logger takes the last bytes that came.
                def settled():
                    counts.append((len(self.rows(device)), time.monotonic()))
                    first = next(c for c in counts if c[0] == counts[-1][0])
                    return counts[-1][1] - first[1] > 1.0
                harness.wait_until(settled, 10, f"{device}'s readings file settled")
                self.server.wait_for(
                    f'tessivane_records_total{{device="{device}"}}',
                    lambda result: result and number(result[0]) == counts[-1][0], 10,
                    f"{device}'s last record ({counts[-1][0]} rows) scraped")
            yield
        finally:
            for simulator in self.devices.values():
                os.kill(simulator._process.pid, signal.SIGCONT)

    def check_device_against_its_files(self, device):
        last = {}
        for row in self.rows(device):
            last[int(row[1])] = float(row[3])
        values = by_label(self.server.query(
            f'tessivane_channel_utilization_ratio{{device="{device}"}}'), "channel")
        self.assertEqual(sorted(int(channel) for channel in values), sorted(last))
        for channel, value in values.items():
            self.assertAlmostEqual(value, last[int(channel)] / 100, delta=1e-6, msg=channel)
        # Every sample since the start: the rises counted over the run, with
        # a fall (a reset, were there one) counted as Prometheus's increase does.
        rises = Counter()
        series = self.server.query(f'tessivane_channel_rises_total{{device="{device}"}}[1h]')
        for one in series:
            samples = [float(value) for _, value in one["values"]]
            self.assertEqual(samples[0], 0.0, "scraped from the start")
            rises[int(one["metric"]["channel"])] = sum(
                b - a if b >= a else b for a, b in zip(samples, samples[1:]))
        logged = Counter(log_channels(self, os.path.join(self.folder, f"{device}.log")))
        self.assertGreater(sum(logged.values()), 100)
        self.assertEqual(+rises, logged)

    def test_pulled_device_is_down_without_values_within_two_scrapes_and_back_when_plugged(self):
        device = "bench-a"
        up = f'tessivane_device_up{{device="{device}"}}'
        values = f'tessivane_channel_utilization_ratio{{device="{device}"}}'
        self.server.wait_for(f"count({values})", lambda r: r and number(r[0]) == 30, 20,
                             "all thirty channels")
        pulled = time.time()
        self.devices[device].__exit__(None, None, None)
        self.server.wait_for(f"{up} == 0", bool, 10, "the device down")
        self.server.wait_for(f"count({values})", lambda r: not r, 10, "no values")
        # Counted in scrapes, not seconds: the scrapes after the pull that
        # still held a value, and the first that said down.
        scrapes = self.server.query(f'up{{instance="127.0.0.1:{self.ports[device]}"}}[1m]')
        after = [float(t) for t, _ in scrapes[0]["values"] if float(t) > pulled]
        down = [float(t) for t, v in self.server.query(f"{up}[1m]")[0]["values"]
                if float(t) > pulled and v == "0"]
        self.assertLessEqual(len([t for t in after if t <= down[0]]), 2)
        held = self.server.query(f"{values}[1m]")
        last_value = max(float(t) for one in held for t, _ in one["values"])
        self.assertLessEqual(len([t for t in after if t <= last_value]), 1)
        self.devices[device] = self.plug(device, seed=10)
        self.server.wait_for(f"{up} == 1", bool, 20, "the device back")
        self.server.wait_for(f"count({values})", lambda r: r and number(r[0]) == 30, 20,
                             "the values back")
        self.assertEqual(number(self.server.query(
            f'tessivane_device_reconnects_total{{device="{device}"}}')[0]), 1)

    def test_endpoint_speaks_both_formats_and_hostile_clients_leave_the_reader_alone(self):
        device = "bench-c"
        kind, text = self.scrape(device)
        self.assertTrue(kind.startswith("text/plain"), kind)
        version = subprocess.run([LOGGER, "--version"], capture_output=True, text=True,
                                 timeout=10).stdout.split()[-1]
        self.assertIn(f'tessivane_build_info{{device="{device}",version="{version}"}} 1', text)
        kind, text = self.scrape(device, "application/openmetrics-text;version=1.0.0")
        self.assertTrue(kind.startswith("application/openmetrics-text; version=1.0.0"), kind)
        self.assertIn("# TYPE tessivane_records counter\n", text)
        self.assertTrue(text.endswith("# EOF\n"))

        quiet = self.records_per_second(device)
        with contextlib.ExitStack() as clients:
            for what in self.hostile_clients(device, clients):
                with self.subTest(client=what):
                    self.assertAlmostEqual(self.records_per_second(device) / quiet, 1, delta=0.1)
        self.assertIsNone(self.loggers[device].process.poll())
        harness.wait_until(lambda: self.scrape(device), 20, "the endpoint answering again")
        _, text = self.scrape(device)
        self.assertIn(f'tessivane_stray_bytes_total{{device="{device}"}} 0', text)
        for reason in ("channel", "value"):
            self.assertIn(f'tessivane_unusable_records_total{{device="{device}",reason="{reason}"}}'
                          " 0", text)

    def records_per_second(self, device, seconds=2.0):
        start_rows, start = len(self.rows(device)), time.monotonic()
        time.sleep(seconds)
        return (len(self.rows(device)) - start_rows) / (time.monotonic() - start)

    def hostile_clients(self, device, clients):
        """Starts them one after another, yielding what each is; they stay
        connected until clients is closed."""
        def connect():
            return clients.enter_context(socket.create_connection(
                ("127.0.0.1", self.ports[device]), timeout=5))
        request = b"GET /metrics HTTP/1.1\r\nHost: x\r\nAccept: application/openmetrics-text\r\n"
        slow = connect()
        slow.sendall(request[:10])
        yield "sends its request slowly and never ends it"
        for _ in range(5):
            connect().sendall(request + b"\r\n")
        yield "asks and never reads (a stalled proxy)"
        huge = connect()
        with contextlib.suppress(OSError):
            huge.sendall(request + b"X-Huge: " + b"x" * (4 << 20) + b"\r\n\r\n")
        yield "sends a huge request"
        for _ in range(300):  # more than the listen queue holds: not waited for
            flood = clients.enter_context(socket.socket())
            flood.setblocking(False)
            flood.connect_ex(("127.0.0.1", self.ports[device]))
        yield "a flood of connections"


if __name__ == "__main__":
    unittest.main()
