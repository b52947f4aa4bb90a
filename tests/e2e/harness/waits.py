"""What every part of the harness shares: its error, a bounded wait and the
end of a process it started."""

import os
import signal
import subprocess
import time

POLL_SECONDS = 0.02


class HarnessError(Exception):
    """Something the harness started did not do what it should, in time."""


def wait_until(condition, timeout, what, poll=POLL_SECONDS):
    """Polls condition() every poll s until it returns a true value, which
    is returned."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise HarnessError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(poll)


def stop_process(process, grace=3.0):
    """SIGTERM to the process's group, then SIGKILL; reaps it. Processes are
    started in a group of their own (see GROUP), so their children go with
    them."""
    if process.poll() is None:
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(process.pid, sig)
            except ProcessLookupError:
                break
            try:
                process.wait(grace)
                break
            except subprocess.TimeoutExpired:
                continue
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        pass


# Popen arguments for a process the harness starts: a group of its own, so
# that stop_process ends its children too, but in the caller's session, so
# that whoever ends the session (the test command) ends it as well.
GROUP = {"process_group": 0}
