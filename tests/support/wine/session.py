"""A command run inside a Wine session (the display and the prefix of
display.py and prefix.py), and stop signals turned into an exception so that
with-blocks end what they started.

    python3 -m tests.support.wine.session PREFIX COMMAND [ARG...]

runs COMMAND with the prefix's environment (WINEPREFIX, DISPLAY, ...) on
this display or a private one, making the prefix when it is missing, and
stops both when the command ends or a stop signal comes. The exit status
is the command's."""

import signal
import subprocess
import sys

from tests.support.processes import GROUP, stop_process
from tests.support.wine.display import VirtualDisplay
from tests.support.wine.prefix import WinePrefix

STOP_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)


class Stopped(Exception):
    """A stop signal came: the with-blocks unwind and end what they started."""


def _stop(signum, frame):
    # Once: a second signal must not cut the clean-up short. A handler, not
    # SIG_IGN, so that programs the clean-up starts do not inherit it.
    for sig in STOP_SIGNALS:
        signal.signal(sig, lambda *_: None)
    raise Stopped(signal.Signals(signum).name)


def stop_on_signals():
    """From now on SIGINT, SIGTERM and SIGHUP (a closed terminal) raise Stopped."""
    for sig in STOP_SIGNALS:
        signal.signal(sig, _stop)


def run_in_session(prefix_path, command):
    with VirtualDisplay() as display, WinePrefix(prefix_path, display.name) as prefix:
        process = subprocess.Popen(command, env=prefix.env, **GROUP)
        try:
            return process.wait()
        finally:
            stop_process(process)


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    stop_on_signals()
    try:
        return run_in_session(argv[0], argv[1:])
    except Stopped as name:
        print(f"Stopped ({name}).", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
