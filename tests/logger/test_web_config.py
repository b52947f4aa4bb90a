"""tessivane-log --web-config: the metrics endpoint over TLS with client
certificates and basic auth, scraped by Debian's Prometheus; what is
refused, and the reader left alone by TLS handshakes."""

import base64
import contextlib
import http.client
import os
import re
import ssl
import threading
import time
import unittest

from tests.support.local_server import spare_port
from tests.support.logger_harness import (Logger, SharedStackTest, TemporaryFolder, csv_rows,
                                          run_command)
from tests.support.programs import DEVSIM
from tests.support.prometheus_server import SCRAPE_SECONDS, PrometheusServer
from tests.support.serial_line import Simulator
from tests.support.web_files import PASSWORD, USER, WebFiles


def https(port, files, certificate=True, password=PASSWORD):
    """(status, body) of a GET of /metrics over TLS, basic auth given."""
    context = ssl.create_default_context(cafile=files.path("ca.pem"))
    if certificate:
        context.load_cert_chain(files.path("client.pem"), files.path("client.key"))
    connection = http.client.HTTPSConnection("127.0.0.1", port, context=context, timeout=10)
    try:
        token = base64.b64encode(f"{USER}:{password}".encode()).decode()
        connection.request("GET", "/metrics", headers={"Authorization": f"Basic {token}"})
        answer = connection.getresponse()
        return answer.status, answer.read()
    finally:
        connection.close()


class ProtectedEndpointTest(SharedStackTest):
    @classmethod
    def start_everything(cls):
        cls.folder = cls.stack.enter_context(TemporaryFolder())
        cls.files = WebFiles(cls.folder)
        cls.port = spare_port()
        link = os.path.join(cls.folder, "line")
        # The loader tells what it loads: not OpenSSL's development links.
        cls.logger = cls.stack.enter_context(Logger(
            ["--port", link, "--device", "safe", "--metrics", f"127.0.0.1:{cls.port}",
             "--web-config", cls.files.web_config(), "--readings", "r.csv"], cls.folder,
            env=dict(os.environ, LD_DEBUG="files")))
        cls.simulator = cls.stack.enter_context(Simulator(
            DEVSIM, ["--link", link, "--generate", "0"]))
        cls.logger.wait_holds(cls.simulator.tty, 15)
        config = os.path.join(cls.folder, "prometheus.yml")
        target = [f"127.0.0.1:{cls.port}"]
        with open(config, "w") as file:
            file.write(f"global:\n  scrape_interval: {SCRAPE_SECONDS}s\n"
                       f"  scrape_timeout: {SCRAPE_SECONDS}s\nscrape_configs:\n"
                       + cls.files.scrape_job("tessivane", target)
                       + cls.files.scrape_job("wrong-password", target, "guess"))
        cls.server = cls.stack.enter_context(PrometheusServer(None, config=config))

    def test_prometheus_scrapes_over_tls_with_basic_auth_and_a_wrong_password_is_told(self):
        self.server.wait_for('tessivane_device_up{job="tessivane",device="safe"} == 1', bool, 30,
                             "the device up through the protected endpoint")
        self.server.wait_for('up{job="wrong-password"} == 0', bool, 30, "the wrong job down")
        targets = self.server.api("targets")["activeTargets"]
        errors = {t["labels"]["job"]: t["lastError"] for t in targets}
        print(f"\nPrometheus's targets: {errors}")
        self.assertEqual(errors["tessivane"], "")
        self.assertIn("401 Unauthorized", errors["wrong-password"])
        self.assertEqual(https(self.port, self.files, password="guess")[0], 401)
        status, body = https(self.port, self.files)
        self.assertEqual(status, 200)
        self.assertIn(b'tessivane_device_up{device="safe"} 1', body)

    def test_plain_http_and_a_missing_client_certificate_are_refused(self):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        with self.assertRaises((OSError, http.client.HTTPException)) as plain:
            connection.request("GET", "/metrics")
            connection.getresponse()
        connection.close()
        with self.assertRaises((ssl.SSLError, OSError, http.client.HTTPException)) as bare:
            https(self.port, self.files, certificate=False)
        print(f"\nplain HTTP: {plain.exception!r}; no client certificate: {bare.exception!r}")
        self.assertEqual(https(self.port, self.files)[0], 200)
        loaded = [line for line in self.logger.stderr_lines() if "file=lib" in line]
        self.assertTrue(any("file=libssl.so.3 " in line for line in loaded), loaded)
        self.assertFalse([line for line in loaded if re.search(r"file=lib(ssl|crypto)\.so ", line)])

    def test_tls_handshakes_in_flight_leave_the_reader_alone(self):
        quiet = self.records_per_second()
        stop, done = threading.Event(), []

        def handshakes():
            while not stop.is_set():
                with contextlib.suppress(OSError, ssl.SSLError, http.client.HTTPException):
                    done.append(https(self.port, self.files)[0])
        threads = [threading.Thread(target=handshakes) for _ in range(16)]
        for thread in threads:
            thread.start()
        try:
            busy = self.records_per_second(4)
        finally:
            stop.set()
            for thread in threads:
                thread.join(15)
        print(f"\n{len(done)} TLS scrapes in 4 s; records/s {busy:.1f} against {quiet:.1f}")
        self.assertGreater(done.count(200), 16)
        self.assertAlmostEqual(busy / quiet, 1, delta=0.1)
        self.assertIsNone(self.logger.process.poll())

    def records_per_second(self, seconds=2.0):
        path = os.path.join(self.folder, "r.csv")
        start_rows, start = len(csv_rows(self, path)), time.monotonic()
        time.sleep(seconds)
        return (len(csv_rows(self, path)) - start_rows) / (time.monotonic() - start)


class WebConfigRefusalTest(unittest.TestCase):
    def test_unknown_keys_and_weak_settings_end_with_two_and_one_line(self):
        folder = self.enterContext(TemporaryFolder())
        files = WebFiles(folder)
        tls = (f"tls_server_config: {{cert_file: {files.path('server.pem')}, "
               f"key_file: {files.path('server.key')}")
        cases = [  # (the file, what the line says)
            (tls + ", cipher_suites: [TLS_AES_128_GCM_SHA256]}", "cipher_suites is not understood"),
            ("http_server_config: {http2: false}", "http_server_config is not understood"),
            (tls + ", min_version: TLS11}", "TLS11 is too weak"),
            (f"basic_auth_users: {{u: '{files.hash}'}}", "would send passwords in the clear"),
            (tls + "}\nbasic_auth_users: {u: secret}", "is not a bcrypt hash"),
            (tls + "}\nbasic_auth_users: {u: '$2b$04$" + files.hash[7:] + "'}", "cost 04 is too weak"),
            # Hashes no password can match: every scrape would be refused.
            (tls + "}\nbasic_auth_users: {u: '$2b$32$" + files.hash[7:] + "'}", "cost 32 is no bcrypt cost"),
            (tls + "}\nbasic_auth_users: {u: '" + files.hash[:7] + "!" * 53 + "'}", "is not a bcrypt hash"),
            (tls + ", client_auth_type: RequireAnyClientCert}", "without verifying it"),
            (tls + ", client_auth_type: RequireAndVerifyClientCert}", "needs client_ca_file"),
            ("tls_server_config: {cert_file: x}", "needs both cert_file and key_file"),
            ("[unclosed", "is not YAML"),
        ]
        path = os.path.join(folder, "web.yml")
        for text, said in cases:
            with self.subTest(said):
                with open(path, "w") as file:
                    file.write(text + "\n")
                status, out, error = run_command(["--port", "/dev/null", "--metrics",
                                                  "127.0.0.1:1", "--web-config", path])
                self.assertEqual((status, out), (2, ""))
                self.assertRegex(error, f"^tessivane-log: --web-config {path}: [^\\n]*{said}[^\\n]*\\n$")
        status, _, error = run_command(["--web-config", path])
        self.assertEqual(status, 2, error)
        self.assertIn("--web-config requires --metrics", error)
        # The shipped example is taken; only its files are missing here.
        example = os.path.join(os.path.dirname(__file__), "..", "..", "docs", "prometheus",
                               "web-config.example.yml")
        status, _, error = run_command(["--port", os.path.join(folder, "absent"), "--metrics",
                                        "127.0.0.1:1", "--web-config", example], cwd=folder)
        self.assertEqual(status, 1, error)
        self.assertIn("unusable: cert_file /etc/tessivane/tls/server.pem", error)
        # A key others may read is a secret in the clear.
        key = files.path("server.key")
        os.chmod(key, 0o644)
        with open(path, "w") as file:
            file.write(tls + "}\n")
        status, _, error = run_command(["--port", os.path.join(folder, "absent"), "--metrics",
                                        "127.0.0.1:1", "--web-config", path], cwd=folder)
        self.assertEqual(status, 1, error)
        self.assertIn(f"key_file {key}: others may read it", error)


if __name__ == "__main__":
    unittest.main()
