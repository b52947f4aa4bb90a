"""tessivane-log publishing to the real broker (Debian's mosquitto, started
here on spare ports of 127.0.0.1): retained values and rises against the
files, the broker away and back, the logger killed, a stalled link, a full
queue, and each refusal told in one line while logging goes on locally."""

import json
import os
import re
import signal
import socket
import time
import unittest

from tests.support.local_server import LOCALHOST, spare_port
from tests.support.log_line import LOG_LINE
from tests.support.logger_harness import (Logger, SettableWallClock, TemporaryFolder,
                                          assert_same_items, csv_rows, line_ends, read_file, record)
from tests.support.mqtt_harness import (Broker, StallingProxy, Subscriber, make_certificates,
                                        retained)
from tests.support.processes import run_bounded, stop_process
from tests.support.programs import DEVSIM
from tests.support.serial_line import RawLine, Simulator
from tests.support.waits import wait_until

DEVICE = "dev1"
# The default prefix takes this machine's name, as the program writes it.
HOST = re.sub(r"[\x00-\x20\x7f-\xff/+#]", "_", socket.gethostname()) or "localhost"
PREFIX = f"tessivane/{HOST}/{DEVICE}"
RISE = f"{PREFIX}/rise"
STATUS = f"{PREFIX}/status"
DEVICE_STATE = f"{PREFIX}/device"
ISO_TIME = re.compile(r"(\d{4})-(\d\d)-(\d\d)T(\d\d:\d\d:\d\d)\.\d{3}[+-]\d\d:\d\d")


def log_rises(path):
    """(channel, "hh:mm:ss mm/dd/yy") of each log line."""
    return [(int(channel), (b"%s:%s:%s %s/%s/%s" % tuple(local)).decode())
            for channel, *local in LOG_LINE.findall(read_file(path))]


def connects(logger, url):
    """How many times the logger told it connected to url."""
    return len([line for line in logger.stderr_lines() if line.endswith(f"{url}: connected")])


def discovery_id(text):
    """As the program makes a discovery id of its topic prefix: letters and
    digits kept, '/' as '-', any other byte as _HH."""
    return "".join(c if c.isascii() and c.isalnum() else "-" if c == "/" else f"_{ord(c):02X}"
                   for c in text)


def rises_of(messages):
    """The rise messages' payloads, parsed, in the order they arrived."""
    return [json.loads(m[3]) for m in messages if m[2] == RISE]


class MqttTestCase(unittest.TestCase):
    def setUp(self):
        self.folder = self.enterContext(TemporaryFolder())
        self.log = os.path.join(self.folder, "Tessivane.log")
        self.readings = os.path.join(self.folder, "r.csv")

    def device(self, *args):
        """The simulator behind a link of this test's own: once the device is
        gone, the logger's next open finds no other test's pty."""
        link = os.path.join(self.folder, "ttyDEV")
        device = self.enterContext(Simulator(DEVSIM, [*args, "--link", link,
                                                      "--wait-open"]))
        device.tty = link
        return device

    def logger(self, tty, broker_url, *args, user=None):
        logger = self.enterContext(Logger(["--port", tty, "--readings", self.readings,
                                           "--device", DEVICE, "--mqtt", broker_url, *args],
                                          self.folder, user=user))
        return logger

    def assert_rises_match_the_log(self, messages, duplicates_allowed=False):
        """Every log line arrived as a rise, in order, numbered from 1; a
        duplicate only as QoS 1 allows: the same rise again."""
        arrived = rises_of(messages)
        for rise in arrived:
            year, month, day, clock = ISO_TIME.fullmatch(rise["time"]).groups()
            self.assertEqual(f"{clock} {month}/{day}/{year[2:]}", rise["local"], "one reading")
        by_number = {}
        for rise in arrived:
            self.assertEqual(by_number.setdefault(rise["seq"], rise), rise, "a duplicate is equal")
        if not duplicates_allowed:
            self.assertEqual(len(by_number), len(arrived), "no rise twice")
        unique = [by_number[number] for number in sorted(by_number)]
        assert_same_items(self, sorted(by_number), list(range(1, len(by_number) + 1)),
                          "the rises' numbers")
        assert_same_items(self, [(r["channel"], r["local"]) for r in unique], log_rises(self.log),
                          "the rises and the log's lines")


class MqttPublishTest(MqttTestCase):
    def test_retained_values_and_rises_equal_the_files(self):
        with Broker() as broker, Subscriber(broker, f"{PREFIX}/#") as live:
            device = self.device("--generate", "4000", "--seed", "5", "--pace", "fast",
                                 "--close")
            start = time.monotonic()
            logger = self.logger(device.tty, f"mqtt://{LOCALHOST}:{broker.port}",
                                 "--mqtt-discovery")
            logger.wait_stderr(re.escape(f"mqtt://{LOCALHOST}:{broker.port}: connected"))
            device.wait_exit(30)
            logger.wait_stderr(r": device gone$")
            lines = line_ends(self.log)
            self.assertGreater(lines, 500)
            live.wait_for(lambda m: len(rises_of(m)) >= lines, 20, f"{lines} rises")
            time.sleep(1.5)  # the last values go out within a second
            elapsed = time.monotonic() - start
            values = retained(broker, f"{PREFIX}/channel/+")
            configs = retained(broker, "homeassistant/#")
            self.assertEqual(logger.stop(), 0)
            messages = live.messages()
            self.assertEqual(retained(broker, STATUS), {STATUS: b"offline"})

        last = {}
        for _, channel, text, _ in csv_rows(self, self.readings):
            if 1 <= int(channel) <= 30:
                last[f"{PREFIX}/channel/{int(channel):02d}"] = text.replace(b'""', b'"')
        self.assertEqual(len(last), 30)
        self.assertEqual(values, last)
        self.assert_rises_match_the_log(messages)
        self.assertTrue(all(m[1] == 1 for m in messages if m[2] == RISE), "rises with QoS 1")
        for channel in range(1, 31):
            sent = [m for m in messages if m[2] == f"{PREFIX}/channel/{channel:02d}"]
            self.assertTrue(all(m[1] == 0 for m in sent))
            self.assertLessEqual(len(sent), elapsed + 2, "at most one value a second")
        self.assertEqual([m[3] for m in messages if m[2] == STATUS], [b"online", b"offline"])
        self.assertEqual([m[3] for m in messages if m[2] == f"{PREFIX}/device"],
                         [b"connected", b"gone"])
        node = discovery_id(PREFIX)
        self.assertEqual(len(configs), 32)
        self.assertEqual(json.loads(configs[f"homeassistant/event/{node}/rise/config"])
                         ["state_topic"], RISE)
        self.assertEqual(json.loads(configs[f"homeassistant/binary_sensor/{node}/connection/"
                                            "config"])["state_topic"], f"{PREFIX}/device")
        sensors = {t: json.loads(p) for t, p in configs.items() if "/sensor/" in t}
        self.assertEqual(len(sensors), 30)
        for topic, config in sensors.items():
            channel = re.fullmatch(rf"homeassistant/sensor/{node}/channel_(\d\d)/config",
                                   topic).group(1)
            self.assertEqual(config["state_topic"], f"{PREFIX}/channel/{channel}")
            self.assertEqual([a["topic"] for a in config["availability"]],
                             [STATUS, f"{PREFIX}/device"])
        self.assertTrue(all(rise["event_type"] == "rise" for rise in rises_of(messages)))

    def test_values_are_utf8_and_keep_all_seven_characters(self):
        """Bytes above 0x7F each as their Latin-1 character and a NUL as
        U+2400, in the channel's payload and in the readings file alike."""
        value = "\xe9 1\x00\xff  "
        with Broker() as broker, RawLine() as line:
            logger = self.logger(line.tty, f"mqtt://{LOCALHOST}:{broker.port}")
            logger.wait_stderr(r": connected$")
            line.wait_open()
            line.write(record("05", value))
            wait_until(lambda: line_ends(self.readings) == 2, 10, "one row")
            payload = wait_until(
                lambda: retained(broker, f"{PREFIX}/channel/05", 0.5).get(f"{PREFIX}/channel/05"),
                10, "the value published")
            self.assertEqual(logger.stop(), 0)
        expected = "é 1\u2400ÿ  "
        self.assertEqual(payload.decode("utf-8"), expected)
        self.assertEqual(len(payload.decode("utf-8")), 7)
        self.assertEqual(csv_rows(self, self.readings)[0][2].decode("utf-8"), expected)


class MqttDiscoveryTest(MqttTestCase):
    def configs(self, broker, prefix):
        return retained(broker, f"{prefix}/#", 1.0)

    def test_configs_under_their_prefix_withdrawn_when_discovery_is_off(self):
        """--mqtt-discovery-prefix places the configs; a run without
        --mqtt-discovery empties them, as it does the configs that releases
        before host-wide names left; the documented command clears those of a
        device renamed since."""
        with Broker() as broker:
            url = f"mqtt://{LOCALHOST}:{broker.port}"
            former = f"homeassistant/sensor/tessivane_{DEVICE}/channel_01/config"
            renamed = "ha2/sensor/tessivane-h-old/channel_01/config"
            for topic in (former, renamed):
                run_bounded(["mosquitto_pub", "-h", LOCALHOST, "-p", str(broker.port), "-t",
                             topic, "-r", "-m", "{}"], 10, check=True)
            for discovery, count in ((["--mqtt-discovery"], 32), ([], 0)):
                with self.subTest(discovery=discovery), TemporaryFolder() as folder, \
                        RawLine() as line, \
                        Logger(["--port", line.tty, "--no-log", "--device", DEVICE, "--mqtt", url,
                                "--mqtt-discovery-prefix", "ha2", *discovery], folder) as logger:
                    logger.wait_stderr(r": connected$")
                    time.sleep(0.5)
                    configs = self.configs(broker, "ha2")
                    ours = [t for t in configs if f"/{discovery_id(PREFIX)}/" in t]
                    self.assertEqual(len(ours), count, configs)
                    self.assertEqual(logger.stop(), 0)
            self.assertEqual(self.configs(broker, "homeassistant"), {}, "former configs withdrawn")
            self.assertEqual(list(self.configs(broker, "ha2")), [renamed])
            # The README's command for a device renamed since.
            run_bounded(["mosquitto_sub", "-h", LOCALHOST, "-p", str(broker.port), "-t",
                         "ha2/+/tessivane-h-old/#", "--retained-only", "--remove-retained",
                         "-W", "2"], 10)
            self.assertEqual(self.configs(broker, "ha2"), {})


class MqttFleetTest(MqttTestCase):
    def test_same_port_name_on_two_hosts_is_two_identities(self):
        """Two loggers with the default device name (the same port name) on
        two hosts (UTS namespaces of their own) publish apart to one broker:
        neither knocks the other off, neither's rises are in the other's
        topics."""
        hosts = ("site-a-pc", "site-b-pc")
        with Broker() as broker, Subscriber(broker, "tessivane/#") as live:
            url = f"mqtt://{LOCALHOST}:{broker.port}"
            loggers = {}
            for seed, host in enumerate(hosts):
                folder = os.path.join(self.folder, host)
                os.mkdir(folder)
                link = os.path.join(folder, "ttyUSB0")
                self.enterContext(Simulator(DEVSIM, ["--generate", "0", "--seed",
                                                     str(seed), "--pace", "line", "--link",
                                                     link, "--wait-open"]))
                in_host = ["unshare", "-u", "sh", "-c", 'hostname "$0" && exec "$@"', host]
                loggers[host] = (folder, self.enterContext(
                    Logger(["--port", link, "--mqtt", url], folder, prefix=in_host)))
            for host, (_, logger) in loggers.items():
                logger.wait_stderr(re.escape(f"{url}: connected"))
            time.sleep(6)
            for host, (folder, logger) in loggers.items():
                self.assertEqual(logger.stop(), 0)
            messages = live.wait_for(lambda m: len([x for x in m if x[3] == b"offline"]) == 2,
                                     10, "both offline")
            broker_log = broker.log()
        for host, (folder, logger) in loggers.items():
            with self.subTest(host=host):
                lines = logger.stderr_lines()
                self.assertEqual([line for line in lines if "mqtt://" in line],
                                 [f"tessivane-log: {url}: connected"], lines)
                prefix = f"tessivane/{host}/ttyUSB0"
                rises = [json.loads(m[3]) for m in messages if m[2] == f"{prefix}/rise"]
                self.log = os.path.join(folder, "Tessivane.log")
                self.assertGreater(len(rises), 10)
                self.assertEqual([(r["channel"], r["local"]) for r in rises],
                                 log_rises(self.log)[:len(rises)], "its own rises only")
                self.assertEqual([m[3] for m in messages if m[2] == f"{prefix}/status"],
                                 [b"online", b"offline"])
        self.assertEqual({m[2].split("/")[1] for m in messages}, set(hosts))
        self.assertNotIn("already connected", broker_log)


class MqttClockTest(MqttTestCase):
    def test_wall_clock_set_back_leaves_values_and_rises_flowing(self):
        """The once-a-second values and the turns follow the monotonic clock:
        with the wall clock set back an hour (libfaketime, the monotonic
        clock untouched) the values go on once a second."""
        clock = SettableWallClock(self, self.folder)
        channel = f"{PREFIX}/channel/05"
        with Broker() as broker, Subscriber(broker, f"{PREFIX}/#") as live:
            device = self.device("--generate", "0", "--pace", "line")
            logger = self.enterContext(Logger(["--port", device.tty, "--no-log", "--device",
                                               DEVICE, "--mqtt", f"mqtt://{LOCALHOST}:{broker.port}"],
                                              self.folder, env=clock.env))
            logger.wait_stderr(r": connected$")
            live.wait_for(lambda m: [x for x in m if x[2] == channel], 10, "a value")
            clock.set("-3600")
            time.sleep(1.5)
            before = len(live.on(channel)), len(rises_of(live.messages()))
            time.sleep(3)
            after = len(live.on(channel)), len(rises_of(live.messages()))
            self.assertEqual(logger.stop(), 0)
        self.assertGreaterEqual(after[0] - before[0], 2, "values once a second")
        self.assertGreater(after[1] - before[1], 10, "rises")


class MqttBrokerAwayTest(MqttTestCase):
    def test_broker_stopped_ten_seconds_while_rises_happen(self):
        with Broker() as broker, Subscriber(broker, f"{PREFIX}/#", persistent=True) as live:
            url = f"mqtt://{LOCALHOST}:{broker.port}"
            device = self.device("--generate", "0", "--seed", "7", "--pace", "line")
            logger = self.logger(device.tty, url)
            live.wait_for(lambda m: len(rises_of(m)) >= 20, 20, "rises")
            broker.stop()
            logger.wait_stderr(re.escape(f"{url}: connection lost"))
            lines_while_away = line_ends(self.log)
            time.sleep(10)
            self.assertGreater(line_ends(self.log) - lines_while_away, 50, "logging went on")
            broker.start()
            wait_until(lambda: connects(logger, url) == 2, 20, "the second connect")
            # A short outage after the long one is tried again after a
            # second, not after the longest wait the long one reached (8 s).
            broker.stop()
            broker.start()
            wait_until(lambda: connects(logger, url) == 3, 5,
                       "the third connect, within 5 s of a short outage")
            time.sleep(1)
            stop_process(device._process)
            logger.wait_stderr(r": device gone$")
            lines = line_ends(self.log)
            live.wait_for(lambda m: len(rises_of(m)) >= lines, 30, f"{lines} rises")
            self.assertEqual(retained(broker, STATUS), {STATUS: b"online"})
            messages = live.messages()
        self.assert_rises_match_the_log(messages, duplicates_allowed=True)

    def test_sigkill_leaves_offline_within_the_keepalive(self):
        with Broker() as broker, Subscriber(broker, STATUS) as live:
            device = self.device("--generate", "0", "--pace", "line")
            logger = self.logger(device.tty, f"mqtt://{LOCALHOST}:{broker.port}")
            live.wait_for(lambda m: [p for *_, p in m] == [b"online"], 10, "online")
            logger.send_signal(signal.SIGKILL)
            live.wait_for(lambda m: [p for *_, p in m] == [b"online", b"offline"], 45,
                          "offline by the last will")
            self.assertEqual(retained(broker, STATUS), {STATUS: b"offline"},
                             "what a subscriber that comes later sees")

    def test_broker_restarted_without_its_data_has_the_state_again(self):
        """A broker that lost what it retained has the status and the
        device's state again on the reconnect, though neither changed."""
        with Broker() as broker:
            url = f"mqtt://{LOCALHOST}:{broker.port}"
            device = self.device("--generate", "0", "--pace", "line")
            logger = self.logger(device.tty, url)
            state = {STATUS: b"online", DEVICE_STATE: b"connected"}
            wait_until(lambda: retained(broker, f"{PREFIX}/+", 0.5) == state, 10,
                       "online and connected")
            broker.stop()
            os.remove(os.path.join(broker.folder, "mosquitto.db"))
            broker.start()
            wait_until(lambda: connects(logger, url) == 2, 20, "the second connect")
            self.assertEqual(retained(broker, f"{PREFIX}/+"), state)

    def test_full_queue_keeps_the_oldest_and_counts_the_rest(self):
        """With the broker away, and with the link stalled, where a rise keeps
        its place until the broker acknowledged it (a value's message, sent
        meanwhile, frees none): the full queue and its end told once each."""
        # The stalled link's queue holds more than a turn's rises: it fills
        # in the stall alone.
        for stalled, queue, pace in ((False, 5, "fast"), (True, 60, "line")):
            with self.subTest(stalled=stalled), TemporaryFolder() as folder, \
                    Broker() as broker, StallingProxy(broker.port) as proxy, \
                    Subscriber(broker, RISE, persistent=True) as live:
                self.folder = folder
                self.log = os.path.join(folder, "Tessivane.log")
                url = f"mqtt://{LOCALHOST}:{proxy.port if stalled else broker.port}"
                if not stalled:
                    broker.stop()
                device = self.device("--generate", "0", "--seed", "3", "--pace", pace)
                logger = self.logger(device.tty, url, "--mqtt-queue", str(queue))
                if stalled:
                    live.wait_for(rises_of, 10, "a rise")
                    # The broker's answers still come back: a rise it took
                    # before the stall is not also held.
                    proxy.stall(answers=True)
                else:
                    logger.wait_stderr(re.escape(f"{url}: cannot connect (Connection refused); "
                                                 "trying again"))
                logger.wait_stderr(re.escape(f"{url}: rise queue full ({queue} rises)"))
                lines_when_full = line_ends(self.log)
                wait_until(lambda: line_ends(self.log) > lines_when_full + 100, 20,
                           "rises in the log")
                stop_process(device._process)
                logger.wait_stderr(r": device gone$")
                arrived_before = len(rises_of(live.messages()))
                proxy.flow() if stalled else broker.start()
                told = logger.wait_stderr(r"queue drained; \d+ rises were not published", 20)
                live.wait_for(lambda m: len(rises_of(m)) >= arrived_before + queue, 10,
                              "the rises held")
                time.sleep(0.5)  # and any beyond them
                arrived = rises_of(live.messages())
                self.assertEqual(logger.stop(), 0)
                problems = logger.stderr_lines()
                lines = log_rises(self.log)
                assert_same_items(self, [(r["seq"], r["channel"], r["local"]) for r in arrived],
                                  [(number, *line) for number, line in
                                   enumerate(lines[:len(arrived)], 1)], "the rises published")
                self.assertEqual(len(arrived) - arrived_before, queue, "the rises held")
                self.assertEqual(int(re.search(r"(\d+) rises were not", told).group(1)),
                                 len(lines) - len(arrived))
                told_counts = {what: len([p for p in problems if what in p])
                               for what in ("queue full", "queue drained", "cannot connect")}
                self.assertEqual(told_counts, {"queue full": 1, "queue drained": 1,
                                               "cannot connect": 0 if stalled else 1}, problems)


class MqttStalledLinkTest(MqttTestCase):
    def test_reader_goes_on_while_the_link_stalls_and_the_queue_drains_after(self):
        with Broker() as broker, StallingProxy(broker.port) as proxy, \
                Subscriber(broker, RISE) as live:
            device = self.device("--generate", "0", "--seed", "9", "--pace", "line")
            logger = self.logger(device.tty, f"mqtt://{LOCALHOST}:{proxy.port}")
            live.wait_for(lambda m: len(m) >= 10, 20, "rises")

            def rows_in(seconds):
                before = line_ends(self.readings)
                time.sleep(seconds)
                return line_ends(self.readings) - before

            flowing = rows_in(3)
            proxy.stall()
            stalled_at = len(live.messages())
            stalled = rows_in(3)
            lines_in_stall = line_ends(self.log)
            self.assertLessEqual(len(live.messages()) - stalled_at, 20, "the link did stall")
            proxy.flow()
            wait_until(lambda: len(live.messages()) >= lines_in_stall, 20,
                       "the queue drained")
            stop_process(device._process)
            logger.wait_stderr(r": device gone$")
            lines = line_ends(self.log)
            live.wait_for(lambda m: len(rises_of(m)) >= lines, 20, f"{lines} rises")
            messages = live.messages()
            problems = logger.stderr_lines()
        print(f"\nrecords in 3 s: {flowing} flowing, {stalled} stalled")
        self.assertGreater(stalled, 0.9 * flowing, "the reader did not wait for the link")
        self.assertFalse([p for p in problems if "lost" in p], problems)
        self.assert_rises_match_the_log(messages)

    def test_peer_that_takes_the_connection_and_never_answers_is_given_up(self):
        with socket.socket() as silent:
            silent.bind((LOCALHOST, 0))
            silent.listen()  # the system completes the handshakes; nobody answers
            silent_url = f"mqtt://{LOCALHOST}:{silent.getsockname()[1]}"
            device = self.device("--generate", "0", "--pace", "line")
            logger = self.logger(device.tty, silent_url)
            logger.wait_stderr(re.escape(f"{silent_url}: cannot connect (no answer within 15 s); "
                                         "trying again"), timeout=25)
            self.assertGreater(line_ends(self.log), 100, "logging went on")
            self.assertEqual(logger.stop(), 0)


class MqttRefusalTest(MqttTestCase):
    """With TLS and a password file: the right credentials connect; each
    wrong one, and a broker that is not there, is told in one line (once,
    however often it is tried again) while the log goes on."""

    def credentials(self, text, mode=0o600, name="mqtt.auth"):
        path = os.path.join(self.folder, name)
        with open(path, "w") as file:
            file.write(text)
        os.chmod(path, mode)
        return path

    def test_tls_with_a_password(self):
        tls = make_certificates(self.folder)
        users = {"logger": "s3cret:with colon", "reader": "r3ad"}
        with Broker(tls=tls, users=users) as broker, \
                Subscriber(broker, RISE, tls=tls, user=("reader", "r3ad")) as live:
            tls_url = f"mqtts://{LOCALHOST}:{broker.port}"
            cases = [
                ("right password and authority", tls_url,
                 ["--mqtt-auth", self.credentials("logger:s3cret:with colon\n"),
                  "--mqtt-ca", tls["ca.crt"]], "connected$"),
                ("wrong password", tls_url,
                 ["--mqtt-auth", self.credentials("logger:guess\n", name="wrong.auth"),
                  "--mqtt-ca", tls["ca.crt"]],
                 r"the broker refused the connection \(Connection Refused: not authorised\.\)"),
                ("certificate of another authority", tls_url,
                 ["--mqtt-auth", self.credentials("logger:s3cret:with colon\n"),
                  "--mqtt-ca", tls["other-ca.crt"]],
                 r"cannot connect \(TLS: certificate verify failed\); trying again"),
                ("broker not there", f"mqtt://{LOCALHOST}:{spare_port()}", [],
                 r"cannot connect \(Connection refused\); trying again"),
            ]
            for what, url, args, told in cases:
                with self.subTest(what), TemporaryFolder() as folder:
                    self.log = os.path.join(folder, "Tessivane.log")
                    self.readings = os.path.join(folder, "r.csv")
                    with Simulator(DEVSIM, ["--generate", "0", "--pace", "line",
                                            "--wait-open"]) as device, \
                            Logger(["--port", device.tty, "--log", self.log, "--device", DEVICE,
                                    "--mqtt", url, *args], folder) as logger:
                        logger.wait_stderr(re.escape(url) + ": " + told)
                        time.sleep(3.5)  # tried again meanwhile
                        lines = logger.stderr_lines()
                        print("\n" + "\n".join(lines))
                        told_lines = [line for line in lines if re.search(told, line)]
                        self.assertEqual(len(told_lines), 1, lines)
                        self.assertFalse([line for line in lines if "s3cret" in line])
                        self.assertGreater(line_ends(self.log), 20, "logging goes on")
                        self.assertEqual(logger.stop(), 0)
            self.assertTrue(rises_of(live.messages()), "rises arrived over TLS")

    def test_credentials_others_may_read_are_refused(self):
        with Broker() as broker:
            for mode in (0o640, 0o604):
                with self.subTest(mode=oct(mode)):
                    path = self.credentials("logger:s3cret\n", mode)
                    with Logger(["--port", os.path.join(self.folder, "absent"), "--no-log",
                                 "--mqtt",
                                 f"mqtt://{LOCALHOST}:{broker.port}", "--mqtt-auth", path],
                                self.folder) as logger:
                        status, _ = logger.wait_exit()
                        lines = logger.stderr_lines()
                    self.assertEqual(status, 1)
                    self.assertEqual(lines, [f"tessivane-log: mqtt credentials {path}: the group "
                                             f"or others may read it (chmod 600 {path})"])


if __name__ == "__main__":
    unittest.main()
