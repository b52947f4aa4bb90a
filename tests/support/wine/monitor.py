"""A Windows program (the monitor) started with `wine <exe>` in a prefix."""

import os
import signal
import subprocess
import time

from tests.support import procfs
from tests.support.processes import GROUP, stop_process
from tests.support.waits import wait_until


class Monitor:
    """A Windows program started with `wine <exe>` in a working directory.

    `pid` is the Linux pid of the Windows process itself (the process whose
    command line names the exe), not only the launcher's. At the end it is
    killed, and so is everything else in the prefix (a help viewer it
    started, say): the prefix restarts for the next test.
    """

    _claimed = set()  # pids of the instances started, so that a second finds its own

    def __init__(self, prefix, exe, cwd, start_timeout=30.0, restart_prefix=True):
        """restart_prefix=False for a second instance inside another's
        with-block: ending it must not end the first."""
        self.prefix = prefix
        self.exe = os.path.abspath(exe)
        self.cwd = cwd
        self.start_timeout = start_timeout
        self.restart_prefix = restart_prefix
        self.pid = None
        self._launcher = None

    def __enter__(self):
        self._launcher = subprocess.Popen(["wine", self.exe], cwd=self.cwd, env=self.prefix.env,
                                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                          **GROUP)
        try:
            self.pid = wait_until(self._find_pid, self.start_timeout,
                                  f"the process of {self.exe}")
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _find_pid(self):
        pid = procfs.find_windows_process(self.prefix.path, os.path.basename(self.exe),
                                          passed_over=Monitor._claimed)
        if pid is not None:
            Monitor._claimed.add(pid)
        return pid

    def is_running(self):
        return procfs.is_running(self.pid)

    def open_files(self):
        return procfs.open_files(self.pid)

    def wait_port_open(self, tty_path, timeout=20.0):
        """Waits until the process holds the tty open (the monitor opened its port)."""
        procfs.wait_holds_tty(self.pid, tty_path, timeout, "the monitor")

    def wait_exit(self, timeout=20.0):
        """Seconds from this call until the Windows process was gone from
        /proc (a zombie counts as gone)."""
        start = time.monotonic()
        wait_until(lambda: not self.is_running(), timeout, "the monitor to exit")
        return time.monotonic() - start

    def cpu_seconds(self):
        """User plus system time of the process, all its threads included."""
        return procfs.cpu_seconds(self.pid)

    def rss_kib(self):
        return procfs.resident_kib(self.pid)

    def __exit__(self, *exc):
        if self.pid is not None and self.is_running():
            os.kill(self.pid, signal.SIGKILL)
        if self._launcher is not None:
            stop_process(self._launcher)
        Monitor._claimed.discard(self.pid)
        if self.restart_prefix:
            self.prefix.restart()
