"""Harness for the end-to-end tests of tessivane-log: the program as a
process of its own on a line the test controls (the device simulator or a
pty the test writes to), its standard error lines, its files.

Uses the shared harness of tests.support (Simulator, RawLine, waits,
stopping processes) and the independent model of the rise rules.
Every wait is bounded; every process started is stopped in __exit__."""

import contextlib
import fcntl
import glob
import math
import os
import re
import signal
import socket
import subprocess
import tempfile
import time
import unittest

from tests.support import make_log, rise_model
from tests.support.log_line import LOG_LINE, holds_only_lines
from tests.support.processes import run_bounded, stop_process
from tests.support.procfs import cpu_seconds, wait_holds_tty
from tests.support.programs import LOGGER
from tests.support.waits import HarnessError, wait_until


CSV_ROW = re.compile(rb'(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d),(-?\d+),'
                     rb'"((?:[^"]|"")*)",([^,\r\n]*)\r\n')
CSV_HEADER = make_log.READINGS_HEADER.encode("ascii")
# The number rules: after white space and a sign, a digit or a point and a digit.
HOLDS_NUMBER = re.compile(rb"[ \t\n\v\f\r]*[+-]?(\d|\.\d)")


def record(channel, value, head="UTIL "):
    """A framed record: form feed and 16 bytes."""
    text = f"{head}{channel}  {value}".encode("latin-1")
    assert len(text) == 16, text
    return b"\x0c" + text


def output_file():
    """A file for a child's output that the test reads as it grows. The
    child shares its offset: without O_APPEND, a write that comes while the
    test has seeked back to read lands over what was there."""
    file = tempfile.TemporaryFile()
    fcntl.fcntl(file.fileno(), fcntl.F_SETFL, os.O_APPEND)
    return file


def journal_stream(file):
    """JOURNAL_STREAM's value for a service whose standard error is file."""
    status = os.fstat(file.fileno())
    return f"{status.st_dev}:{status.st_ino}"


class Logger:
    """tessivane-log started with args in cwd, standard input from nowhere
    (so no screen), standard error to a file read by stderr_lines()."""

    def __init__(self, args, cwd, user=None, env=None, prefix=(), journal=False):
        """user: (uid, gid) to run as, for tests of permissions as root;
        env: its environment; prefix: a command that execs the rest;
        journal: standard error named in JOURNAL_STREAM, as systemd does."""
        self.command = [*prefix, LOGGER, *args]
        self.cwd = cwd
        self.user = user
        self.env = env
        self.journal = journal
        self.process = None
        self._stderr = None

    def __enter__(self):
        self._stderr = output_file()
        env = self.env
        if self.journal:
            env = dict(env or os.environ, JOURNAL_STREAM=journal_stream(self._stderr))
        preexec = None
        if self.user:
            uid, gid = self.user

            def preexec():
                os.setgroups([])
                os.setgid(gid)
                os.setuid(uid)
        self.process = subprocess.Popen(self.command, cwd=self.cwd, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=self._stderr,
                                        start_new_session=True, preexec_fn=preexec,
                                        env=env)
        return self

    def __exit__(self, *exc):
        if self.process is not None:
            stop_process(self.process)
        if self._stderr is not None:
            self._stderr.close()

    @property
    def pid(self):
        return self.process.pid

    def stderr_lines(self):
        self._stderr.seek(0)
        return self._stderr.read().decode(errors="replace").splitlines()

    def wait_stderr(self, pattern, timeout=10.0):
        """The first standard error line that matches the regex pattern."""
        def found():
            return next((line for line in self.stderr_lines() if re.search(pattern, line)), None)
        try:
            return wait_until(found, timeout, f"a standard error line like {pattern!r}")
        except HarnessError as error:
            raise HarnessError(f"{error}; there are {self.stderr_lines()}") from None

    def wait_holds(self, tty, timeout=10.0):
        wait_holds_tty(self.pid, tty, timeout, "tessivane-log")

    def send_signal(self, number):
        os.kill(self.pid, number)

    def wait_exit(self, timeout=10.0):
        """(exit status, seconds from this call until the process ended)."""
        start = time.monotonic()
        try:
            status = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"tessivane-log did not end within {timeout} s") from None
        return status, time.monotonic() - start

    def stop(self, sig=signal.SIGTERM):
        """Asks it to end; returns the exit status once it has."""
        self.send_signal(sig)
        return self.wait_exit()[0]

    def cpu_share(self, seconds):
        """Its share of a core over the next seconds."""
        start_cpu, start = cpu_seconds(self.pid), time.monotonic()
        time.sleep(seconds)
        return (cpu_seconds(self.pid) - start_cpu) / (time.monotonic() - start)


class NotifySocket:
    """A datagram socket of the test's own, as systemd's NOTIFY_SOCKET."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "notify")

    def __enter__(self):
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        self.socket.bind(self.path)
        os.chmod(self.path, 0o666)  # for a logger that runs as another user
        return self

    def __exit__(self, *exc):
        self.socket.close()

    def receive(self, count, timeout=10.0):
        """The next count messages, each within timeout seconds."""
        self.socket.settimeout(timeout)
        try:
            return [self.socket.recv(4096).decode() for _ in range(count)]
        except TimeoutError:
            raise HarnessError(
                f"fewer than {count} notifications in {timeout} s") from None


def run_command(args, timeout=10.0, cwd=None):
    """Runs tessivane-log to its end: (status, stdout, stderr)."""
    return run_bounded([LOGGER, *args], timeout, cwd=cwd)


def read_file(path):
    with open(path, "rb") as file:
        return file.read()


def line_ends(path):
    """CR LF line ends in a file that may be missing or still being written:
    for waits, which must not judge a line another process is writing."""
    try:
        return read_file(path).count(b"\r\n")
    except FileNotFoundError:
        return 0


def assert_same_items(test, actual, expected, what):
    """assertEqual for long lists, which says at once how long each is and
    where they part: unittest's diff of two long lists that differ
    throughout (every date of a log) takes minutes of a core."""
    if actual == expected:
        return
    at = next((i for i, (a, e) in enumerate(zip(actual, expected)) if a != e),
              min(len(actual), len(expected)))
    test.fail(f"{what} differ at item {at} of {len(actual)} ({len(expected)} expected): "
              f"{actual[at:at + 3]!r} where {expected[at:at + 3]!r} was expected")


def wait_rows(path, count, timeout):
    """Until the readings file at path holds count rows after its header;
    the error says how many it held at the end of the wait."""
    def rows():
        return max(line_ends(path) - 1, 0)
    try:
        wait_until(lambda: rows() >= count, timeout, f"{count} readings rows in {path}")
    except HarnessError as error:
        raise HarnessError(f"{error}; there are {rows()}") from None


def log_channels(test, path):
    """The channels of the log's lines, after checking it holds nothing else."""
    log = read_file(path)
    lines = LOG_LINE.findall(log)
    test.assertTrue(holds_only_lines(log), "the log holds only whole lines")
    return [int(line[0]) for line in lines]


def csv_rows(test, path):
    """The readings file's rows as (time, channel, value_text, value) bytes,
    after checking it is UTF-8 with its header and nothing but whole rows."""
    data = read_file(path)
    data.decode("utf-8")  # whatever bytes the line brought, tools read it as UTF-8
    test.assertTrue(data.startswith(CSV_HEADER), data[:80])
    body = data[len(CSV_HEADER):]
    rows = CSV_ROW.findall(body)
    test.assertEqual(b"".join(_row_bytes(r) for r in rows), body, "only whole rows")
    return rows


def _row_bytes(row):
    time_text, channel, text, value = row
    return time_text + b"," + channel + b',"' + text + b'",' + value + b"\r\n"


def expected_row(framed):
    """(channel, value_text, value) as the readings file should hold them
    for a record of 16 bytes, by the model's rules: all seven characters of
    the value; no number where the text shown (up to a NUL) holds none or one
    too large for a float."""
    channel = rise_model.channel_of(framed)
    shown = rise_model.value_text_of(framed)
    value = rise_model.value_of(framed) if HOLDS_NUMBER.match(shown) else None
    return channel, framed[9:16], value if value is not None and math.isfinite(value) else None


def actual_row(row):
    _, channel, text, value = row
    # UTF-8, each byte of the line as its Latin-1 character, a NUL as U+2400.
    text = text.decode("utf-8").replace("\u2400", "\0").encode("latin-1")
    # The shortest text of a 32-bit float reads back to it once rounded to one.
    number = rise_model.to_float32(float(value)) if value else None
    return int(channel), text.replace(b'""', b'"'), number


def small_tmpfs(test, folder, size):
    """A tmpfs of size (mount's -o size=) at folder, made, unmounted at the
    test's end; the test is skipped where none can be mounted."""
    os.mkdir(folder)
    status, _, error = run_bounded(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", folder],
                                   30)
    if status != 0:
        test.skipTest(f"cannot mount a small tmpfs here: {error.strip()}")
    test.addCleanup(run_bounded, ["umount", "-l", folder], 30)


def fill(folder):
    """Fills the filesystem of folder to its last block; returns the filler's path."""
    filler = os.path.join(folder, "filler")
    with open(filler, "wb", buffering=0) as file:
        with contextlib.suppress(OSError):
            while file.write(b"\0" * 4096):
                pass
    return filler


class SharedStackTest(unittest.TestCase):
    """Tests that share what start_everything() enters into cls.stack (a
    server, loggers, devices), all of it stopped after the last test, or
    at once if starting fails."""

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


class SettableWallClock:
    """A wall clock of the test's for the programs run with env: libfaketime
    (Debian faketime) reading its offset from a file, the monotonic clock
    left alone, as date -s would. set() moves it at once."""

    LIBRARY = next(iter(glob.glob("/usr/lib/*/faketime/libfaketimeMT.so.1")), None)

    def __init__(self, test, folder):
        if self.LIBRARY is None:
            test.skipTest("no libfaketime (Debian faketime)")
        self.offset = os.path.join(folder, "wall-clock-offset")
        self.set("+0")
        self.env = dict(os.environ, LD_PRELOAD=self.LIBRARY, FAKETIME_TIMESTAMP_FILE=self.offset,
                        FAKETIME_NO_CACHE="1", FAKETIME_DONT_FAKE_MONOTONIC="1")

    def set(self, offset):
        """offset: libfaketime's, such as "-1h"."""
        with open(self.offset, "w") as file:
            file.write(offset + "\n")


class TemporaryFolder:
    """A folder for one test's files, removed at the end."""

    def __enter__(self):
        self.path = tempfile.mkdtemp(prefix="tessivane-log-test-")
        return self.path

    def __exit__(self, *exc):
        run_bounded(["rm", "-rf", self.path], 60)
