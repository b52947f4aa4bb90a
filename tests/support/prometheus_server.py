"""Debian's Prometheus server for tests: on a spare port of 127.0.0.1, with a
configuration and a data folder of its own, scraping the given targets at a
short interval. It can be stopped and started again on the same data.
Beside it, Debian's VictoriaMetrics, which it can remote-write to.
Every wait is bounded; __exit__ stops them."""

import json
import os
import subprocess
import tempfile
import urllib.parse
import urllib.request

from tests.support.local_server import LocalServer, spare_port
from tests.support.processes import GROUP, run_bounded, stop_process
from tests.support.waits import HarnessError, wait_until

PROMETHEUS = os.environ.get("TESSIVANE_PROMETHEUS", "/usr/bin/prometheus")
VICTORIA_METRICS = "/usr/bin/victoria-metrics"
SCRAPE_SECONDS = 1


class QueryApi:
    """Prometheus's HTTP query API, which VictoriaMetrics answers too, on
    127.0.0.1:self.port."""

    def api(self, path):
        """The data of an answer of the HTTP API, such as "rules"."""
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/api/v1/{path}",
                                    timeout=10) as answer:
            body = json.load(answer)
        if body["status"] != "success":
            raise HarnessError(f"{path}: {body}")
        return body["data"]

    def query(self, expression, at=None):
        """The result of an instant query (now, or at a Unix time): a list of
        {"metric", "value"} or, for a range selector, {"metric", "values"}."""
        return self.api("query?" + urllib.parse.urlencode(
            {"query": expression, **({"time": at} if at else {})}))["result"]

    def wait_for(self, expression, condition, timeout, what):
        """Polls the query until condition(result) holds; returns the result.
        A time-out says what the query answered last."""
        last = []

        def holds():
            last[:] = [self.query(expression)]
            return (last[0],) if condition(last[0]) else None
        try:
            return wait_until(holds, timeout, what)[0]
        except HarnessError as error:
            raise HarnessError(f"{error}; the query answered {last}") from None


class PrometheusServer(LocalServer, QueryApi):
    def __init__(self, targets, scrape_seconds=SCRAPE_SECONDS, rules=None, config=None,
                 flags=(), remote_write=None):
        """targets: "ADDR:PORT" of the endpoints to scrape, job "tessivane";
        rules: a rules file to evaluate at each scrape; remote_write: a URL
        every sample is also sent to; or config: a configuration file of the
        test's, used as it is; flags: more of the server's command-line flags."""
        self.flags = list(flags)
        self.folder = tempfile.mkdtemp(prefix="tessivane-prometheus-")
        self.port = spare_port()
        self.config = config or os.path.join(self.folder, "prometheus.yml")
        self.process = None
        self._output = None
        if config:
            return
        with open(self.config, "w") as file:
            file.write(f"global:\n  scrape_interval: {scrape_seconds}s\n"
                       f"  scrape_timeout: {scrape_seconds}s\n"
                       f"  evaluation_interval: {scrape_seconds}s\n"
                       + (f"rule_files: [{json.dumps(rules)}]\n" if rules else "")
                       + (f"remote_write: [{{url: {json.dumps(remote_write)}, "
                          "queue_config: {batch_send_deadline: 1s}}]\n" if remote_write else "")
                       + "scrape_configs:\n  - job_name: tessivane\n    static_configs:\n"
                       f"      - targets: {json.dumps(targets)}\n"
                       "        labels: {site: test, host: here}\n")

    def start(self):
        self._output = open(os.path.join(self.folder, "output.txt"), "ab")
        self.process = subprocess.Popen(
            [PROMETHEUS, f"--config.file={self.config}",
             f"--storage.tsdb.path={os.path.join(self.folder, 'data')}",
             f"--web.listen-address=127.0.0.1:{self.port}", *self.flags],
            stdin=subprocess.DEVNULL, stdout=self._output, stderr=self._output, **GROUP)
        wait_until(self._ready, 30, "Prometheus ready")

    def stop(self):
        stop_process(self.process, grace=10.0)
        self.process = None
        self._output.close()

    def __exit__(self, *exc):
        if self.process is not None:
            self.stop()
        run_bounded(["rm", "-rf", self.folder], 60)

    def _ready(self):
        if self.process.poll() is not None:
            raise HarnessError(f"Prometheus ended: {self.output()[-2000:]}")
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/-/ready", timeout=2):
                return True
        except OSError:
            return False

    def output(self):
        with open(os.path.join(self.folder, "output.txt"), errors="replace") as file:
            return file.read()


class VictoriaMetrics(LocalServer, QueryApi):
    """Debian's VictoriaMetrics, taking Prometheus's remote write, with a data
    folder of its own; instant queries see the newest samples at once."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="tessivane-victoria-metrics-")
        self.port = spare_port()
        self.write_url = f"http://127.0.0.1:{self.port}/api/v1/write"
        self.process = None

    def start(self):
        self._output = open(os.path.join(self.folder, "output.txt"), "ab")
        self.process = subprocess.Popen(
            [VICTORIA_METRICS, f"-httpListenAddr=127.0.0.1:{self.port}",
             f"-storageDataPath={os.path.join(self.folder, 'data')}", "-search.latencyOffset=0s"],
            stdin=subprocess.DEVNULL, stdout=self._output, stderr=self._output, **GROUP)
        wait_until(self._ready, 30, "VictoriaMetrics ready")

    def __exit__(self, *exc):
        if self.process is not None:
            stop_process(self.process, grace=10.0)
            self._output.close()
        run_bounded(["rm", "-rf", self.folder], 60)

    def _ready(self):
        if self.process.poll() is not None:
            raise HarnessError("VictoriaMetrics ended")
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/health", timeout=2):
                return True
        except OSError:
            return False


def number(sample):
    return float(sample["value"][1])


def by_label(result, label):
    return {sample["metric"][label]: number(sample) for sample in result}
