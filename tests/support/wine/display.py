"""The X display the Windows programs draw on, and screenshots of it."""

import os
import select
import subprocess
import time

from tests.support.processes import GROUP, stop_process
from tests.support.waits import HarnessError, wait_until


def screenshot(path, display, timeout=10.0):
    """The whole screen of the X display as an image file."""
    subprocess.run(["import", "-window", "root", path], env=dict(os.environ, DISPLAY=display),
                   check=True, timeout=timeout, stdout=subprocess.DEVNULL)


class VirtualDisplay:
    """The test command's $DISPLAY if it set one, else a private Xvfb."""

    def __init__(self, screen="1024x768x24", start_timeout=10.0):
        self.screen = screen
        self.start_timeout = start_timeout
        self.name = None
        self._server = None

    def __enter__(self):
        if os.environ.get("DISPLAY"):
            self.name = os.environ["DISPLAY"]
            return self
        # -displayfd lets Xvfb pick a free display itself and report it once it
        # accepts connections: no race with another test run picking a number.
        reader, writer = os.pipe()
        try:
            self._server = subprocess.Popen(
                ["Xvfb", "-displayfd", str(writer), "-screen", "0", self.screen,
                 "-nolisten", "tcp"],
                pass_fds=(writer,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **GROUP)
            os.close(writer)
            writer = None
            number = self._read_display_number(reader)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        finally:
            os.close(reader)
            if writer is not None:
                os.close(writer)
        wait_until(lambda: os.path.exists(f"/tmp/.X11-unix/X{number}"), self.start_timeout,
                   f"the X socket of display :{number}")
        self.name = f":{number}"
        return self

    def _read_display_number(self, reader):
        text = b""
        deadline = time.monotonic() + self.start_timeout
        while not text.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([reader], [], [], remaining)[0]:
                raise HarnessError("Xvfb did not report its display")
            chunk = os.read(reader, 16)
            if not chunk:
                raise HarnessError("Xvfb ended before reporting its display")
            text += chunk
        return int(text)

    def __exit__(self, *exc):
        if self._server is not None:
            stop_process(self._server)
            self._server = None
