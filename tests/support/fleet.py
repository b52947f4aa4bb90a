"""The fleet of docs/fleet on one machine: a centre (VictoriaMetrics, the
central mosquitto, a persistent subscriber of every site's rises) and sites
(a mosquitto bridged to the centre, a Prometheus writing to it, devices: a
simulator and tessivane-log each), every host in a network namespace of its
own (tests/fleet/network.py). The servers run the shipped configurations,
with only the names, paths and passwords a deployment fills in replaced
(render() is given them, and fails when a file no longer holds one), over TLS with certificates made by the shipped
docs/fleet/make-certificates.sh. Every wait is bounded; everything started is
stopped when the fleet's context ends, also on failure."""

import contextlib
import json
import os
import shlex
import shutil
import signal
import subprocess
import tempfile
import time
import urllib.parse

from tests.support.local_server import LocalServer
from tests.support.logger_harness import Logger
from tests.support.network import Network
from tests.support.processes import GROUP, run_bounded, stop_process
from tests.support.programs import DEVSIM
from tests.support.serial_line import Simulator
from tests.support.waits import HarnessError, wait_until

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DOCS = os.path.join(ROOT, "docs", "fleet")
ALERTS = os.path.join(ROOT, "docs", "prometheus", "tessivane-alerts.yml")
CENTRE = "centre"
PASSWORD = "fleet-test-password"
VM_PORT, CENTRE_MQTT_PORT, SITE_MQTT_PORT, PROMETHEUS_PORT, FIRST_METRICS_PORT = (
    8428, 8883, 1883, 9090, 9464)

# Put before a shipped broker configuration: root keeps its rights to the test's folders
# (a broker started by root otherwise becomes the user mosquitto), and the log says
# when it listens, subscribes, and what its bridge does.
BROKER_AS_TESTED = ("user root\nlog_type error\nlog_type warning\nlog_type notice\n"
                    "log_type information\n")


def render(name, replacements):
    """A shipped configuration with the values a deployment fills in."""
    with open(os.path.join(DOCS, name)) as file:
        text = file.read()
    for old, new in replacements.items():
        if old not in text:
            raise HarnessError(f"{name} no longer holds {old!r}")
        text = text.replace(old, new)
    return text


def resume(simulator):
    if simulator._process.poll() is None:
        os.kill(simulator._process.pid, signal.SIGCONT)


class Server:
    """A server process in a host's namespace, its output in a file."""

    def __init__(self, network, host, command, log):
        self.network, self.host, self.command, self.log = network, host, command, log
        self.process = None

    def start(self):
        with open(self.log, "ab") as out:
            self.process = subprocess.Popen([*self.network.enter(self.host), *self.command],
                                            stdin=subprocess.DEVNULL, stdout=out, stderr=out,
                                            **GROUP)

    def stop(self, grace=10.0):
        if self.process is not None:
            stop_process(self.process, grace=grace)
            self.process = None

    def output(self):
        with open(self.log, errors="replace") as file:
            return file.read()

    def check_running(self):
        if self.process is None or self.process.poll() is not None:
            raise HarnessError(f"{self.command[0]} on {self.host} ended: "
                               f"{self.output()[-3000:]}")


class Fleet(LocalServer):
    """sites x devices, all at the line's record rate. cut/slow/restarts are
    the tests' faults; the oracles read the files and the servers."""

    def __init__(self, sites, devices, scrape_seconds=2):
        self.site_names = [f"site-{chr(ord('a') + i)}" if sites <= 26 else f"site-{i:03d}"
                           for i in range(sites)]
        self.device_count = devices
        self.scrape_seconds = scrape_seconds
        self.folder = tempfile.mkdtemp(prefix="tessivane-fleet-")
        self.stack = contextlib.ExitStack()
        self.servers = {}
        self.devices = {}  # (site, device) -> (simulator, logger, folder)

    # -- making it ----------------------------------------------------------

    def start(self):
        self.network = self.stack.enter_context(Network([CENTRE, *self.site_names]))
        self.centre_address = self.network.addresses[CENTRE]
        self.certs = os.path.join(self.folder, "certs")
        run_bounded([os.path.join(DOCS, "make-certificates.sh"), self.certs,
                     "centre.example.net", self.centre_address], 120, check=True)
        self.ca = os.path.join(self.certs, "fleet-ca.crt")
        self._start_centre()
        for site in self.site_names:
            self._start_site(site)
        self.wait_until_flowing(90)

    def _path(self, *parts):
        path = os.path.join(self.folder, *parts)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        return path

    def _folder(self, *parts):
        path = os.path.join(self.folder, *parts)
        os.makedirs(path, exist_ok=True)
        return path

    def _write(self, text, *parts):
        path = self._path(*parts)
        with open(path, "w") as file:
            file.write(text)
        return path

    def _start_centre(self):
        args = render("centre/victoria-metrics", {
            "/var/lib/victoria-metrics": self._folder("centre", "vm-data"),
            "/etc/victoria-metrics/centre.crt": os.path.join(self.certs, "centre.crt"),
            "/etc/victoria-metrics/centre.key": os.path.join(self.certs, "centre.key"),
            "PASSWORD": PASSWORD})
        line = next(l for l in args.splitlines() if l.startswith("ARGS="))
        flags = shlex.split(shlex.split(line[len("ARGS="):])[0])
        self.vm = Server(self.network, CENTRE, ["victoria-metrics", *flags],
                         self._path("centre", "victoria-metrics.log"))
        passwords = self._path("centre", "passwd")
        for user in [*self.site_names, "centre"]:
            run_bounded(["mosquitto_passwd", *([] if os.path.exists(passwords) else ["-c"]),
                         "-b", passwords, user, PASSWORD], 30, check=True)
        acl = self._write(render("centre/mosquitto.acl", {}), "centre", "acl")
        config = BROKER_AS_TESTED + "log_type subscribe\n" + render("centre/mosquitto.conf", {
                     "/etc/mosquitto/certs/fleet-ca.crt": self.ca,
                     "/etc/mosquitto/certs/centre.crt": os.path.join(self.certs, "centre.crt"),
                     "/etc/mosquitto/certs/centre.key": os.path.join(self.certs, "centre.key"),
                     "/etc/mosquitto/tessivane.passwd": passwords,
                     "/etc/mosquitto/tessivane.acl": acl,
                     "/var/lib/mosquitto/": self._folder("centre", "mqtt-data") + "/"})
        config_file = self._write(config, "centre", "mosquitto.conf")
        self.centre_broker = Server(self.network, CENTRE, ["mosquitto", "-c", config_file],
                                    self._path("centre", "mosquitto.log"))
        self.rises_file = self._path("centre", "rises.txt")
        self.subscriber = Server(self.network, CENTRE, [
            "mosquitto_sub", "-h", self.centre_address, "-p", str(CENTRE_MQTT_PORT),
            "--cafile", self.ca, "-u", "centre", "-P", PASSWORD, "-i", "centre-oracle", "-c",
            "-q", "1", "-t", "sites/+/tessivane/+/rise", "-F", "%t %p"], self.rises_file)
        for server in (self.vm, self.centre_broker):
            server.start()
        self.stack.callback(self.vm.stop)
        self.stack.callback(self.centre_broker.stop)
        self.wait_vm_ready(30)
        wait_until(lambda: "Opening ipv4 listen socket on port 8883" in
                   self.centre_broker.output(), 15, "the centre's broker listening")
        self.subscriber.start()
        self.stack.callback(self.subscriber.stop)
        wait_until(lambda: "centre-oracle 1 sites/+/tessivane/+/rise" in
                   self.centre_broker.output(), 15, "the centre's subscriber")

    def _start_site(self, site):
        folder = os.path.join(self.folder, site)
        targets = [f"127.0.0.1:{FIRST_METRICS_PORT + i}" for i in range(self.device_count)]
        self._write(json.dumps([{"targets": targets, "labels": {"host": f"{site}-host"}}]),
                    site, "targets", f"{site}.yml")
        self._write(PASSWORD + "\n", site, "centre.password")
        prometheus_yml = render("site/prometheus.yml", {
            "scrape_interval: 15s": f"scrape_interval: {self.scrape_seconds}s",
            "evaluation_interval: 15s": f"evaluation_interval: {self.scrape_seconds}s",
            "site: site-a": f"site: {site}",
            "/usr/share/doc/tessivane/examples/prometheus/tessivane-alerts.yml": ALERTS,
            "/etc/prometheus/tessivane-targets/*.yml": os.path.join(folder, "targets", "*.yml"),
            "centre.example.net": self.centre_address,
            "/etc/prometheus/centre.password": os.path.join(folder, "centre.password"),
            "/etc/prometheus/fleet-ca.crt": self.ca})
        prometheus = Server(self.network, site, [
            "prometheus", f"--config.file={self._write(prometheus_yml, site, 'prometheus.yml')}",
            f"--storage.tsdb.path={os.path.join(folder, 'prometheus-data')}",
            f"--web.listen-address=127.0.0.1:{PROMETHEUS_PORT}"],
            os.path.join(folder, "prometheus.log"))
        mosquitto_conf = BROKER_AS_TESTED + render("site/mosquitto.conf", {
                             "listener 1883": f"listener {SITE_MQTT_PORT} 127.0.0.1",
                             "/var/lib/mosquitto/": os.path.join(folder, "mqtt-data") + "/",
                             "centre.example.net": self.centre_address,
                             "/etc/mosquitto/certs/fleet-ca.crt": self.ca,
                             "site-a": site,
                             "remote_password PASSWORD": f"remote_password {PASSWORD}"})
        self._folder(site, "mqtt-data")
        broker = Server(self.network, site, ["mosquitto", "-c",
                                             self._write(mosquitto_conf, site, "mosquitto.conf")],
                        os.path.join(folder, "mosquitto.log"))
        self.servers[site] = {"prometheus": prometheus, "broker": broker}
        for server in (prometheus, broker):
            server.start()
            self.stack.callback(server.stop)
        wait_until(lambda: "Opening ipv4 listen socket on port 1883" in broker.output(),
                   15, f"{site}'s broker listening")
        for index in range(self.device_count):
            self._start_device(site, index, folder)

    def _start_device(self, site, index, folder):
        name = f"d{index + 1}"
        own = os.path.join(folder, name)
        os.makedirs(own)
        simulator = self.stack.enter_context(Simulator(DEVSIM, [
            "--generate", "0", "--seed", str(len(self.devices)), "--pace", "record",
            "--wait-open", "--sent", os.path.join(own, "sent")]))
        self.stack.callback(resume, simulator)  # one quieted by a failed test, so it can end
        logger = self.stack.enter_context(Logger([
            "--port", simulator.tty, "--device", name, "--log", "rises.log",
            "--readings", "readings.csv", "--metrics", f"127.0.0.1:{FIRST_METRICS_PORT + index}",
            "--mqtt", f"mqtt://127.0.0.1:{SITE_MQTT_PORT}", "--mqtt-topic", f"tessivane/{name}"],
            own, prefix=self.network.enter(site)))
        logger.wait_holds(simulator.tty, 15)
        self.devices[(site, name)] = (simulator, logger, own)

    def __exit__(self, *exc):
        self.stack.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    # -- asking the servers -------------------------------------------------

    def vm_query(self, expression, at=None):
        params = {"query": expression, "nocache": "1"}
        if at is not None:
            params["time"] = f"{at:.3f}"
        return self._vm_get(params)["data"]["result"]

    def _vm_get(self, params):
        # The test's own process is outside the namespaces: it asks from within the centre's.
        url = (f"https://{self.centre_address}:{VM_PORT}/api/v1/query?"
               + urllib.parse.urlencode(params))
        return json.loads(self.network.run(CENTRE, "curl", "-sf", "--cacert", self.ca,
                                           "-u", f"sites:{PASSWORD}", url, timeout=60))

    def prometheus_query(self, site, expression, at=None):
        params = {"query": expression}
        if at is not None:
            params["time"] = f"{at:.3f}"
        url = f"http://127.0.0.1:{PROMETHEUS_PORT}/api/v1/query?" + urllib.parse.urlencode(params)
        return json.loads(self.network.run(site, "curl", "-sf", url, timeout=60))["data"]["result"]

    def prometheus_metric(self, site, name):
        """The largest value of one of the site Prometheus's own metrics, from
        its /metrics page (it does not scrape itself)."""
        page = self.network.run(site, "curl", "-sf", f"http://127.0.0.1:{PROMETHEUS_PORT}/metrics")
        values = [float(line.split()[-1]) for line in page.splitlines()
                  if line.startswith((name + "{", name + " "))]
        return max(values, default=0.0)

    def round_trip(self, site):
        """Seconds a request from the site to the centre's VictoriaMetrics takes."""
        start = time.monotonic()
        self.network.run(site, "curl", "-sf", "--cacert", self.ca,
                         f"https://{self.centre_address}:{VM_PORT}/health")
        return time.monotonic() - start

    def wait_vm_ready(self, timeout):
        def ready():
            self.vm.check_running()
            return run_bounded([*self.network.enter(CENTRE), "curl", "-sf", "--cacert", self.ca,
                                f"https://{self.centre_address}:{VM_PORT}/health"], 10)[0] == 0
        wait_until(ready, timeout, "VictoriaMetrics answering")

    def wait_until_flowing(self, timeout):
        """Every device's series at the centre, and a rise of each."""
        expected = len(self.devices)

        def flowing():
            series = self.vm_query('count(tessivane_records_total)')
            devices = {(site, device) for site, device, *_ in self.rises()}
            return series and int(series[0]["value"][1]) == expected and \
                len(devices) == expected
        wait_until(flowing, timeout, "every device's samples and rises at the centre")

    def rises(self):
        """(site, device, seq, payload) of each rise message the centre's subscriber got."""
        result = []
        with open(self.rises_file, errors="replace") as file:
            for line in file.read().splitlines():
                topic, _, payload = line.partition(" ")
                parts = topic.split("/")
                try:
                    seq = json.loads(payload)["seq"]
                except (ValueError, KeyError):
                    continue  # a line still being written
                result.append((parts[1], parts[3], seq, payload))
        return result

    # -- the oracles' waits -------------------------------------------------

    def wait_caught_up(self, site, since, timeout):
        """When the site's Prometheus had sent the centre every sample up to
        since (its own count of what the centre acknowledged)."""
        def caught_up():
            self.servers[site]["prometheus"].check_running()
            sent = self.prometheus_metric(
                site, "prometheus_remote_storage_queue_highest_sent_timestamp_seconds")
            return sent >= since and time.time()
        return wait_until(caught_up, timeout, f"{site} caught up with the centre")

    def wait_samples_held(self, windows, timeout):
        """{(site, name): (samples at the site, samples at the centre)} of
        tessivane_records_total over each (name, start, end) of windows[site],
        once the centre has caught up or timeout has passed."""
        def counts():
            result = {}
            for site, spans in windows.items():
                for name, start, end in spans:
                    span = f"[{int((end - start) * 1000)}ms]"
                    here = self.prometheus_query(
                        site, f"sum(count_over_time(tessivane_records_total{span}))", end)
                    there = self.vm_query(
                        f'sum(count_over_time(tessivane_records_total{{site="{site}"}}{span}))',
                        end)
                    result[(site, name)] = tuple(int(float(r[0]["value"][1])) if r else 0
                                                 for r in (here, there))
            return result
        deadline = time.monotonic() + timeout
        while True:
            result = counts()
            # The centre holding more than the site (a batch stored twice) does not pass.
            if all(there >= here for here, there in result.values()) or \
                    time.monotonic() > deadline:
                return result
            time.sleep(2)

    def quiet_devices(self):
        """Stops every simulator where it is (SIGSTOP: its pty stays open, so
        no logger opens its path again and finds another program's pty there),
        then waits until each logger has written its last record."""
        for simulator, _, _ in self.devices.values():
            os.kill(simulator._process.pid, signal.SIGSTOP)

        def sizes():
            return [os.path.getsize(os.path.join(own, "readings.csv"))
                    for _, _, own in self.devices.values()]
        last = sizes()
        for _ in range(20):
            time.sleep(0.5)
            now = sizes()
            if now == last:
                return
            last = now

    def stop_devices(self):
        """Ends the loggers, then the simulators (their --sent logs complete)."""
        for simulator, logger, _ in self.devices.values():
            logger.__exit__(None, None, None)
        for simulator, _, _ in self.devices.values():
            # The stop first: continued without it, a simulator sends the record that is due
            # at once, to no logger.
            os.kill(simulator._process.pid, signal.SIGTERM)
            resume(simulator)
            simulator.__exit__(None, None, None)

    def sent_records(self):
        """{(site, device): [value text of each record the simulator sent]}."""
        result = {}
        for key, (_, _, own) in self.devices.items():
            with open(os.path.join(own, "sent")) as file:
                result[key] = [bytes.fromhex(line.split()[1])[9:].decode("latin-1")
                               for line in file if line.strip()]
        return result

    def wait_rises_delivered(self, timeout):
        """{(site, device): [(seq, payload)]} once the centre has as many
        distinct rises of each device as its log has lines (or timeout)."""
        def logged(own):
            with open(os.path.join(own, "rises.log"), "rb") as file:
                return file.read().count(b"\r\n")
        wanted = {key: logged(own) for key, (_, _, own) in self.devices.items()}
        deadline = time.monotonic() + timeout
        while True:
            result = {}
            for site, device, seq, payload in self.rises():
                result.setdefault((site, device), []).append((seq, payload))
            if all(len({seq for seq, _ in result.get(key, [])}) >= count
                   for key, count in wanted.items()) or time.monotonic() > deadline:
                return result
            time.sleep(1)
