"""The serial line's other end: the device simulator, or a raw pty the test
writes to itself."""

import contextlib
import os
import select
import subprocess
import threading
import time
import tty

from tests.support.processes import GROUP, stop_process
from tests.support.waits import HarnessError, wait_until


class Simulator:
    """The device simulator (tessivane-devsim) on its pseudo-terminal. Its
    first stdout line is the tty path; later lines are kept in `output`."""

    def __init__(self, binary, args=(), start_timeout=10.0, live=False):
        """live: the simulator reads its script from our pipe (args should
        hold `--script -`), so a test can send lines as it goes."""
        self.command = [binary, *args]
        self.start_timeout = start_timeout
        self.live = live
        self.tty = None
        self.output = []
        self._process = None
        self._first_line = threading.Event()

    def __enter__(self):
        self._process = subprocess.Popen(self.command, stdout=subprocess.PIPE,
                                         stdin=subprocess.PIPE if self.live else None,
                                         **GROUP)
        try:
            threading.Thread(target=self._read_output, daemon=True).start()
            if not self._first_line.wait(self.start_timeout) or not self.output:
                raise HarnessError(f"{self.command} printed no tty path")
        except BaseException:
            self.__exit__(None, None, None)
            raise
        self.tty = self.output.pop(0)
        return self

    def _read_output(self):
        for line in self._process.stdout:
            self.output.append(line.decode(errors="replace").rstrip("\n"))
            self._first_line.set()
        self._first_line.set()

    def send(self, line):
        """One script line to a live simulator."""
        self._process.stdin.write(line.encode("latin-1") + b"\n")
        self._process.stdin.flush()

    def wait_exit(self, timeout):
        """The simulator's exit status once it has ended by itself."""
        try:
            return self._process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"the simulator did not end within {timeout} s") from None

    def __exit__(self, *exc):
        if self._process is not None:
            stop_process(self._process)
            for pipe in (self._process.stdin, self._process.stdout):
                if pipe is not None:
                    pipe.close()


class RawLine:
    """A pseudo-terminal the test writes to itself, for byte streams the
    simulator does not make (any bytes at all, as fast as the pty takes
    them). `tty` is the path to map a COM port to; writes block while the
    pty is full, so nothing is lost while the monitor reads. With `link`, a
    symlink there leads to the pty until the cable is pulled, as a device
    node goes with its adapter: mapped instead of the pty, it keeps a reader
    that tries again from opening another test's pty under the same number."""

    def __init__(self, link=None):
        self.tty = None
        self.link = link
        self._master = None

    def __enter__(self):
        self._master, slave = os.openpty()
        tty.setraw(slave)
        self.tty = os.ttyname(slave)
        # Opened once and closed: from then on the master tells whether a
        # peer holds the slave (see wait_open).
        os.close(slave)
        if self.link:
            os.symlink(self.tty, self.link)
        return self

    def wait_open(self, timeout=30.0):
        """Waits until a peer (the monitor) has the slave open: bytes
        written before would reach whoever opens it first."""
        poller = select.poll()
        poller.register(self._master, select.POLLHUP)
        wait_until(lambda: not any(e & select.POLLHUP for _, e in poller.poll(0)), timeout,
                   f"a peer to open {self.tty}")

    def write(self, data, timeout=60.0):
        """Writes all of data, waiting (bounded) while the pty is full."""
        view = memoryview(data)
        deadline = time.monotonic() + timeout
        # A blocking write waits for all its bytes, however long the peer
        # takes: only what fits now is written.
        os.set_blocking(self._master, False)
        while view:
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([], [self._master], [], remaining)[1]:
                raise HarnessError(f"the pty took no bytes within {timeout} s")
            with contextlib.suppress(BlockingIOError):
                view = view[os.write(self._master, view):]

    def close(self):
        """The cable is pulled: the peer's reads end."""
        if self.link and os.path.lexists(self.link):
            os.unlink(self.link)
        if self._master is not None:
            os.close(self._master)
            self._master = None

    def __exit__(self, *exc):
        self.close()
