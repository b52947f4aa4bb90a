"""Runs tessivane-log on this terminal against the device simulator, which
plays a device on a link of its own (ttySIM0 in the work folder, where the
log and the readings go too); stops the simulator once the logger has ended.

    python3 -m scripts.run_logger --workdir DIR [tessivane-log option...]"""

import argparse
import os
import signal
import subprocess

from tests.support.programs import DEVSIM, LOGGER
from tests.support.serial_line import Simulator

LINK = "ttySIM0"


def arguments():
    # The rest, --help too, is tessivane-log's.
    parser = argparse.ArgumentParser(description=__doc__, add_help=False, allow_abbrev=False)
    parser.add_argument("--workdir", required=True)
    return parser.parse_known_args()


def main():
    args, logger_args = arguments()
    os.makedirs(args.workdir, exist_ok=True)
    link = os.path.join(args.workdir, LINK)
    with Simulator(DEVSIM, ["--generate", "0", "--link", link]):
        # In this terminal's foreground, so that it has the keyboard; the
        # terminal's Ctrl-C and hang-up reach it directly, a SIGTERM to us is
        # passed on, and we wait for it to end before the simulator goes.
        logger = subprocess.Popen([LOGGER, "--port", LINK, "--readings", "readings.csv",
                                   *logger_args], cwd=args.workdir)
        for sig in (signal.SIGINT, signal.SIGHUP):
            signal.signal(sig, signal.SIG_IGN)
        signal.signal(signal.SIGTERM, lambda *_: logger.send_signal(signal.SIGTERM))
        return logger.wait()


if __name__ == "__main__":
    raise SystemExit(main())
