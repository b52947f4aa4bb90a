"""The real broker for the MQTT tests: Debian's mosquitto on a spare port of
127.0.0.1 with a configuration and data folder of the test's own (plain, or
TLS with certificates made here by openssl and a password file), mosquitto_sub
as the subscriber, and a proxy that can stall the link. Every wait is
bounded; everything started is stopped in __exit__, also on failure."""

import os
import pwd
import select
import shutil
import socket
import subprocess
import tempfile
import threading
import time

from tests.support.local_server import LOCALHOST, LocalServer, spare_port
from tests.support.logger_harness import output_file
from tests.support.processes import run_bounded, stop_process
from tests.support.waits import HarnessError, wait_until

MOSQUITTO = shutil.which("mosquitto") or "/usr/sbin/mosquitto"


def make_certificates(folder):
    """A certificate authority, a server certificate it signs for 127.0.0.1,
    and another authority that signed nothing: paths in a dict."""
    paths = {name: os.path.join(folder, name) for name in
             ("ca.key", "ca.crt", "other-ca.key", "other-ca.crt", "server.key", "server.csr",
              "server.crt", "san.cnf")}

    def openssl(*args):
        run_bounded(["openssl", *args], 60, check=True)

    for ca in ("ca", "other-ca"):
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                "-subj", f"/CN=tessivane test {ca}", "-keyout", paths[f"{ca}.key"],
                "-out", paths[f"{ca}.crt"])
    with open(paths["san.cnf"], "w") as file:
        file.write("subjectAltName=IP:127.0.0.1\n")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
            "-keyout", paths["server.key"], "-out", paths["server.csr"])
    openssl("x509", "-req", "-in", paths["server.csr"], "-CA", paths["ca.crt"],
            "-CAkey", paths["ca.key"], "-CAcreateserial", "-days", "2",
            "-extfile", paths["san.cnf"], "-out", paths["server.crt"])
    return paths


class Broker(LocalServer):
    """mosquitto on a spare port. tls: a dict from make_certificates, and
    then a password file with users {name: password}. Data persist in its
    folder across stop() and start(), as on a real broker's restart."""

    def __init__(self, tls=None, users=None):
        self.port = spare_port()
        self.folder = tempfile.mkdtemp(prefix="tessivane-mqtt-broker-")
        self.process = None
        self._log = os.path.join(self.folder, "broker.log")
        # Started by root, it would drop to the user mosquitto, who may not
        # read this folder; started by anyone else, it ignores this.
        lines = [f"user {pwd.getpwuid(os.getuid()).pw_name}",
                 f"listener {self.port} {LOCALHOST}", "persistence true",
                 f"persistence_location {self.folder}/", "log_dest stderr",
                 "log_type error", "log_type warning", "log_type notice",
                 "log_type subscribe",
                 # The test's subscriber may fall behind a burst: it must
                 # lose nothing, so the broker queues all it has for it.
                 "max_queued_messages 0"]
        if tls:
            lines += [f"cafile {tls['ca.crt']}", f"certfile {tls['server.crt']}",
                      f"keyfile {tls['server.key']}"]
        if users:
            passwords = os.path.join(self.folder, "passwords")
            for name, password in users.items():
                create = [] if os.path.exists(passwords) else ["-c"]
                run_bounded(["mosquitto_passwd", *create, "-b", passwords, name, password], 30,
                            check=True)
            lines += [f"password_file {passwords}", "allow_anonymous false"]
        else:
            lines.append("allow_anonymous true")
        self.config = os.path.join(self.folder, "mosquitto.conf")
        with open(self.config, "w") as file:
            file.write("\n".join(lines) + "\n")

    def start(self):
        with open(self._log, "ab") as log:
            self.process = subprocess.Popen([MOSQUITTO, "-c", self.config],
                                            stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                            process_group=0)
        wait_until(self._listening, 10, f"mosquitto listening on port {self.port}")

    def _listening(self):
        if self.process.poll() is not None:
            raise HarnessError(f"mosquitto ended: {self.log()}")
        with socket.socket() as probe:
            return probe.connect_ex((LOCALHOST, self.port)) == 0

    def stop(self, sig=None):
        """Ends it (SIGTERM, which saves its data, unless sig says otherwise)."""
        if sig is not None and self.process.poll() is None:
            os.kill(self.process.pid, sig)
        stop_process(self.process)

    def log(self):
        with open(self._log, errors="replace") as file:
            return file.read()

    def __exit__(self, *exc):
        if self.process is not None:
            stop_process(self.process)
        shutil.rmtree(self.folder, ignore_errors=True)


class Subscriber:
    """mosquitto_sub on topic with QoS 1; messages() gives what arrived as
    (retained, qos, topic, payload bytes). persistent: a session the broker
    keeps across its restart and this client's reconnect, so that nothing
    published meanwhile misses it. tls: a dict from make_certificates."""

    def __init__(self, broker, topic, persistent=False, tls=None, user=None):
        self.broker = broker
        self.topic = topic
        self.id = f"tessivane-test-{os.getpid()}-{id(self)}"
        self.command = ["mosquitto_sub", "-h", LOCALHOST, "-p", str(broker.port), "-t", topic,
                        "-q", "1", "-F", "%r %q %t %x", "-i", self.id]
        if persistent:
            self.command.append("-c")
        if tls:
            self.command += ["--cafile", tls["ca.crt"]]
        if user:
            self.command += ["-u", user[0], "-P", user[1]]
        self.process = None
        self._out = None

    def __enter__(self):
        self._out = output_file()
        self.process = subprocess.Popen(self.command, stdin=subprocess.DEVNULL, stdout=self._out,
                                        stderr=subprocess.DEVNULL, process_group=0)
        try:
            # Whatever is published from now on reaches it.
            wait_until(lambda: f"{self.id} 1 {self.topic}" in self.broker.log(), 10,
                       f"mosquitto_sub subscribed to {self.topic}")
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def messages(self):
        self._out.seek(0)
        result = []
        for line in self._out.read().decode().splitlines():
            parts = line.split(" ", 3)
            if len(parts) < 3:
                continue  # a line still being written
            payload = bytes.fromhex(parts[3]) if len(parts) == 4 else b""
            result.append((parts[0] == "1", int(parts[1]), parts[2], payload))
        return result

    def on(self, topic):
        return [m for m in self.messages() if m[2] == topic]

    def wait_for(self, condition, timeout, what):
        """Waits until condition(messages) holds; returns the messages."""
        def met():
            messages = self.messages()
            return messages if condition(messages) else None
        return wait_until(met, timeout, what)

    def __exit__(self, *exc):
        if self.process is not None:
            stop_process(self.process)
        if self._out is not None:
            self._out.close()


def retained(broker, topic, seconds=1.5, tls=None, user=None):
    """{topic: payload} of what the broker keeps under topic, as a new
    subscriber sees it."""
    with Subscriber(broker, topic, tls=tls, user=user) as subscriber:
        time.sleep(seconds)
        return {m[2]: m[3] for m in subscriber.messages() if m[0]}


class StallingProxy:
    """Forwards TCP from a spare port to the broker's; stall() stops moving
    bytes either way (the connections stay open, as on a link that hangs),
    or with answers=True only those to the broker; flow() moves them again."""

    def __init__(self, target_port):
        self.target_port = target_port
        self.port = None
        # Whether bytes move to the broker, and from it.
        self._flowing = {True: threading.Event(), False: threading.Event()}
        for direction in self._flowing.values():
            direction.set()
        self._stopping = threading.Event()
        self._listener = None
        self._threads = []
        self._sockets = []
        self._clients = set()
        self.bytes_to_broker = 0  # payload bytes forwarded, for the cost benchmark

    def __enter__(self):
        self._listener = socket.socket()
        self._listener.bind((LOCALHOST, 0))
        self._listener.listen()
        self._listener.settimeout(0.1)
        self.port = self._listener.getsockname()[1]
        self._start(self._accept)
        return self

    def _start(self, target, *args):
        thread = threading.Thread(target=target, args=args, daemon=True)
        thread.start()
        self._threads.append(thread)

    def _accept(self):
        while not self._stopping.is_set():
            try:
                client, _ = self._listener.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            server = socket.create_connection((LOCALHOST, self.target_port), timeout=5)
            self._sockets += [client, server]
            self._clients.add(client)
            self._start(self._pump, client, server)
            self._start(self._pump, server, client)

    def _pump(self, source, sink):
        source.setblocking(False)
        flowing = self._flowing[source in self._clients]
        while not self._stopping.is_set():
            if not flowing.wait(0.1):
                continue
            ready, _, _ = select.select([source], [], [], 0.1)
            if not ready or not flowing.is_set():
                continue
            try:
                data = source.recv(65536)
                if not data:
                    break
                sink.sendall(data)
                if source in self._clients:
                    self.bytes_to_broker += len(data)
            except OSError:
                break
        for end in (source, sink):
            try:
                end.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def stall(self, answers=False):
        for to_broker, direction in self._flowing.items():
            if to_broker or not answers:
                direction.clear()

    def flow(self):
        for direction in self._flowing.values():
            direction.set()

    def __exit__(self, *exc):
        self._stopping.set()
        self._listener.close()
        for thread in self._threads:
            thread.join(2)
        for end in self._sockets:
            end.close()
