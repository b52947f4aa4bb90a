"""What every part of the harness shares: its error and a bounded wait."""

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
