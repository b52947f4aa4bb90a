"""A Debian system booted with systemd in a container (systemd-nspawn), in
which packages are installed, upgraded, removed and purged for real.

Its tree is made once with debootstrap from the registry this machine's
apt uses, with the packages that a package to be tried depends on, and kept
under build/container/ (a few minutes the first time); every boot runs on
a throw-away copy of it (--ephemeral), with no network, and is shut down on
leaving. Commands run in it through nsenter."""

import hashlib
import re
import signal
import subprocess
import time
from pathlib import Path

from tests.release import release_files

ROOT = Path(__file__).resolve().parents[2]
TREES = ROOT / "build" / "container"
INSIDE_PATH = "/usr/sbin:/usr/bin:/sbin:/bin"
# What booting needs beside the base system.
BOOT_PACKAGES = ["systemd", "systemd-sysv"]


def host_release():
    """The suite this machine runs and the first registry its apt uses."""
    release = dict(line.split("=", 1) for line in
                   Path("/etc/os-release").read_text().splitlines() if "=" in line)
    suite = release["VERSION_CODENAME"].strip('"')
    sources = [Path("/etc/apt/sources.list")] + sorted(Path("/etc/apt/sources.list.d").glob("*"))
    for source in sources:
        text = source.read_text() if source.is_file() else ""
        found = re.search(r"(?m)^URIs:\s*(\S+)", text) or \
            re.search(rf"(?m)^deb\s+(?:\[[^]]*\]\s+)?(\S+)\s+{suite}\s", text)
        if found:
            return suite, found.group(1)
    raise AssertionError("no Debian registry in this machine's apt sources")


def depends(package_file):
    """The packages a .deb depends on, the first of each alternative."""
    field = release_files.run(["dpkg-deb", "-f", str(package_file), "Depends"],
                              check=True).stdout
    return sorted(re.match(r"\s*([^\s(|]+)", part).group(1) for part in field.split(","))


def tree_for(packages):
    """A booting tree holding packages, made now or taken from the cache."""
    suite, registry = host_release()
    wanted = sorted(set(BOOT_PACKAGES) | set(packages))
    key = hashlib.sha256(" ".join([suite, registry] + wanted).encode()).hexdigest()[:12]
    tree = TREES / f"{suite}-{key}"
    made = tree.with_name(tree.name + ".made")
    if made.exists():
        return tree, 0.0
    release_files.run(["rm", "-rf", str(tree)], timeout=300, check=True)
    tree.parent.mkdir(parents=True, exist_ok=True)
    start = time.monotonic()
    result = subprocess.run(["debootstrap", "--variant=minbase", "--include=" + ",".join(wanted),
                             suite, str(tree), registry], capture_output=True, text=True,
                            stdin=subprocess.DEVNULL, timeout=1800)
    if result.returncode != 0:
        raise AssertionError("debootstrap failed:\n" + result.stdout[-3000:] + result.stderr)
    made.write_text(" ".join(wanted) + "\n")
    return tree, time.monotonic() - start


class SystemContainer:
    """The tree booted; run() runs a command in it as root."""

    def __init__(self, tree, bind_ro, log_file):
        self.log = open(log_file, "wb")
        self.process = subprocess.Popen(
            ["systemd-nspawn", "--quiet", "--boot", "--ephemeral", "--keep-unit",
             "--register=no", "--private-network", "--console=pipe", "--directory", str(tree),
             f"--bind-ro={bind_ro}"],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT)
        try:
            self.leader = self._leader(timeout=30)
            self._wait_booted(timeout=120)
        except BaseException:
            self.stop()
            raise

    def _leader(self, timeout):
        """The container's systemd, as this machine numbers it, once
        systemd-nspawn's child has become it."""
        deadline = time.monotonic() + timeout
        children = Path(f"/proc/{self.process.pid}/task/{self.process.pid}/children")
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError(f"systemd-nspawn ended ({self.process.returncode}): "
                                     f"{Path(self.log.name).read_text()[-2000:]}")
            for child in children.read_text().split() if children.exists() else []:
                try:
                    if Path(f"/proc/{child}/comm").read_text().strip() == "systemd":
                        return int(child)
                except FileNotFoundError:
                    pass  # a child of nspawn's that has ended
            time.sleep(0.05)
        raise AssertionError("systemd-nspawn started no container")

    def _wait_booted(self, timeout):
        """Until systemd has started everything; before it listens, and
        while it is still setting itself up, systemctl answers nothing or
        "offline"."""
        deadline = time.monotonic() + timeout
        state = ""
        while time.monotonic() < deadline:
            state = self.run("systemctl", "is-system-running", "--wait",
                             timeout=deadline - time.monotonic()).stdout.strip()
            if state in ("running", "degraded"):
                return
            time.sleep(0.1)
        raise AssertionError(f"the container did not boot: {state}; failed: "
                             f"{self.run('systemctl', '--failed', '--no-pager').stdout}")

    def run(self, *args, timeout=120, check=False):
        result = release_files.run(
            ["nsenter", "--target", str(self.leader), "--all", "--root", "--wd", "--",
             "env", "-i", f"PATH={INSIDE_PATH}", "LC_ALL=C.UTF-8", *args], timeout=timeout)
        if check and result.returncode != 0:
            raise AssertionError(f"{' '.join(args)} failed ({result.returncode}):\n"
                                 f"{result.stdout}{result.stderr}")
        return result

    def stop(self):
        """Shuts it down: SIGTERM asks nspawn for an orderly halt."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=60)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(timeout=30)
        self.log.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
