"""The UI driver (uidriver.exe) that works the monitor's windows from inside
the prefix and times what they show, and the Windows constants its callers
need. Its commands, their arguments and their answers are read from the
driver's own list of them (tests/e2e/uidriver/protocol.h)."""

import collections
import contextlib
import os
import re
import select
import subprocess
import time

from tests.support.processes import GROUP, stop_process
from tests.support.programs import ROOT
from tests.support.waits import HarnessError, wait_until

PROTOCOL = os.path.join(ROOT, "tests", "e2e", "uidriver", "protocol.h")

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
Command = collections.namedtuple("Command", "arguments optional answer")

_ESCAPE = re.compile(rb"\\(\\|x[0-9A-Fa-f]{2})")


def read_protocol(path=PROTOCOL):
    """{name: Command} from the driver's COMMAND lines: the argument kinds,
    how many of them (the last ones) are optional, and the answer's shape."""
    with open(path) as header:
        lines = re.findall(r'^COMMAND\((\w+), \w+, "([^"]*)", "([^"]*)"\)$', header.read(),
                           re.MULTILINE)
    commands = {}
    for name, arguments, answer in lines:
        kinds = arguments.split()
        commands[name] = Command([kind.strip("[]") for kind in kinds],
                                 sum(kind.startswith("[") for kind in kinds), answer)
    return commands


COMMANDS = read_protocol()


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


def _encode(kind, value):
    if kind == "text":
        return quote(value)
    if kind == "word":
        if not value or " " in value:
            raise ValueError(f"not a word: {value!r}")
        return value
    return str(int(value))


_DECODE = {"hwnd": int, "number": int, "word": str, "text": unescape, "flag": lambda v: v == "1"}


def command_line(name, args):
    """The line for a command, its arguments checked against the protocol;
    trailing None arguments are left out (the optional ones)."""
    command = COMMANDS[name]
    args = list(args)
    while args and args[-1] is None:
        args.pop()
    if not len(command.arguments) - command.optional <= len(args) <= len(command.arguments):
        raise ValueError(f"{name} takes {command.arguments}, not {args!r}")
    return " ".join([name] + [_encode(kind, value) for kind, value in zip(command.arguments, args)])


def decode_answer(name, payload):
    """An answer's payload as Python values, by the protocol's shape."""
    shape = COMMANDS[name].answer
    if shape == "none":
        return None
    if shape == "numbers":
        return tuple(int(value) for value in payload.split())
    if shape.startswith("list "):
        kinds = shape[len("list "):].split("|")
        return [tuple(_DECODE[kind](field) for kind, field in zip(kinds, entry.split("|")))
                for entry in payload.split(";")] if payload else []
    return _DECODE[shape](payload)


class UiDriver:
    """uidriver.exe in the prefix, spoken to over its stdin and stdout. Start
    it inside the Monitor's with-block: the Monitor's end restarts the prefix.

    request() runs a command of the protocol and returns its decoded answer,
    or raises DriverError on "err"; an answer that does not come in time
    kills the driver. begin() and finish() split a request in two, so that
    the caller can start what the command waits for in between."""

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
            self.request("exists", 0, timeout=self.start_timeout)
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

    def request(self, name, *args, timeout=10.0):
        self.begin(name, *args)
        return self.finish(name, timeout)

    def begin(self, name, *args):
        self._send(command_line(name, args))

    def finish(self, name, timeout=10.0):
        return decode_answer(name, self._answer(name, timeout))

    def _send(self, line):
        if self._process is None or self._process.poll() is not None:
            raise HarnessError("the UI driver is not running")
        try:
            self._process.stdin.write(line.encode("latin-1") + b"\n")
            self._process.stdin.flush()
        except OSError as error:
            self._stop()
            raise HarnessError(f"UI driver, {line!r}: {error}") from None

    def _answer(self, what, timeout):
        try:
            answer = self._read_line(timeout)
        except HarnessError as error:
            self._stop()
            raise HarnessError(f"UI driver, {what!r}: {error}") from None
        if answer == "ok" or answer.startswith("ok "):
            return answer[3:]
        raise DriverError(f"{what!r}: {answer}")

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
        return [Window(*fields) for fields in self.request("windows")]

    def children(self, hwnd):
        return [Control(*fields) for fields in self.request("children", hwnd)]

    def find(self, caption, control_id=None, timeout=5.0, without=None):
        """The hwnd of a visible top-level window with this caption, that
        holds a control control_id, or none with the id `without` (a message
        box captioned like the main window lacks the main window's controls;
        the id of its text, 0xFFFF, is no help: a static text with
        id -1 in a DIALOG template gets that id too). Waits up to timeout s."""
        if control_id is not None and without is not None:
            raise ValueError("find takes control_id or without, not both")
        control = "-" if control_id is None else str(control_id)
        if without is not None:
            control = f"!{without}"
        return self.request("find", caption, control, int(timeout * 1000), timeout=timeout + 10)

    def text(self, hwnd, control_id):
        return self.request("text", hwnd, control_id)

    def message_text(self, hwnd):
        return self.request("msgtext", hwnd)

    def enabled(self, hwnd, control_id=None):
        return self.request("enabled", hwnd, control_id)

    def checked(self, hwnd, control_id):
        """BST_UNCHECKED 0, BST_CHECKED 1, BST_INDETERMINATE 2."""
        return self.request("checked", hwnd, control_id)

    def exists(self, hwnd):
        return self.request("exists", hwnd)

    def rect(self, hwnd, control_id=None):
        """(left, top, right, bottom) on the screen."""
        return self.request("rect", hwnd, control_id)

    def sysmenu(self, hwnd):
        """The window's system menu items in order."""
        return [MenuItem(*fields) for fields in self.request("sysmenu", hwnd)]

    # Actions, as a user: refused with DriverError on a hidden or disabled target.

    def click(self, hwnd, control_id):
        """Clicks a button. Returns "done" when its handler has returned,
        "modal" when it opened a modal box, "pending" when neither happened
        within two seconds."""
        return self.request("click", hwnd, control_id)

    def check(self, hwnd, control_id):
        """Clicks a radio button or check box and makes sure it is checked."""
        return self.request("check", hwnd, control_id)

    def key(self, hwnd, virtual_key, modifier=None):
        """A key press (down and up) to the focus of hwnd's top-level window,
        which is made the foreground window first. modifier: "shift",
        "ctrl" or "alt". The answer comes before the program has seen the key."""
        self.request("key", hwnd, virtual_key, modifier)

    def close(self, hwnd):
        self.request("close", hwnd)

    def post_close(self, hwnd):
        """WM_CLOSE from another program: also to a window a modal box has
        disabled."""
        self.request("postclose", hwnd)

    def syscommand(self, hwnd, command):
        self.request("syscommand", hwnd, command)

    def send_syscommand(self, hwnd, command):
        """As automation tools give a menu command: sent. Answers as click."""
        return self.request("sendsyscommand", hwnd, command)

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

    # As another program.

    def hold(self, path):
        """Opens the file (a Windows path; created when missing) for writing,
        shared with nobody, until the driver ends."""
        self.request("hold", path)

    def make_key_read_only(self, path):
        """HKEY_CURRENT_USER\\path, created when missing, may be read by
        everyone and changed by nobody until the prefix's server ends."""
        self.request("readonlykey", path)

    # Timing, in the driver's QueryPerformanceCounter nanoseconds.

    def clock(self):
        """(now, the counter's frequency in Hz)."""
        return self.request("clock")

    def begin_shown(self, caption, control_id, timeout=60.0):
        """Starts waiting, looking every millisecond, for a visible window
        with this caption that holds the control; end_shown() gives (hwnd,
        when it was seen). Start the program in between."""
        self.begin("shown", caption, control_id, int(timeout * 1000))

    def end_shown(self, timeout=70.0):
        return self.finish("shown", timeout)

    def watch(self, hwnd, control_id, interval_ms):
        """From now on the driver reads the control's text every interval_ms
        (one control a driver); changes() gives what was new."""
        self.request("watch", hwnd, control_id, interval_ms)

    def changes(self):
        """[(when read, text)] of each new text since the last call."""
        return self.request("changes")

    def hook(self, hwnd, control_id):
        """From now on the control's program stamps each WM_SETTEXT and
        WM_PAINT of it as it returns (one control a driver); events() gives
        them."""
        self.request("hook", hwnd, control_id)

    def events(self):
        """[(when, "text" or "painted", text)] since the last call, in order."""
        return self.request("events")
