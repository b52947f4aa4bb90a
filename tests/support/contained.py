"""Runs a test command so that nothing it starts outlives it.

    python3 -m tests.support.contained COMMAND [ARG...]   (from the repository's root)

The command runs with TMPDIR set to a fresh folder and with that folder's
path in TESSIVANE_TEST_ROOT. Every process it starts inherits that variable,
also those that leave its session (Wine's server and services do), so one
clean-up finds them all: when the command ends, or when this wrapper itself
is ended in any way (ctest kills it, with SIGKILL, on a time-out), a watcher
that does not depend on it kills every process marked so and removes the
folder. The exit status is the command's."""

import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from tests.support import procfs


MARKER = "TESSIVANE_TEST_ROOT"
KILL_SECONDS = 30.0
CLEANUP_WAIT_SECONDS = 60.0


def marked_pids(root):
    marker = f"{MARKER}={root}".encode()
    return [pid for pid in procfs.pids()
            if marker in (procfs.read_proc(pid, "environ") or b"").split(b"\0")]


def end_everything(root):
    """SIGKILL to every marked process until none is left (a zombie's
    environment reads empty, so the dead are not counted)."""
    deadline = time.monotonic() + KILL_SECONDS
    while time.monotonic() < deadline:
        pids = marked_pids(root)
        if not pids:
            break
        for pid in pids:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        time.sleep(0.1)
    shutil.rmtree(root, ignore_errors=True)


def start_watcher(root):
    """Forks the watcher off twice, so that it is nobody's child here and a
    kill of this process and its descendants does not reach it. Returns the
    end of a pipe that keeps it waiting while open, and one that reads EOF
    once it has cleaned up."""
    hold_read, hold_write = os.pipe()
    done_read, done_write = os.pipe()
    child = os.fork()
    if child == 0:
        try:
            os.setsid()
            if os.fork() == 0:
                os.close(hold_write)
                os.close(done_read)
                null = os.open(os.devnull, os.O_RDWR)
                for fd in (0, 1, 2):
                    os.dup2(null, fd)
                while os.read(hold_read, 512):
                    pass
                end_everything(root)
        finally:
            os._exit(0)
    os.waitpid(child, 0)
    os.close(hold_read)
    os.close(done_write)
    return hold_write, done_read


def main(command):
    root = tempfile.mkdtemp(prefix="tessivane-test-")
    hold, done = start_watcher(root)
    try:
        status = subprocess.call(command, env=dict(os.environ, TMPDIR=root, **{MARKER: root}))
    except KeyboardInterrupt:
        status = 130
    os.close(hold)
    select.select([done], [], [], CLEANUP_WAIT_SECONDS)
    return status


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1:]))
