"""The live screen on a terminal (a tmux pane of 80 by 24, read back as
text): the channels in three columns, the incoming record, logging, the
port's state through a pulled cable, the keys, a terminal narrower than
the layout that is then made larger, and one that cannot place its
cursor."""

import contextlib
import os
import shlex
import signal
import unittest

from tests.support.logger_harness import TemporaryFolder, read_file
from tests.support.processes import run_bounded
from tests.support.programs import DEVSIM, LOGGER
from tests.support.serial_line import Simulator
from tests.support.waits import HarnessError, wait_until



def records(*readings):
    """Script lines for (channel field, value field) pairs."""
    return [f"record UTIL {channel}  {value:>7}" for channel, value in readings]


SCRIPT_BEFORE = records(("01", "1.5"), ("15", "12.50"), ("30", "1234567"), ("07", '"a"\\x01bcd')) + ["sleep 1500"]
SCRIPT_AFTER = records(("07", "9.9")) + ["sleep 1500"]


class Pane:
    """tmux on a server of its own, running one command in a pane of
    width by height, 80x24 unless told."""

    def __init__(self, command, cwd, width=80, height=24):
        self.socket = f"tessivane-log-test-{os.getpid()}"
        self.command = command
        self.cwd = cwd
        self.size = (str(width), str(height))

    def tmux(self, *args):
        return run_bounded(["tmux", "-L", self.socket, "-f", "/dev/null", *args], 10,
                           check=True)[1]

    def __enter__(self):
        self.tmux("new-session", "-d", "-x", self.size[0], "-y", self.size[1], "-c", self.cwd,
                  self.command)
        self.pid = int(self.tmux("display", "-p", "#{pane_pid}"))
        return self

    def hang_up(self):
        """Closes the pane's terminal, as closing a terminal window does."""
        run_bounded(["tmux", "-L", self.socket, "kill-server"], 10)

    def __exit__(self, *exc):
        self.hang_up()
        # What the pane ran ends with its terminal; whatever is left of it is
        # stopped here (the pane's command leads a process group of its own).
        try:
            wait_until(lambda: not running(self.pid), 5, "the pane's command to end")
        except HarnessError:
            pass
        with contextlib.suppress(ProcessLookupError):
            os.killpg(self.pid, signal.SIGKILL)

    def text(self):
        return self.tmux("capture-pane", "-p")

    def wait_text(self, text, timeout=10.0):
        return wait_until(lambda: text in self.text() and self.text(), timeout,
                          f"{text!r} on the screen")

    def keys(self, keys):
        self.tmux("send-keys", keys)

    def resize(self, width, height):
        self.tmux("resize-window", "-x", str(width), "-y", str(height))


def running(pid):
    """Whether the process is there and no zombie."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def script(path, lines):
    with open(path, "w") as file:
        file.write("\n".join(lines) + "\n")
    return path


class ScreenTest(unittest.TestCase):
    def test_screen_follows_the_line_and_the_keys(self):
        with TemporaryFolder() as folder:
            link = os.path.join(folder, "ttyACM-stable")
            status = os.path.join(folder, "status")
            command = (f"{shlex.quote(LOGGER)} --port {shlex.quote(link)}; "
                       f"echo $? > {shlex.quote(status)}")
            with Pane(command, folder) as pane:
                pane.wait_text("Port: waiting for the device (No such file or directory)")
                with Simulator(DEVSIM, ["--link", link, "--script",
                                        script(os.path.join(folder, "a"), SCRIPT_BEFORE),
                                        "--wait-open", "--close"]) as device:
                    screen = pane.wait_text('Incoming Data: [UTIL 07  "a".bcd]')
                    device.wait_exit(10)
                print("\n" + screen)
                for shown in ("Channel  1 [    1.5]", "Channel 15 [  12.50]",
                              "Channel 30 [1234567]", 'Channel  7 ["a".bcd]',
                              "Port: open", "Logging: on (Tessivane.log)"):
                    self.assertIn(shown, screen)
                self.assert_columns(screen)
                pane.wait_text("Port: waiting for the device")
                with Simulator(DEVSIM, ["--link", link, "--script",
                                        script(os.path.join(folder, "b"), SCRIPT_AFTER),
                                        "--wait-open", "--close"]) as device:
                    pane.wait_text("Channel  7 [    9.9]")
                    self.assertIn("Port: reconnected at ", pane.text())
                    device.wait_exit(10)
                pane.keys("l")
                pane.wait_text("Logging: off (Tessivane.log)")
                pane.keys("q")
                wait_until(lambda: os.path.exists(status) and read_file(status), 5,
                           "the program to end")
                self.assertEqual(read_file(status), b"0\n")

    def test_terminal_that_hangs_up_ends_the_program_with_or_without_the_screen(self):
        logger = f"exec {shlex.quote(LOGGER)} --port /dev/no-such-port"
        for command in (logger, f"{logger} --quiet", f"TERM=dumb {logger}"):
            with self.subTest(command=command), TemporaryFolder() as folder:
                with Pane(command, folder) as pane:
                    wait_until(
                        lambda: os.path.exists(os.path.join(folder, "Tessivane.log")), 5,
                        "the program to open its log")
                    pane.hang_up()
                    wait_until(lambda: not running(pane.pid), 5, "the program to end")

    def test_narrow_terminal_cuts_the_rows_and_a_larger_one_gets_all_of_them(self):
        with TemporaryFolder() as folder:
            command = f"exec {shlex.quote(LOGGER)} --port /dev/no-such-port --no-log"
            with Pane(command, folder, width=40, height=12) as pane:
                cut = [f" Channel {n:2d} [       ]      Channel {n + 10:2d} [" for n in range(1, 11)]
                screen = pane.wait_text(cut[-1])
                print("\n" + screen)
                self.assertEqual(screen.splitlines()[2:12], cut)
                # Nothing comes from the line, so only the new size draws it again.
                pane.resize(80, 24)
                screen = pane.wait_text("l: logging on/off")
                self.assert_columns(screen)
                self.assertIn("Port: waiting for the device", screen)

    def test_terminal_that_cannot_place_its_cursor_gets_the_standard_error_lines(self):
        with TemporaryFolder() as folder:
            command = f"TERM=dumb exec {shlex.quote(LOGGER)} --port /dev/no-such-port --no-log"
            with Pane(command, folder) as pane:
                screen = pane.wait_text("tessivane-log: /dev/no-such-port: waiting for the device")
                self.assertNotIn("Channel", screen)

    def assert_columns(self, screen):
        """Channels 1-10, 11-20 and 21-30 side by side, a row each."""
        rows = screen.splitlines()
        for channel in range(1, 11):
            row = next(r for r in rows if f"Channel {channel:2d} [" in r)
            self.assertIn(f"Channel {channel + 10:2d} [", row)
            self.assertIn(f"Channel {channel + 20:2d} [", row)


if __name__ == "__main__":
    unittest.main()
