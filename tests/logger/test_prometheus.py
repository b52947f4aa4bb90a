"""tessivane-log's metrics against Debian's Prometheus: one server scraping
three instances fed by the simulator, checked through its HTTP API. The
tests share the server and the instances, and leave every device sending."""

import contextlib
import gzip
import http.client
import os
import shutil
import signal
import socket
import threading
import time
import unittest
import urllib.request
from collections import Counter

from tests.logger import grafana_dashboard
from tests.support.local_server import spare_port
from tests.support.logger_harness import (Logger, SettableWallClock, SharedStackTest,
                                          TemporaryFolder, csv_rows, fill, log_channels, record,
                                          run_command, small_tmpfs)
from tests.support.programs import DEVSIM, ROOT
from tests.support.prometheus_server import (SCRAPE_SECONDS, PrometheusServer, VictoriaMetrics,
                                             by_label, number)
from tests.support.serial_line import RawLine, Simulator
from tests.support.waits import wait_until

DEVICES = ("bench-a", "bench-b", "bench-c")
SHIPPED = os.path.join(ROOT, "docs", "prometheus")
# What Prometheus 2.42 asks for.
PROMETHEUS_ACCEPT = ("application/openmetrics-text;version=1.0.0,application/openmetrics-text;"
                     "version=0.0.1;q=0.75,text/plain;version=0.0.4;q=0.5,*/*;q=0.1")


def ask(port, method="GET", headers=None):
    """(status, headers, body) of a request for /metrics."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    try:
        connection.request(method, "/metrics", headers=headers or {})
        answer = connection.getresponse()
        return answer.status, answer.headers, answer.read()
    finally:
        connection.close()


class CountingProxy:
    """Passes TCP connections on to a port, counting the bytes that come
    back on each: what goes over the wire to the scraper."""

    def __init__(self, to_port):
        self.to_port = to_port
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.answers = []  # bytes that came back, one entry a connection

    def __enter__(self):
        threading.Thread(target=self._accept, daemon=True).start()
        return self

    def __exit__(self, *exc):
        self.listener.close()

    def _accept(self):
        with contextlib.suppress(OSError):
            while True:
                client, _ = self.listener.accept()
                threading.Thread(target=self._pass, args=(client,), daemon=True).start()

    def _pass(self, client):
        with client, socket.create_connection(("127.0.0.1", self.to_port), timeout=10) as server:
            def forward():
                with contextlib.suppress(OSError):
                    while data := client.recv(65536):
                        server.sendall(data)
            threading.Thread(target=forward, daemon=True).start()
            count = 0
            with contextlib.suppress(OSError):
                while data := server.recv(65536):
                    count += len(data)
                    client.sendall(data)
            self.answers.append(count)


def hold_slow_clients(port, count, stop, dropped):
    """count clients that keep connections open until stop is set: half
    send a request that never ends, a byte every half second; half send
    nothing. Each connects again when the endpoint gives it up, counted in
    dropped."""
    def client(dribble):
        while not stop.is_set():
            with contextlib.suppress(OSError), \
                    socket.create_connection(("127.0.0.1", port), timeout=5) as held:
                if dribble:
                    held.sendall(b"GET /metrics HTTP/1.1\r\nX-Slow: ")
                held.settimeout(0.5)
                while not stop.is_set():
                    if dribble:
                        held.sendall(b"a")
                        stop.wait(0.5)
                    else:
                        with contextlib.suppress(TimeoutError):
                            if not held.recv(1):
                                break
                dropped.append(dribble)
            stop.wait(0.1)
    threads = [threading.Thread(target=client, args=(n % 2 == 0,)) for n in range(count)]
    for thread in threads:
        thread.start()
    return threads


class PrometheusTest(SharedStackTest):
    @classmethod
    def start_everything(cls):
        cls.folder = cls.stack.enter_context(TemporaryFolder())
        cls.ports = {device: spare_port() for device in DEVICES}
        # A fleet's centre: what the dashboard is also asked there.
        cls.centre = cls.stack.enter_context(VictoriaMetrics())
        cls.server = cls.stack.enter_context(
            PrometheusServer([f"127.0.0.1:{port}" for port in cls.ports.values()],
                             remote_write=cls.centre.write_url))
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
        simulator = cls.stack.enter_context(Simulator(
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
                wait_until(settled, 10, f"{device}'s readings file settled")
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

    def test_every_dashboard_query_gives_series_with_the_labels_its_panel_names(self):
        dashboard = grafana_dashboard.load()
        # The scrape each query's series carry: every metric named is served.
        _, served = self.scrape(DEVICES[0])
        for name, server in (("Prometheus", self.server), ("VictoriaMetrics", self.centre)):
            with self.subTest(server=name):
                # Another test's hostile clients may have cost a scrape or
                # two; the centre has them a remote write later.
                server.wait_for('up{job="tessivane"} == 1', lambda result: len(result) == 3, 30,
                                f"every instance scraped, in {name}")
                self.check_dashboard_against(server, dashboard, served)

    def check_dashboard_against(self, server, dashboard, served):
        values = {}
        for name, selector, label in grafana_dashboard.variables(dashboard):
            result = server.wait_for(
                f"group by ({label}) ({grafana_dashboard.substitute(selector, values)})",
                bool, 20, f"the values of {name}")
            values[name] = sorted(sample["metric"][label] for sample in result)
            print(f"variable {name}: {values[name]}")
        self.assertEqual(values["device"], sorted(DEVICES))
        for title, expression, labels in grafana_dashboard.targets(dashboard):
            with self.subTest(panel=title):
                for metric in grafana_dashboard.metrics(expression):
                    self.assertRegex(served, rf"(?m)^{metric}[{{ ]")
                result = server.wait_for(
                    grafana_dashboard.substitute(expression, values), bool, 20, title)
                print(f"{title}: {expression} -> {len(result)} series")
                for sample in result:
                    self.assertLessEqual(labels, set(sample["metric"]), sample["metric"])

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
        version = run_command(["--version"])[1].split()[-1]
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
        wait_until(lambda: self.scrape(device), 20, "the endpoint answering again")
        _, text = self.scrape(device)
        self.assertIn(f'tessivane_stray_bytes_total{{device="{device}"}} 0', text)
        for reason in ("channel", "value"):
            self.assertIn(f'tessivane_unusable_records_total{{device="{device}",reason="{reason}"}}'
                          " 0", text)

    def test_negotiation_follows_quality_values_head_has_no_body_and_both_formats_gzip(self):
        port = self.ports["bench-c"]
        cases = [  # (Accept, the type served)
            (PROMETHEUS_ACCEPT, "application/openmetrics-text"),
            ("text/plain;q=1, application/openmetrics-text;q=0", "text/plain"),
            ("application/openmetrics-text;q=0.2, text/plain;q=0.1", "application/openmetrics-text"),
            (None, "text/plain"),
        ]
        for accept, served in cases:
            for encoding in (None, "gzip"):
                with self.subTest(accept=accept, encoding=encoding):
                    headers = {"Accept": accept} if accept else {}
                    if encoding:
                        headers["Accept-Encoding"] = encoding
                    status, answer, body = ask(port, "GET", headers)
                    self.assertEqual(status, 200)
                    self.assertTrue(answer["Content-Type"].startswith(served), answer)
                    self.assertEqual(answer["Content-Encoding"], encoding)
                    text = (gzip.decompress(body) if encoding else body).decode()
                    self.assertIn("tessivane_records", text)
                    self.assertEqual(text.endswith("# EOF\n"), "openmetrics" in served)
                    status, head, body = ask(port, "HEAD", headers)
                    self.assertEqual((status, body), (200, b""))
                    self.assertEqual(head["Content-Type"], answer["Content-Type"])
                    self.assertEqual(head["Content-Encoding"], encoding)
                    self.assertGreater(int(head["Content-Length"]), 0)

    def test_slow_and_idle_clients_leave_the_scrape_and_the_reader_alone(self):
        device, count, seconds = "bench-b", 24, 15
        instance = f'instance="127.0.0.1:{self.ports[device]}"'
        quiet = self.records_per_second(device)
        stop, dropped = threading.Event(), []
        threads = hold_slow_clients(self.ports[device], count, stop, dropped)
        try:
            time.sleep(2)  # all of them connected
            start = time.time()
            held = self.records_per_second(device, seconds)
            window = round(time.time() - start)
        finally:
            stop.set()
            for thread in threads:
                thread.join(10)
        scrapes = number(self.server.query(f"count_over_time(up{{{instance}}}[{window}s])")[0])
        up = number(self.server.query(f"sum_over_time(up{{{instance}}}[{window}s])")[0])
        print(f"\n{count} slow or idle clients for {window} s: {scrapes - up:.0f} of "
              f"{scrapes:.0f} scrapes failed; clients given up by the endpoint "
              f"{len(dropped)} times; records/s {held:.1f} against {quiet:.1f} before")
        self.assertGreaterEqual(scrapes, window - 3)
        self.assertEqual(up, scrapes, "every scrape answered")
        self.assertGreater(len(dropped), count, "the clients given up after the time limit")
        self.assertAlmostEqual(held / quiet, 1, delta=0.1)

    def test_shipped_configuration_scrapes_gzipped_openmetrics_with_its_rules(self):
        """docs/prometheus as the README has it installed: the configuration
        and the rules side by side, a targets folder beside them with a file
        like the example's; only the listen address and data folder given
        to Prometheus. A proxy counts the bytes of each scrape."""
        device = "bench-b"
        folder = self.enterContext(TemporaryFolder())
        for name in ("prometheus.yml", "tessivane-alerts.yml"):
            shutil.copy(os.path.join(SHIPPED, name), folder)
        os.mkdir(os.path.join(folder, "tessivane-targets"))
        proxy = self.enterContext(CountingProxy(self.ports[device]))
        with open(os.path.join(folder, "tessivane-targets", "lab.yml"), "w") as file:
            file.write(f'- targets: ["127.0.0.1:{proxy.port}"]\n  labels: {{site: lab, host: here}}\n')
        server = self.enterContext(PrometheusServer(None, config=os.path.join(folder,
                                                                               "prometheus.yml")))
        # The shipped interval is 15 s: the first scrape comes within it.
        up = server.wait_for(f'up{{job="tessivane",site="lab",host="here"}} == 1', bool, 40,
                             "the target scraped")
        self.assertEqual(up[0]["metric"]["instance"], f"127.0.0.1:{proxy.port}")
        groups = [group["name"] for group in server.api("rules")["groups"]]
        self.assertTrue(groups, "the rules loaded")
        wait_until(lambda: proxy.answers, 10, "a scrape's connection closed")
        self.assertEqual(number(server.query(
            f'count(tessivane_channel_utilization_ratio{{site="lab",device="{device}"}})')[0]), 30)
        _, _, plain = ask(self.ports[device], headers={"Accept": PROMETHEUS_ACCEPT})
        print(f"\nbytes a scrape by Prometheus: {proxy.answers[0]} with its headers; "
              f"the OpenMetrics answer uncompressed {len(plain)}")
        self.assertLess(proxy.answers[0], len(plain) / 3)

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


class FullDiskAlertTest(unittest.TestCase):
    """The log on a filesystem that stays full, rises rarer than the
    five-second retry: the log is unusable in every scrape until a line is
    written whole again, the alert fires, and each turn is told once."""

    RISE_SECONDS = 0.5
    FULL_RISE_SECONDS = 4
    FULL_SECONDS = 70
    ALERTS = os.path.join(SHIPPED, "tessivane-alerts.yml")

    def test_log_on_a_full_disk_raises_its_alert_and_is_told_once(self):
        folder = self.enterContext(TemporaryFolder())
        disk = os.path.join(folder, "disk")
        small_tmpfs(self, disk, "64k")
        log = os.path.join(disk, "Tessivane.log")
        # Five lines short of a page's end: a page more is what a full disk refuses.
        with open(log, "wb") as file:
            file.write(b"01 14:03:09 11/05/04\r\n" * (45056 // 22 - 5))
        filler = fill(disk)
        port = spare_port()
        usable = f'tessivane_file_usable{{file="log"}}'
        with RawLine() as line, \
                PrometheusServer([f"127.0.0.1:{port}"], rules=self.ALERTS) as server, \
                Logger(["--port", line.tty, "--log", log, "--readings", "r.csv",
                        "--metrics", f"127.0.0.1:{port}"], folder) as logger:
            line.wait_open()
            rises = iter(range(1, 100000))

            def rise_until(condition):
                return lambda: line.write(record("05", f"{next(rises):>7}")) or condition()
            wait_until(rise_until(lambda: told(logger, "unusable")), 20,
                       "the log unusable", poll=self.RISE_SECONDS)
            failed = time.time()
            # Its "for: 1m", a rule evaluation and a scrape to spare.
            while time.time() < failed + self.FULL_SECONDS:
                line.write(record("05", f"{next(rises):>7}"))
                time.sleep(self.FULL_RISE_SECONDS)
            full_seconds = time.time() - failed
            firing = server.query('ALERTS{alertname="TessivaneLogUnusable",alertstate="firing"}')
            samples = [(float(t), v) for t, v in server.query(f"{usable}[5m]")[0]["values"]
                       if float(t) > failed + 1]
            lines = [text for text in logger.stderr_lines() if f" {log} " in text]
            print(f"\n{self.id()}: over {full_seconds:.0f} s of a full disk, file_usable was 1 "
                  f"in {sum(v == '1' for _, v in samples)} of {len(samples)} scrapes; "
                  f"{len(lines) * 60 / full_seconds:.1f} lines a minute about the log")
            self.assertEqual({v for _, v in samples}, {"0"})
            self.assertEqual(len(lines), 1, lines)
            self.assertEqual(len(firing), 1, "the alert fired")
            os.remove(filler)
            wait_until(rise_until(lambda: told(logger, "usable again; logging is on")),
                       30, "the log usable again", poll=self.RISE_SECONDS)
            server.wait_for(f"{usable} == 1", bool, 10, "the log usable in a scrape")
            self.assertEqual(logger.stop(), 0)
            self.assertEqual(len([text for text in logger.stderr_lines()
                                  if f" {log} " in text]), 2)
        log_channels(self, log)  # whole lines only


def told(logger, what):
    return any(what in text for text in logger.stderr_lines())


class ClockSetBackTest(unittest.TestCase):
    """The wall clock set back an hour (libfaketime, the monotonic clock
    left alone, as date -s does) while a device that was sending falls
    silent: it is told down, its values withdrawn, and both back with its
    next records."""

    def test_a_silent_device_is_down_without_values_though_the_clock_went_back(self):
        folder = self.enterContext(TemporaryFolder())
        clock = SettableWallClock(self, folder)
        port, link = spare_port(), os.path.join(folder, "line")
        logger = self.enterContext(Logger(["--port", link, "--metrics", f"127.0.0.1:{port}",
                                           "--log", "a.log"], folder, env=clock.env))
        simulator = self.enterContext(Simulator(
            DEVSIM, ["--link", link, "--generate", "0"]))
        logger.wait_holds(simulator.tty, 15)

        def metric(name):
            lines = ask(port)[2].decode().splitlines()
            return [line.rsplit(" ", 1)[1] for line in lines if line.startswith(name)]

        wait_until(lambda: metric("tessivane_device_up") == ["1"] and len(metric(
            "tessivane_channel_utilization_ratio")) == 30, 15, "up with thirty values")
        os.kill(simulator._process.pid, signal.SIGSTOP)
        try:
            clock.set("-1h")
            wait_until(lambda: metric("tessivane_device_up") == ["0"], 10,
                       "down while silent")
            self.assertEqual(metric("tessivane_channel_utilization_ratio"), [])
            self.assertEqual(metric("tessivane_device_open"), ["1"])
        finally:
            os.kill(simulator._process.pid, signal.SIGCONT)
        wait_until(lambda: metric("tessivane_device_up") == ["1"], 10, "up again")
        wait_until(lambda: len(metric("tessivane_channel_utilization_ratio")) == 30, 10,
                   "the values back")


if __name__ == "__main__":
    unittest.main()
