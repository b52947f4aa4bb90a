"""Harness for the end-to-end tests: an X display, a Wine prefix, the device
simulator, the monitor under Wine and the UI driver that works its windows.

Every class is a context manager: whatever it starts is stopped in __exit__,
also when the test fails, and every wait is bounded.

    with VirtualDisplay() as display, WinePrefix(display=display.name) as prefix:
        with Simulator(SIMULATOR, ["--record", record]) as device:
            prefix.map_com(1, device.tty)
            with Monitor(prefix, MONITOR_EXE, workdir) as monitor:
                monitor.wait_port_open(device.tty)
                with UiDriver(prefix, UIDRIVER_EXE) as ui:
                    window = ui.find("Tessivane", 1002)
                    ui.click(window, 1033)

Only the standard library is used.
"""

import collections
import contextlib
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import tty
import unittest

POLL_SECONDS = 0.02
WINE_FONTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                          "wine-fonts.sh")

# Virtual key codes for UiDriver.key.
VK_TAB = 0x09
VK_RETURN = 0x0D
VK_ESCAPE = 0x1B
VK_SPACE = 0x20
VK_F1 = 0x70

# System commands for UiDriver.syscommand.
SC_CLOSE = 0xF060

# Ids Windows gives a message box's text and its standard buttons.
MESSAGE_TEXT_ID = 0xFFFF
IDOK, IDCANCEL, IDYES, IDNO = 1, 2, 6, 7


class HarnessError(Exception):
    """Something the harness started did not do what it should, in time."""


class DriverError(HarnessError):
    """The UI driver answered "err <reason>"."""


def wait_until(condition, timeout, what):
    """Polls condition() until it returns a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise HarnessError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(POLL_SECONDS)


def stop_process(process, grace=3.0):
    """SIGTERM to the process's group, then SIGKILL; reaps it. Processes are
    started in their own session, so their children go with them."""
    if process.poll() is None:
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(process.pid, sig)
            except ProcessLookupError:
                break
            try:
                process.wait(grace)
                break
            except subprocess.TimeoutExpired:
                continue
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        pass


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
                ["Xvfb", "-displayfd", str(writer), "-screen", "0", self.screen, "-nolisten", "tcp"],
                pass_fds=(writer,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                start_new_session=True)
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


class WinePrefix:
    """A private 32-bit Wine prefix with a virtual desktop.

    Creating one takes several seconds, so a test class or module makes one
    and its tests reuse it; a path whose prefix exists already is reused as it
    is. Without a path a temporary directory is used and removed at the end.

    The virtual desktop matters: without a window manager Wine waits up to
    two seconds for the X server to confirm every hidden top-level window
    (each closed dialog or message box); inside a Wine desktop it does not,
    Wine draws the window frames itself, and activation is Wine's own.
    """

    DESKTOP_SIZE = "1024x768"

    def __init__(self, path=None, display=None, boot_timeout=120.0):
        self._temporary = path is None
        self.path = os.path.abspath(path or tempfile.mkdtemp(prefix="tessivane-wine-"))
        self.display = display or os.environ.get("DISPLAY", "")
        self.boot_timeout = boot_timeout
        self.env = dict(os.environ, WINEPREFIX=self.path, WINEARCH="win32", WINEDEBUG="-all",
                        DISPLAY=self.display,
                        # No Mono/Gecko installers, no desktop menu entries.
                        WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=")

    def __enter__(self):
        try:
            if not os.path.exists(os.path.join(self.path, "system.reg")):
                self._boot()
            self.restart()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        self.kill()
        if self._temporary:
            shutil.rmtree(self.path, ignore_errors=True)

    def _boot(self):
        os.makedirs(self.path, exist_ok=True)
        self.run(["wineboot", "-i"], timeout=self.boot_timeout, wine=False)
        self.run([WINE_FONTS, self.path], wine=False)
        self.set_user_value(r"Software\Wine\Explorer", "Desktop", "REG_SZ", "Default")
        self.set_user_value(r"Software\Wine\Explorer\Desktops", "Default", "REG_SZ",
                            self.DESKTOP_SIZE)

    def run(self, args, timeout=30.0, check=True, wine=True):
        """Runs `wine args...` (or args itself, for wine's own tools) in the
        prefix; returns the CompletedProcess with its output as text."""
        command = ["wine", *args] if wine else list(args)
        # Output goes to files, not pipes: services that Wine starts with the
        # first program of a session inherit its stderr and would keep a pipe
        # open long after the program has ended.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            result = subprocess.run(command, env=self.env, timeout=timeout, stdout=out, stderr=err)
            out.seek(0)
            err.seek(0)
            result.stdout = out.read().decode(errors="replace")
            result.stderr = err.read().decode(errors="replace")
        if check and result.returncode != 0:
            raise HarnessError(f"{command} failed ({result.returncode}): {result.stderr.strip()}")
        return result

    def kill(self, timeout=15.0):
        """Ends every process of the prefix and its wineserver, which also
        writes the registry to disk."""
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=timeout,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=timeout,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def restart(self, timeout=15.0):
        """Ends every process of the prefix and starts a wineserver that
        stays up between programs, so that each `wine` command does not pay
        for a server start (about 0.5 s more for every registry call)."""
        self.kill(timeout)
        subprocess.run(["wineserver", "-p"], env=self.env, timeout=timeout, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The session's services start with its first program and keep that
        # program's stderr: let wineboot be the first, with no pipe to keep.
        self.run(["wineboot"], timeout=timeout, wine=False)

    def map_com(self, number, tty_path, follow_link=True):
        """Maps COM<number> to a Linux tty. Wine reads the mapping when its
        server starts, so the prefix is restarted (its processes end).
        follow_link=False maps the path itself, so that a symlink made
        again to another tty (a replugged device) is followed at each open."""
        target = os.path.realpath(tty_path) if follow_link else os.path.abspath(tty_path)
        self.run(["reg", "add", r"HKLM\Software\Wine\Ports", "/v", f"COM{number}", "/t", "REG_SZ",
                  "/d", target, "/f"])
        self.restart()

    def set_user_dword(self, key, name, value):
        """A REG_DWORD under HKEY_CURRENT_USER\\key; negative values are
        stored as their 32-bit two's complement."""
        self.set_user_value(key, name, "REG_DWORD", f"0x{value & 0xFFFFFFFF:08x}")

    def set_user_value(self, key, name, value_type, data):
        self.run(["reg", "add", rf"HKCU\{key}", "/v", name, "/t", value_type, "/d", data, "/f"])

    def delete_user_key(self, key):
        """Deletes HKEY_CURRENT_USER\\key with its values and subkeys; a
        missing key is no error."""
        self.run(["reg", "delete", rf"HKCU\{key}", "/f"], check=False)

    def query_user_dword(self, key, name):
        """The value as a signed 32-bit int, or None if it does not exist."""
        result = self.run(["reg", "query", rf"HKCU\{key}", "/v", name], check=False)
        if result.returncode != 0:
            return None
        match = re.search(rf"^\s*{re.escape(name)}\s+(REG_\w+)\s+(.*?)\s*$", result.stdout,
                          re.MULTILINE | re.IGNORECASE)
        if not match:
            return None
        if match.group(1) != "REG_DWORD":
            raise HarnessError(f"{key}\\{name} is a {match.group(1)}, not a REG_DWORD")
        value = int(match.group(2), 0)
        return value - (1 << 32) if value >= 1 << 31 else value


class PrefixTestCase(unittest.TestCase):
    """The tests of a class share one Wine prefix, made for the class."""

    @classmethod
    def setUpClass(cls):
        cls.prefix = WinePrefix().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.prefix.__exit__(None, None, None)


class Simulator:
    """The device simulator (tessivane-devsim) on its pseudo-terminal. Its
    first stdout line is the tty path; later lines are kept in `output`."""

    def __init__(self, binary, args=(), start_timeout=10.0, live=False):
        """live: the simulator reads its script from our pipe (args should
        hold `--script -`), so a test can send lines as it goes."""
        self.command = [binary, *args]
        self.start_timeout = start_timeout
        self.live = live
        self.tty = None
        self.output = []
        self._process = None
        self._first_line = threading.Event()

    def __enter__(self):
        self._process = subprocess.Popen(self.command, stdout=subprocess.PIPE,
                                         stdin=subprocess.PIPE if self.live else None,
                                         start_new_session=True)
        threading.Thread(target=self._read_output, daemon=True).start()
        if not self._first_line.wait(self.start_timeout) or not self.output:
            self.__exit__(None, None, None)
            raise HarnessError(f"{self.command} printed no tty path")
        self.tty = self.output.pop(0)
        return self

    def _read_output(self):
        for line in self._process.stdout:
            self.output.append(line.decode(errors="replace").rstrip("\n"))
            self._first_line.set()
        self._first_line.set()

    def send(self, line):
        """One script line to a live simulator."""
        self._process.stdin.write(line.encode("latin-1") + b"\n")
        self._process.stdin.flush()

    def wait_exit(self, timeout):
        """The simulator's exit status once it has ended by itself."""
        try:
            return self._process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"the simulator did not end within {timeout} s") from None

    def __exit__(self, *exc):
        if self._process is not None:
            stop_process(self._process)
            for pipe in (self._process.stdin, self._process.stdout):
                if pipe is not None:
                    pipe.close()


class RawLine:
    """A pseudo-terminal the test writes to itself, for byte streams the
    simulator does not make (any bytes at all, as fast as the pty takes
    them). `tty` is the path to map a COM port to; writes block while the
    pty is full, so nothing is lost while the monitor reads."""

    def __init__(self):
        self.tty = None
        self._master = None

    def __enter__(self):
        self._master, slave = os.openpty()
        tty.setraw(slave)
        self.tty = os.ttyname(slave)
        # Opened once and closed: from then on the master tells whether a
        # peer holds the slave (see wait_open).
        os.close(slave)
        return self

    def wait_open(self, timeout=30.0):
        """Waits until a peer (the monitor) has the slave open: bytes
        written before would reach whoever opens it first."""
        poller = select.poll()
        poller.register(self._master, select.POLLHUP)
        wait_until(lambda: not any(e & select.POLLHUP for _, e in poller.poll(0)), timeout,
                   f"a peer to open {self.tty}")

    def write(self, data, timeout=60.0):
        """Writes all of data, waiting (bounded) while the pty is full."""
        view = memoryview(data)
        deadline = time.monotonic() + timeout
        while view:
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([], [self._master], [], remaining)[1]:
                raise HarnessError(f"the pty took no bytes within {timeout} s")
            view = view[os.write(self._master, view):]

    def close(self):
        """The cable is pulled: the peer's reads end."""
        if self._master is not None:
            os.close(self._master)
            self._master = None

    def __exit__(self, *exc):
        self.close()


def _read_proc(pid, name):
    try:
        with open(f"/proc/{pid}/{name}", "rb") as file:
            return file.read()
    except OSError:
        return None


def _process_state(pid):
    """The state letter of /proc/<pid>/stat, or None if there is no such process."""
    stat = _read_proc(pid, "stat")
    return stat[stat.rindex(b")") + 2:].split()[0].decode() if stat else None


def _is_running(pid):
    return _process_state(pid) not in (None, "Z", "X")


def cpu_seconds(pid):
    """User plus system time of a process, all its threads included (or of
    one thread, given as "pid/task/tid")."""
    stat = _read_proc(pid, "stat")
    if stat is None:
        raise HarnessError(f"process {pid} is gone")
    fields = stat[stat.rindex(b")") + 2:].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def open_files(pid):
    """The targets of a process's open file descriptors."""
    targets = []
    try:
        entries = os.listdir(f"/proc/{pid}/fd")
    except OSError:
        return targets
    for entry in entries:
        try:
            targets.append(os.readlink(f"/proc/{pid}/fd/{entry}"))
        except OSError:
            pass
    return targets


def wait_holds_tty(pid, tty_path, timeout, who):
    """Waits until the process holds the tty open."""
    tty = os.path.realpath(tty_path)
    wait_until(lambda: tty in open_files(pid), timeout, f"{who} to open {tty}")


class Monitor:
    """A Windows program started with `wine <exe>` in a working directory.

    `pid` is the Linux pid of the Windows process itself (the process whose
    command line names the exe), not only the launcher's. At the end it is
    killed, and so is everything else in the prefix (a help viewer it
    started, say): the prefix restarts for the next test.
    """

    _claimed = set()  # pids of the instances started, so that a second finds its own

    def __init__(self, prefix, exe, cwd, start_timeout=30.0, restart_prefix=True):
        """restart_prefix=False for a second instance inside another's
        with-block: ending it must not end the first."""
        self.prefix = prefix
        self.exe = os.path.abspath(exe)
        self.cwd = cwd
        self.start_timeout = start_timeout
        self.restart_prefix = restart_prefix
        self.pid = None
        self._launcher = None

    def __enter__(self):
        self._launcher = subprocess.Popen(["wine", self.exe], cwd=self.cwd, env=self.prefix.env,
                                          stdout=subprocess.DEVNULL, start_new_session=True)
        try:
            self.pid = wait_until(self._find_pid, self.start_timeout,
                                  f"the process of {self.exe}")
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _find_pid(self):
        """The running process of this prefix whose argv[0] names the exe;
        the launcher itself when wine has turned it into that process."""
        name = os.path.basename(self.exe).lower()
        prefix_entry = f"WINEPREFIX={self.prefix.path}".encode()
        candidates = [self._launcher.pid] + [int(entry) for entry in os.listdir("/proc")
                                             if entry.isdigit()]
        for pid in candidates:
            if pid in Monitor._claimed:
                continue
            cmdline = _read_proc(pid, "cmdline")
            environ = _read_proc(pid, "environ")
            if not cmdline or not environ or not _is_running(pid):
                continue
            argv0 = cmdline.split(b"\0")[0].decode(errors="replace").strip()
            if (re.split(r"[\\/]", argv0)[-1].lower() == name
                    and prefix_entry in environ.split(b"\0")):
                Monitor._claimed.add(pid)
                return pid
        return None

    def is_running(self):
        return _is_running(self.pid)

    def open_files(self):
        return open_files(self.pid)

    def wait_port_open(self, tty_path, timeout=20.0):
        """Waits until the process holds the tty open (the monitor opened its port)."""
        wait_holds_tty(self.pid, tty_path, timeout, "the monitor")

    def wait_exit(self, timeout=20.0):
        """Seconds from this call until the Windows process was gone from
        /proc (a zombie counts as gone)."""
        start = time.monotonic()
        wait_until(lambda: not self.is_running(), timeout, "the monitor to exit")
        return time.monotonic() - start

    def wait_launcher(self, timeout=20.0):
        """Seconds from this call until the `wine` command returned."""
        start = time.monotonic()
        try:
            self._launcher.wait(timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"wine did not return within {timeout} s") from None
        return time.monotonic() - start

    def cpu_seconds(self):
        """User plus system time of the process, all its threads included."""
        return cpu_seconds(self.pid)

    def rss_kib(self):
        status = _read_proc(self.pid, "status")
        match = re.search(rb"^VmRSS:\s+(\d+) kB", status or b"", re.MULTILINE)
        if not match:
            raise HarnessError("no resident size for the monitor process")
        return int(match.group(1))

    def __exit__(self, *exc):
        if self.pid is not None and self.is_running():
            os.kill(self.pid, signal.SIGKILL)
        if self._launcher is not None:
            stop_process(self._launcher)
        Monitor._claimed.discard(self.pid)
        if self.restart_prefix:
            self.prefix.restart()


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
                                         start_new_session=True)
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
        the id of its text, MESSAGE_TEXT_ID, is no help: a static text with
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

    def window_text(self, hwnd):
        return unescape(self.call(f"wintext {hwnd}"))

    def message_text(self, hwnd):
        return unescape(self.call(f"msgtext {hwnd}"))

    def enabled(self, hwnd, control_id=None):
        return self.call(f"enabled {_target(hwnd, control_id)}") == "1"

    def checked(self, hwnd, control_id):
        """BST_UNCHECKED 0, BST_CHECKED 1, BST_INDETERMINATE 2."""
        return int(self.call(f"checked {hwnd} {control_id}"))

    def visible(self, hwnd, control_id=None):
        return self.call(f"visible {_target(hwnd, control_id)}") == "1"

    def exists(self, hwnd):
        return self.call(f"exists {hwnd}") == "1"

    def iconic(self, hwnd):
        return self.call(f"iconic {hwnd}") == "1"

    def rect(self, hwnd, control_id=None):
        """(left, top, right, bottom) on the screen."""
        answer = self.call(f"rect {_target(hwnd, control_id)}")
        return tuple(int(value) for value in answer.split())

    def focus(self, hwnd):
        """The control id of the focused control in the window, or None."""
        answer = self.call(f"focus {hwnd}")
        return None if answer == "-" else int(answer)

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

    def minimize(self, hwnd):
        self.call(f"minimize {hwnd}")

    def restore(self, hwnd):
        self.call(f"restore {hwnd}")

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
