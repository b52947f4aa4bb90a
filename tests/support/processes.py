"""The one way the tests, benchmarks and scripts run a command to its end
within a time-out, and end a process they started: each in a process group
of its own, and the whole group ended afterwards, also on a time-out."""

import os
import signal
import subprocess

# Popen arguments for a process the harness starts: a group of its own, so
# that stop_process ends its children too, but in the caller's session, so
# that whoever ends the session (the test command) ends it as well.
GROUP = {"process_group": 0}


def run_bounded(command, timeout, stdin=subprocess.DEVNULL, **options):
    """Runs command to its end, for at most timeout seconds (then
    subprocess.TimeoutExpired), and kills what is left of its group.
    Returns (exit status, standard output, standard error) as text."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               stdin=stdin, **GROUP, **options)
    try:
        out, err = process.communicate(timeout=timeout)
    finally:
        _signal_group(process, signal.SIGKILL)
        process.wait()
    return process.returncode, out.decode("utf-8", "replace"), err.decode("utf-8", "replace")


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
