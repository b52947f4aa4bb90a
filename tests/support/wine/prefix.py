"""A private Wine prefix: its registry, its server, the programs run in it."""

import glob
import os
import re
import shutil
import subprocess
import tempfile

from tests.support.waits import HarnessError

# Wine's own fonts (the fonts-wine package). Wine 8 as packaged loads no font
# from there, so without a copy in the prefix every face (Fixedsys, MS Sans
# Serif, Marlett for the caption buttons) falls back to another and the
# caption buttons draw as letters.
WINE_FONTS = "/usr/share/wine/fonts"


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
        fonts = os.path.join(self.path, "drive_c", "windows", "Fonts")
        os.makedirs(fonts, exist_ok=True)
        for font in glob.glob(os.path.join(WINE_FONTS, "*")):
            shutil.copy(font, fonts)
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
        self.map_coms({number: tty_path}, follow_link)

    def map_coms(self, ttys, follow_link=True):
        """map_com for each number: tty path, with one restart."""
        for number, tty_path in ttys.items():
            target = os.path.realpath(tty_path) if follow_link else os.path.abspath(tty_path)
            self.run(["reg", "add", r"HKLM\Software\Wine\Ports", "/v", f"COM{number}", "/t",
                      "REG_SZ", "/d", target, "/f"])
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
