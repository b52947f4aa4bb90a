"""Runs a command for at most a given time, in its own process group, and ends
the whole group afterwards, also on a time-out."""
import os
import signal
import subprocess


def run_bounded(command, timeout, stdin=subprocess.DEVNULL, **options):
    """Returns (exit code, standard output, standard error) as text."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               stdin=stdin, start_new_session=True, **options)
    try:
        out, err = process.communicate(timeout=timeout)
    finally:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()
    return process.returncode, out.decode("utf-8", "replace"), err.decode("utf-8", "replace")
