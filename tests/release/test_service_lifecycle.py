"""The package's life on a system booted with systemd, in a container made
for it: installed, an instance of the service enabled and logging, upgraded
to a package of the next version, removed and purged, as an administrator
does it with apt. And the next version's package as built: its changelog
starts with that version."""

import functools
import gzip
import os
import re
import shutil
import subprocess
import tarfile
import tempfile
import time
import unittest
from pathlib import Path

from tests.release.release_files import ROOT, copy_sources, package_file, package_version, run
from tests.release.system_container import SystemContainer, depends, tree_for

BUMPED = ROOT / "build" / "release-bumped"
PACKAGES = "/srv/packages"
RUNNING = "tessivane-log@dev-ttyTessivane0.service"
# Enabled, but its device is not there and it was never started.
STOPPED = "tessivane-log@dev-ttyTessivane1.service"
METRICS_PORT = 9464
WANTS = "/etc/systemd/system/multi-user.target.wants"


def next_version(version):
    major, minor, patch = version.split(".")
    return f"{major}.{minor}.{int(patch) + 1}"


@functools.cache
def bumped_package():
    """The package of these sources with the next version, built once a run."""
    version = next_version(package_version())
    start = time.monotonic()
    run(["rm", "-rf", str(BUMPED)], timeout=300, check=True)
    sources = BUMPED / "src"
    copy_sources(sources)
    top = sources / "CMakeLists.txt"
    text, count = re.subn(r"(project\(Tessivane VERSION )[0-9.]+", rf"\g<1>{version}",
                          top.read_text())
    assert count == 1, "no project version in CMakeLists.txt"
    top.write_text(text)
    epoch = run(["git", "-C", str(ROOT), "log", "-1", "--format=%ct"], check=True).stdout
    built = run(["sh", str(sources / "scripts" / "release.sh"), str(BUMPED / "out"), "deb"],
                timeout=1200, env=dict(os.environ, SOURCE_DATE_EPOCH=epoch.strip()))
    assert built.returncode == 0, built.stdout[-3000:] + built.stderr[-3000:]
    (found,) = (BUMPED / "out").glob(f"tessivane_{version}_*.deb")
    print(f"\nthe package of version {version} built in {time.monotonic() - start:.0f} s")
    return found


def changelog_versions(package):
    """The versions of the entries of the package's changelog, newest first."""
    with tempfile.TemporaryDirectory() as folder:
        with open(Path(folder) / "data.tar", "wb") as data:
            subprocess.run(["dpkg-deb", "--fsys-tarfile", str(package)], stdout=data, check=True)
        with tarfile.open(Path(folder) / "data.tar") as tar:
            member = tar.extractfile("./usr/share/doc/tessivane/changelog.gz")
            (Path(folder) / "changelog").write_bytes(gzip.decompress(member.read()))
        parsed = run(["dpkg-parsechangelog", "-l", str(Path(folder) / "changelog"), "--format",
                      "rfc822", "--all"], check=True)
    return re.findall(r"(?m)^Version: (.*)$", parsed.stdout)


class BumpedChangelogTest(unittest.TestCase):
    def test_the_next_version_has_its_own_entry_on_top(self):
        versions = changelog_versions(bumped_package())
        self.assertEqual(versions[:2], [next_version(package_version()), package_version()])
        self.assertEqual(changelog_versions(package_file())[0], package_version())


@unittest.skipUnless(os.geteuid() == 0, "debootstrap and systemd-nspawn need root")
class ServiceLifeCycleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.old, cls.new = package_file(), bumped_package()
        tree, made = tree_for(set(depends(cls.old)) | set(depends(cls.new)))
        print("\ncontainer tree " + (f"made in {made:.0f} s" if made else
                                     "taken from build/container"))
        cls.folder = tempfile.TemporaryDirectory()
        for package in (cls.old, cls.new):
            shutil.copy(package, cls.folder.name)
        start = time.monotonic()
        cls.system = SystemContainer(tree, f"{cls.folder.name}:{PACKAGES}",
                                     ROOT / "build" / "container" / "console.log")
        print(f"booted in {time.monotonic() - start:.1f} s")

    @classmethod
    def tearDownClass(cls):
        cls.system.stop()
        cls.folder.cleanup()

    def inside(self, *args, **kwargs):
        return self.system.run(*args, **kwargs)

    def apt_get(self, *args):
        return self.inside("env", "DEBIAN_FRONTEND=noninteractive", "apt-get", "-y", "-q",
                           "--no-install-recommends", *args, timeout=300, check=True)

    def show(self, unit, prop):
        return self.inside("systemctl", "show", "--value", "-p", prop, unit).stdout.strip()

    def wait_inside(self, condition, what, timeout=30):
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > deadline:
                self.fail(f"not within {timeout} s: {what}")
            time.sleep(0.2)

    def loggers(self):
        """The programs of the running tessivane-log processes."""
        found = self.inside("find", "/proc", "-mindepth", "2", "-maxdepth", "2", "-name", "exe",
                            "-lname", "*tessivane-log*", "-printf", "%l\n").stdout
        return found.splitlines()

    def listening(self, port):
        table = self.inside("cat", "/proc/net/tcp", "/proc/net/tcp6").stdout
        return re.search(rf"(?m)^\s*\d+: [0-9A-F]+:{port:04X} [0-9A-F]+:0000 0A ", table) is not None

    def links(self):
        return self.inside("find", "/etc/systemd/system", "-name", "tessivane-log@*").stdout.split()

    def test_install_enable_upgrade_remove_purge(self):
        self.apt_get("install", f"{PACKAGES}/{self.old.name}")
        self.assertEqual(self.inside("systemctl", "is-enabled", RUNNING).stdout.strip(),
                         "disabled")
        # The device: the simulator's pty under a short name, as udev would
        # give a serial adapter (group dialout).
        self.inside("systemd-run", "--unit=device-simulator", "/usr/bin/tessivane-devsim",
                    "--generate", "0", "--link", "/dev/ttyTessivane0", check=True)
        self.wait_inside(lambda: self.inside("test", "-e", "/dev/ttyTessivane0").returncode == 0,
                         "the simulator's pty")
        self.inside("sh", "-c", "chgrp dialout /dev/ttyTessivane0 && chmod 660 /dev/ttyTessivane0",
                    check=True)
        self.inside("sh", "-c", f"mkdir -p /etc/tessivane && echo 'METRICS=--metrics "
                    f"127.0.0.1:{METRICS_PORT}' > /etc/tessivane/dev-ttyTessivane0.conf", check=True)
        self.inside("systemctl", "enable", "--now", RUNNING, check=True)
        self.inside("systemctl", "enable", STOPPED, check=True)
        log = "/var/log/tessivane/dev-ttyTessivane0.log"
        self.wait_inside(lambda: self.inside("test", "-s", log).returncode == 0, "rises logged")
        self.wait_inside(lambda: self.listening(METRICS_PORT), "the metrics port open")
        before = self.show(RUNNING, "MainPID")

        self.apt_get("install", f"{PACKAGES}/{self.new.name}")
        with self.subTest("upgrade"):
            self.assertEqual(self.show(RUNNING, "ActiveState"), "active")
            after = self.show(RUNNING, "MainPID")
            self.assertNotEqual(after, before, "the instance was not restarted")
            self.assertEqual(self.inside("readlink", f"/proc/{after}/exe").stdout.strip(),
                             "/usr/bin/tessivane-log")
            self.assertEqual(self.inside("tessivane-log", "--version").stdout.split(),
                             ["tessivane-log", next_version(package_version())])
            self.assertEqual(self.show(STOPPED, "ActiveState"), "inactive",
                             "an instance that was not running was started")

        self.apt_get("remove", "tessivane")
        with self.subTest("remove"):
            self.assertEqual(self.loggers(), [])
            self.assertEqual(self.show(RUNNING, "ActiveState"), "inactive")
            self.assertFalse(self.listening(METRICS_PORT))
            # The administrator's choices and the data stay until purge.
            self.assertEqual(self.inside("test", "-s", log).returncode, 0)
            self.assertEqual(sorted(self.links()), [f"{WANTS}/{RUNNING}", f"{WANTS}/{STOPPED}"])

        self.apt_get("purge", "tessivane")
        with self.subTest("purge"):
            self.assertEqual(self.links(), [])
            self.assertEqual(self.inside("test", "-e", "/var/log/tessivane").returncode, 1,
                             "purge keeps the logs")
            units = self.inside("systemctl", "list-units", "--all", "--plain", "--no-legend",
                                "tessivane-log@*").stdout
            self.assertEqual(units, "")
            self.assertEqual(self.loggers(), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
