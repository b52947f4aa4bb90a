"""The UI driver (uidriver.exe) that works the monitor's windows from inside
the prefix, and the Windows constants its callers need."""

import collections
import contextlib
import os
import re
import select
import subprocess
import time

from .waits import GROUP, HarnessError, stop_process, wait_until

# Virtual key codes for UiDriver.key.
VK_RETURN = 0x0D
VK_ESCAPE = 0x1B
VK_SPACE = 0x20
VK_F1 = 0x70

# The id Windows gives a message box's OK button.
IDOK = 1


class DriverError(HarnessError):
    """The UI driver answered "err <reason>"."""


Window = collections.namedtuple("Window", "hwnd pid class_name caption enabled")
Control = collections.namedtuple("Control", "hwnd id class_name text enabled visible")
MenuItem = collections.namedtuple("MenuItem", "id text enabled separator")

_ESCAPE = re.compile(rb"\\(\\|x[0-9A-Fa-f]{2})")


def unescape(text):
    """The driver's escaped text as a str holding one character per byte of
    the program's (ANSI) text: `.encode("latin-1")` gives the bytes back."""
    def byte(match):
        code = match.group(1)
        return b"\\" if code == b"\\" else bytes([int(code[1:], 16)])
    return _ESCAPE.sub(byte, text.encode("latin-1")).decode("latin-1")


def quote(text):
    """An argument for the driver's command line (text of Latin-1 characters)."""
    escaped = "".join(chr(b) if 0x20 <= b < 0x7F and b not in b'\\"' else f"\\x{b:02X}"
                      for b in text.encode("latin-1"))
    return f'"{escaped}"'


def _target(hwnd, control_id):
    return f"{hwnd}" if control_id is None else f"{hwnd} {control_id}"


def _list_entries(payload):
    return [entry.split("|") for entry in payload.split(";")] if payload else []


class UiDriver:
    """uidriver.exe in the prefix, spoken to over its stdin and stdout. Start
    it inside the Monitor's with-block: the Monitor's end restarts the prefix.

    call() returns the payload of an "ok" answer and raises DriverError on
    "err"; an answer that does not come in time kills the driver."""

    def __init__(self, prefix, exe, start_timeout=30.0):
        self.prefix = prefix
        self.exe = os.path.abspath(exe)
        self.start_timeout = start_timeout
        self._process = None
        self._buffer = b""

    def __enter__(self):
        self._process = subprocess.Popen(["wine", self.exe], env=self.prefix.env,
                                         stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                         **GROUP)
        try:
            self.call("exists 0", self.start_timeout)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        if self._process is not None and self._process.poll() is None:
            try:
                self._process.stdin.write(b"quit\n")
                self._process.stdin.flush()
                self._process.wait(5)
            except (OSError, subprocess.TimeoutExpired):
                pass
        self._stop()

    def _stop(self):
        if self._process is None:
            return
        stop_process(self._process)
        with contextlib.suppress(OSError):
            self._process.stdin.close()
        self._process.stdout.close()
        self._process = None

    def call(self, line, timeout=10.0):
        if self._process is None or self._process.poll() is not None:
            raise HarnessError("the UI driver is not running")
        try:
            self._process.stdin.write(line.encode("latin-1") + b"\n")
            self._process.stdin.flush()
            answer = self._read_line(timeout)
        except (HarnessError, OSError) as error:
            self._stop()
            raise HarnessError(f"UI driver, {line!r}: {error}") from None
        if answer == "ok" or answer.startswith("ok "):
            return answer[3:]
        raise DriverError(f"{line!r}: {answer}")

    def _read_line(self, timeout):
        deadline = time.monotonic() + timeout
        stdout = self._process.stdout.fileno()
        while b"\n" not in self._buffer:
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([stdout], [], [], remaining)[0]:
                raise HarnessError(f"no answer within {timeout} s")
            chunk = os.read(stdout, 65536)
            if not chunk:
                raise HarnessError("the driver ended")
            self._buffer += chunk
        line, self._buffer = self._buffer.split(b"\n", 1)
        return line.decode("latin-1")

    # Queries.

    def windows(self):
        """The visible top-level windows, topmost first."""
        return [Window(int(h), int(p), unescape(c), unescape(t), e == "1")
                for h, p, c, t, e in _list_entries(self.call("windows"))]

    def children(self, hwnd):
        return [Control(int(h), int(i), unescape(c), unescape(t), e == "1", v == "1")
                for h, i, c, t, e, v in _list_entries(self.call(f"children {hwnd}"))]

    def find(self, caption, control_id=None, timeout=5.0, without=None):
        """The hwnd of a visible top-level window with this caption, that
        holds a control control_id, or none with the id `without` (a message
        box captioned like the main window lacks the main window's controls;
        the id of its text, 0xFFFF, is no help: a static text with
        id -1 in a DIALOG template gets that id too). Waits up to timeout s."""
        if control_id is not None and without is not None:
            raise ValueError("find takes control_id or without, not both")
        control = "-" if control_id is None else control_id
        if without is not None:
            control = f"!{without}"
        return int(self.call(f"find {quote(caption)} {control} {int(timeout * 1000)}",
                             timeout + 10))

    def text(self, hwnd, control_id):
        return unescape(self.call(f"text {hwnd} {control_id}"))

    def message_text(self, hwnd):
        return unescape(self.call(f"msgtext {hwnd}"))

    def enabled(self, hwnd, control_id=None):
        return self.call(f"enabled {_target(hwnd, control_id)}") == "1"

    def checked(self, hwnd, control_id):
        """BST_UNCHECKED 0, BST_CHECKED 1, BST_INDETERMINATE 2."""
        return int(self.call(f"checked {hwnd} {control_id}"))

    def exists(self, hwnd):
        return self.call(f"exists {hwnd}") == "1"

    def rect(self, hwnd, control_id=None):
        """(left, top, right, bottom) on the screen."""
        answer = self.call(f"rect {_target(hwnd, control_id)}")
        return tuple(int(value) for value in answer.split())

    def sysmenu(self, hwnd):
        """The window's system menu items in order."""
        items = []
        for entry in _list_entries(self.call(f"sysmenu {hwnd}")):
            if entry == ["-"]:
                items.append(MenuItem(0, "", True, True))
            else:
                items.append(MenuItem(int(entry[0]), unescape(entry[1]), entry[2] == "1", False))
        return items

    # Actions, as a user: refused with DriverError on a hidden or disabled target.

    def click(self, hwnd, control_id):
        """Clicks a button. Returns "done" when its handler has returned,
        "modal" when it opened a modal box, "pending" when neither happened
        within two seconds."""
        return self.call(f"click {hwnd} {control_id}")

    def check(self, hwnd, control_id):
        """Clicks a radio button or check box and makes sure it is checked."""
        return self.call(f"check {hwnd} {control_id}")

    def key(self, hwnd, virtual_key, modifier=None):
        """A key press (down and up) to the focus of hwnd's top-level window,
        which is made the foreground window first. modifier: "shift",
        "ctrl" or "alt". The answer comes before the program has seen the key."""
        self.call(f"key {hwnd} {virtual_key}" + (f" {modifier}" if modifier else ""))

    def close(self, hwnd):
        self.call(f"close {hwnd}")

    def post_close(self, hwnd):
        """WM_CLOSE from another program: also to a window a modal box has
        disabled."""
        self.call(f"postclose {hwnd}")

    def syscommand(self, hwnd, command):
        self.call(f"syscommand {hwnd} {command}")

    def send_syscommand(self, hwnd, command):
        """As automation tools give a menu command: sent. Answers as click."""
        return self.call(f"sendsyscommand {hwnd} {command}")

    # Waits built on the queries.

    def wait_gone(self, hwnd, timeout=5.0):
        wait_until(lambda: not self.exists(hwnd), timeout, f"window {hwnd} to close")

    def answer_box(self, caption, button_text, timeout=10.0):
        """Presses the button labelled button_text ("No"; mnemonic ampersands
        ignored) in an enabled window with this caption, once one with such a
        button shows (so the main window, captioned like its message boxes,
        is passed over); returns the box's message."""
        def box_with_button():
            for window in self.windows():
                if window.caption != caption or not window.enabled:
                    continue
                try:
                    controls = self.children(window.hwnd)
                except DriverError:  # closed meanwhile
                    continue
                for control in controls:
                    if (control.class_name == "Button" and control.visible and control.enabled
                            and control.text.replace("&", "") == button_text):
                        return window.hwnd, control.id
            return None
        box, button = wait_until(box_with_button, timeout,
                                 f"a {caption!r} box with a {button_text!r} button")
        message = self.message_text(box)
        self.click(box, button)
        return message

    def hold(self, path):
        """Opens the file (a Windows path; created when missing) for writing,
        shared with nobody, until the driver ends."""
        self.call(f"hold {quote(path)}")

    def make_key_read_only(self, path):
        """HKEY_CURRENT_USER\\path, created when missing, may be read by
        everyone and changed by nobody until the prefix's server ends."""
        self.call(f"readonlykey {quote(path)}")
