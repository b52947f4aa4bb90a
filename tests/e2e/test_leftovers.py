"""Nothing is left running when a test or the run command is ended from
outside: a test killed as ctest kills one on its time-out, and
scripts/run_monitor.py (what ./scripts/run.sh runs) ended by a signal."""

import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

from tests.e2e.monitor_case import MONITOR, SIMULATOR
from tests.support import procfs
from tests.support.processes import stop_process
from tests.support.procfs import find_windows_process, find_wineserver
from tests.support.programs import ROOT
from tests.support.waits import wait_until

# The test scripts below run from the repository's root, as the tests do.
# Starts what an end-to-end test starts, reports the prefix and waits to be killed.
BUSY_TEST = f"""
import time
from tests.support.serial_line import Simulator
from tests.support.wine import Monitor, VirtualDisplay, WinePrefix
display = VirtualDisplay().__enter__()
prefix = WinePrefix(display=display.name).__enter__()
device = Simulator({SIMULATOR!r}, ["--generate", "0"]).__enter__()
monitor = Monitor(prefix, {MONITOR!r}, prefix.path).__enter__()
print(prefix.path, flush=True)
time.sleep(600)
"""

# A test class whose prefix fails to stop: its display must stop all the same.
RAISING_TEARDOWN = """
import unittest
from tests.e2e.monitor_case import MonitorTestCase
from tests.support.waits import HarnessError
from tests.support.wine import WinePrefix
def fail_to_stop(self, *exc):
    raise HarnessError("the prefix did not stop")
WinePrefix.__exit__ = fail_to_stop
class Test(MonitorTestCase):
    def test_nothing(self):
        pass
unittest.main(argv=["raising"])
"""

NO_DISPLAY = {k: v for k, v in os.environ.items() if k != "DISPLAY"}


def session_members(sid):
    members = []
    for pid in procfs.pids():
        try:
            if os.getsid(pid) == sid and procfs.is_running(pid):
                members.append(pid)
        except ProcessLookupError:
            pass
    return members


def prefix_processes(prefix_path):
    return [pid for pid in procfs.pids()
            if procfs.in_prefix(pid, prefix_path) and procfs.is_running(pid)]


def read_line(process, timeout, what):
    """One line of the process's stdout, waited for at most timeout s."""
    wait_until(lambda: process.poll() is not None or
               bool(select.select([process.stdout], [], [], 0)[0]),
               timeout, what)
    return process.stdout.readline().decode().strip()


class KilledTestTest(unittest.TestCase):
    def test_a_killed_test_leaves_no_process_and_no_prefix(self):
        wrapper = subprocess.Popen([sys.executable, "-m", "tests.support.contained", sys.executable,
                                    "-c", BUSY_TEST], stdout=subprocess.PIPE, process_group=0,
                                   cwd=ROOT)
        try:
            prefix = read_line(wrapper, 120, "the test to start its monitor")
            self.assertTrue(prefix_processes(prefix), "the test started nothing in its prefix")
            # As ctest ends a test on its time-out: SIGKILL, no chance to clean up.
            os.killpg(wrapper.pid, signal.SIGKILL)
            wrapper.wait(10)
            wait_until(lambda: not prefix_processes(prefix), 30,
                       "the prefix's processes to end")
            self.assertIsNone(find_wineserver(prefix))
            wait_until(lambda: not os.path.exists(prefix), 30, "the prefix to go")
        finally:
            stop_process(wrapper)
            wrapper.stdout.close()


class RaisingTeardownTest(unittest.TestCase):
    def test_the_display_stops_when_the_prefix_does_not(self):
        test = subprocess.Popen([sys.executable, "-c", RAISING_TEARDOWN], env=NO_DISPLAY, cwd=ROOT,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                start_new_session=True)
        try:
            _, errors = test.communicate(timeout=120)
            self.assertIn(b"the prefix did not stop", errors)
            self.assertEqual(session_members(test.pid), [], "left in its session")
        finally:
            stop_process(test)


class RunCommandTest(unittest.TestCase):
    """run_monitor.py with no display of its own, so it starts its own Xvfb."""

    def test_a_stop_signal_ends_everything_it_started(self):
        workdir = tempfile.mkdtemp(prefix="tessivane-run-")
        self.addCleanup(shutil.rmtree, workdir, True)
        prefix = os.path.join(workdir, "wineprefix")
        for stop_signal in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=stop_signal.name):
                run = subprocess.Popen([sys.executable, "-m", "scripts.run_monitor",
                                        "--simulator", SIMULATOR, "--monitor", MONITOR,
                                        "--workdir", workdir],
                                       env=NO_DISPLAY, cwd=ROOT, stdout=subprocess.DEVNULL,
                                       start_new_session=True)
                try:
                    wait_until(
                        lambda: find_windows_process(prefix, "Tessivane.exe"), 180,
                        "the monitor to start")
                    run.send_signal(stop_signal)
                    run.wait(60)
                    self.assertEqual(session_members(run.pid), [], "left in its session")
                    self.assertEqual(prefix_processes(prefix), [], "left in its prefix")
                finally:
                    stop_process(run)
                    subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=prefix),
                                   timeout=30, check=False)


if __name__ == "__main__":
    unittest.main()
