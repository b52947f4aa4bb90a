"""Starts the device simulator on a pseudo-terminal, a private Wine prefix
with COM1 mapped to it, and the monitor; waits until the monitor is closed.
With no display it uses a virtual one and writes a screenshot of it every
few seconds. Ctrl-C, SIGTERM and SIGHUP (a closed terminal, `timeout`, a
service manager) end everything it started."""

import argparse
import os
import time

from tests.support.serial_line import Simulator
from tests.support.wine import (COMPANY_KEY, PORT_KEY, Monitor, VirtualDisplay, WinePrefix,
                                screenshot)
from tests.support.wine.session import Stopped, stop_on_signals


SCREENSHOT_SECONDS = 5


def arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--simulator", required=True)
    parser.add_argument("--monitor", required=True)
    parser.add_argument("--workdir", required=True)
    parser.add_argument("--first-run", action="store_true",
                        help="forget the stored port, so that the port prompt shows")
    return parser.parse_args()


def prepare_port(prefix, first_run):
    if first_run:
        prefix.delete_user_key(COMPANY_KEY)
        print("First run: the monitor asks for the port. Mark Com1 and press OK.")
    else:
        prefix.set_user_dword(PORT_KEY, "port", 0)


def wait_for_the_user(monitor, display, screenshot_path):
    next_shot = 0.0
    while monitor.is_running():
        if screenshot_path and time.monotonic() >= next_shot:
            screenshot(screenshot_path, display.name)
            next_shot = time.monotonic() + SCREENSHOT_SECONDS
        time.sleep(0.5)


def run(args):
    os.makedirs(args.workdir, exist_ok=True)
    virtual = not os.environ.get("DISPLAY")
    screenshot_path = os.path.join(args.workdir, "screenshot.png") if virtual else None
    with VirtualDisplay() as display, \
            WinePrefix(os.path.join(args.workdir, "wineprefix"), display.name) as prefix, \
            Simulator(args.simulator, ["--generate", "0", "--seed", str(int(time.time())),
                                       "--stray", "2"]) as device:
        prefix.map_com(1, device.tty)
        prepare_port(prefix, args.first_run)
        print(f"Simulated device on {device.tty}, mapped to COM1.")
        if virtual:
            print(f"No display here: running on the virtual display {display.name}; a "
                  f"screenshot of it goes to {screenshot_path} every {SCREENSHOT_SECONDS} s.")
        print(f"The event log goes to {os.path.join(args.workdir, 'Tessivane.log')}. "
              "Close the monitor (Quit, Esc or the close box) or press Ctrl-C to end.", flush=True)
        # The prefix's own end stops everything in it: no restart after the monitor.
        with Monitor(prefix, args.monitor, args.workdir, restart_prefix=False) as monitor:
            wait_for_the_user(monitor, display, screenshot_path)


def main():
    args = arguments()
    stop_on_signals()
    try:
        run(args)
    except Stopped as signal_name:
        print(f"Stopped ({signal_name}).")


if __name__ == "__main__":
    main()
