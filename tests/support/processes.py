"""The one way the tests, benchmarks and scripts run a command to its end
within a time-out, and end a process they started: each in a process group
of its own, and the whole group ended afterwards, also on a time-out."""

import os
import signal
import subprocess

from tests.support.waits import HarnessError

# Popen arguments for a process the harness starts: a group of its own, so
# that stop_process ends its children too, but in the caller's session, so
# that whoever ends the session (the test command) ends it as well.
GROUP = {"process_group": 0}


def run_bounded(command, timeout, stdin=subprocess.DEVNULL, input=None, check=False,
                **options):
    """Runs command to its end, for at most timeout seconds (then
    subprocess.TimeoutExpired), and kills what is left of its group.
    input: text for its standard input; check: a status other than 0 raises
    HarnessError. Returns (exit status, standard output, standard error) as
    text."""
    if input is not None:
        stdin = subprocess.PIPE
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               stdin=stdin, **GROUP, **options)
    try:
        out, err = process.communicate(None if input is None else input.encode(),
                                       timeout=timeout)
    finally:
        _signal_group(process, signal.SIGKILL)
        process.wait()
    out, err = out.decode("utf-8", "replace"), err.decode("utf-8", "replace")
    if check and process.returncode != 0:
        raise HarnessError(f"{command} failed ({process.returncode}): {err.strip()[-2000:]}")
    return process.returncode, out, err


def stop_process(process, grace=3.0):
    """SIGTERM to the process's group, then SIGKILL; reaps it. Processes are
    started in a group of their own (see GROUP), so their children go with
    them."""
    if process.poll() is None:
        for sig in (signal.SIGTERM, signal.SIGKILL):
            if not _signal_group(process, sig):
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


def _signal_group(process, sig):
    """False when the group is gone."""
    try:
        os.killpg(process.pid, sig)
        return True
    except ProcessLookupError:
        return False
