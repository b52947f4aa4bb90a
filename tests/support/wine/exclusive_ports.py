"""A Wine prefix whose COM ports open exclusively, as on Windows.

Wine lets a second program open a COM port that one has open; Windows
refuses it with access denied. Here the prefix's Wine runs as an
unprivileged user (root ignores TIOCEXCL): `nobody` when the tests run as
root, else the user who runs them. Its server, which opens the
device a port names, with the shim of tests/e2e/exclusive_tty preloaded: every
terminal it opens is made exclusive, and a second open is answered with
access denied. The devices must be open to that user (`share_device`).
"""

import os
import pwd
import shutil
import stat
import subprocess
import tempfile

from tests.support import procfs
from tests.support.programs import ROOT
from tests.support.waits import HarnessError
from tests.support.wine.prefix import WinePrefix


def prefix_user():
    return pwd.getpwnam("nobody") if os.geteuid() == 0 else pwd.getpwuid(os.geteuid())

SHIM_SOURCE = os.path.join(ROOT, "tests", "e2e", "exclusive_tty", "exclusive_tty.c")
WRAPPED = ("wine", "wineboot", "wineserver")

# Each Wine command, started as root, runs again as the prefix's user; the
# server with the shim.
WRAPPER = """#!/bin/sh
[ "$(id -u)" = 0 ] && exec setpriv --reuid={uid} --regid={gid} --clear-groups "$0" "$@"
export HOME={home} TMPDIR={home}{preload}
exec {real} "$@"
"""


def share_device(path):
    """Lets the prefix's user open the tty (the node a link leads to)."""
    if os.geteuid() == 0:
        os.chmod(os.path.realpath(path), 0o666)


def share_folder(path):
    """Gives the prefix's user a folder of the test (a working folder, the
    folder of a device's link)."""
    if os.geteuid() == 0:
        open_path_to(path)
        user = prefix_user()
        os.chown(path, user.pw_uid, user.pw_gid)


def open_path_to(path):
    """Lets every user pass through the folders above the path (a test's
    private temporary folder is closed to others), without listing them."""
    folder = os.path.dirname(os.path.abspath(path))
    while True:
        mode = os.stat(folder).st_mode
        if not mode & stat.S_IXOTH:
            os.chmod(folder, stat.S_IMODE(mode) | stat.S_IXOTH)
        if folder == os.path.dirname(folder):
            return
        folder = os.path.dirname(folder)


class ExclusivePortsPrefix(WinePrefix):
    """A WinePrefix of prefix_user()'s in a temporary folder, removed at the end."""

    def __init__(self, display=None):
        user = prefix_user()
        # The folder, the wrappers and the shim stay root's: root runs them.
        self.folder = tempfile.mkdtemp(prefix="tessivane-exclusive-")
        try:
            os.chmod(self.folder, 0o755)
            self.shim = os.path.join(self.folder, "exclusive_tty.so")
            subprocess.run(["cc", "-shared", "-fPIC", "-O2", "-o", self.shim, SHIM_SOURCE, "-ldl"],
                           check=True, timeout=60)
            self.home = os.path.join(self.folder, "home")
            path = os.path.join(self.folder, "prefix")
            for folder in (self.home, path):
                os.mkdir(folder)
                share_folder(folder)
            bin_dir = os.path.join(self.folder, "bin")
            os.mkdir(bin_dir)
            for name in WRAPPED:
                self._write_wrapper(bin_dir, name, user)
        except BaseException:
            shutil.rmtree(self.folder, ignore_errors=True)
            raise
        super().__init__(path=path, display=display)
        self.env["PATH"] = bin_dir + os.pathsep + self.env.get("PATH", "")
        # A server that a Wine program starts by itself gets the shim too.
        self.env["WINESERVER"] = os.path.join(bin_dir, "wineserver")

    def _write_wrapper(self, bin_dir, name, user):
        real = shutil.which(name)
        if real is None:
            raise HarnessError(f"no {name} on PATH")
        preload = f"\nexport LD_PRELOAD={self.shim}" if name == "wineserver" else ""
        wrapper = os.path.join(bin_dir, name)
        with open(wrapper, "w") as file:
            file.write(WRAPPER.format(uid=user.pw_uid, gid=user.pw_gid, home=self.home,
                                      preload=preload, real=real))
        os.chmod(wrapper, 0o755)

    def restart(self, timeout=15.0):
        super().restart(timeout)
        server = procfs.find_wineserver(self.path)
        maps = procfs.read_proc(server, "maps") if server is not None else None
        if not maps or self.shim.encode() not in maps:
            raise HarnessError("the prefix's Wine server runs without the exclusive-open shim")

    def __exit__(self, *exc):
        try:
            super().__exit__(*exc)
        finally:
            shutil.rmtree(self.folder, ignore_errors=True)
