"""The release as users get it, after scripts/release.sh built it: the same
bytes from a second build of the same sources in other folders, the zip as
a Windows user unpacks it, and the Debian package installed on this machine
with apt, tried as installed, and purged."""

import gzip
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
import urllib.request
import zipfile
from pathlib import Path

from tests.release.release_files import (RELEASE, ROOT, copy_sources, package_file, package_version,
                                         run, zip_file)
from tests.support.exe_resources import pe_time_stamp
from tests.support.local_server import spare_port
from tests.support.logger_harness import NotifySocket, output_file
from tests.support.mqtt_harness import Broker

AGAIN = ROOT / "build" / "release-again"
SERVICE = "/usr/lib/systemd/system/tessivane-log@.service"
LOG_FOLDER = Path("/var/log/tessivane")
# The instances of a short name from the udev rule and of a by-id name.
INSTANCES = ["tessivane-log@dev-ttyTessivane0.service",
             "tessivane-log@dev-serial-by\\x2did-usb\\x2dFTDI_FT232R_USB_UART_A50285BI"
             "\\x2dif00\\x2dport0.service"]
AS_ROOT = [] if os.geteuid() == 0 else ["sudo", "-n"]


class ReproducibleTest(unittest.TestCase):
    def test_a_second_build_elsewhere_by_another_builder_gives_the_same_bytes(self):
        """The second copy is built in a folder whose name holds non-ASCII
        letters and a blank, by a builder with another umask, time zone
        and locale."""
        shutil.rmtree(AGAIN, ignore_errors=True)
        sources = AGAIN / "Quellen für Ålesund"
        copy_sources(sources)
        epoch = run(["git", "-C", str(ROOT), "log", "-1", "--format=%ct"], check=True).stdout
        builder = {key: value for key, value in os.environ.items()
                   if not key.startswith("LC_") and key not in ("LANG", "LANGUAGE")}
        builder.update(SOURCE_DATE_EPOCH=epoch.strip(), TZ="Pacific/Auckland", LC_ALL="C")
        built = run(["sh", "-c", 'umask 077 && exec sh "$0" "$1"',
                     str(sources / "scripts" / "release.sh"), str(AGAIN / "Ausgabe für Ørsted")],
                    timeout=1200, env=builder)
        self.assertEqual(built.returncode, 0, built.stdout[-3000:] + built.stderr[-3000:])
        again = AGAIN / "Ausgabe für Ørsted"
        for name in (package_file().name, zip_file().name, "SHA256SUMS",
                     "win32/monitor/Tessivane.exe", "win32/monitor/tessivane-report.exe"):
            with self.subTest(name):
                self.assertEqual((RELEASE / name).read_bytes(), (again / name).read_bytes())
        shutil.rmtree(AGAIN)


class InstallRulesTest(unittest.TestCase):
    def test_install_into_a_prefix_writes_only_there(self):
        """The host build (scripts/test.sh made it) installs everything the
        package holds under the prefix given, and nothing outside it."""
        outside = Path("/usr/local/etc/logrotate.d/tessivane")
        was_outside = outside.exists()
        with tempfile.TemporaryDirectory() as prefix:
            result = run(["cmake", "--install", str(ROOT / "build" / "native"), "--prefix",
                          prefix], timeout=120)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            files = sorted(str(path.relative_to(prefix)) for path in Path(prefix).rglob("*")
                           if path.is_file())
        packaged = run(["dpkg-deb", "-c", str(package_file())], check=True).stdout
        expected = sorted(re.sub(r"^\./(usr/)?", "", line.split()[-1])
                          for line in packaged.splitlines() if not line.endswith("/"))
        self.assertEqual(files, expected)
        self.assertEqual(outside.exists(), was_outside)


class ChecksumsTest(unittest.TestCase):
    def test_checksums_cover_the_package_and_the_zip(self):
        checked = run(["sha256sum", "--check", "--strict", "SHA256SUMS"], cwd=RELEASE)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        self.assertEqual(sorted(line.split(": ")[0] for line in checked.stdout.splitlines()),
                         sorted([package_file().name, zip_file().name]))


class WindowsZipTest(unittest.TestCase):
    def setUp(self):
        self.archive = zipfile.ZipFile(zip_file())
        self.addCleanup(self.archive.close)
        self.folder = zip_file().stem + "/"

    def test_holds_the_programs_the_readme_and_the_licence(self):
        names = sorted(self.archive.namelist())
        self.assertEqual(names, sorted(self.folder + name for name in (
            "Tessivane.exe", "tessivane-report.exe", "README.txt", "LICENSES.txt")))
        print(f"\n{zip_file().name}: {zip_file().stat().st_size} bytes")
        for info in self.archive.infolist():
            print(f"  {info.filename}: {info.file_size} bytes")

    def test_texts_have_cr_lf_line_ends(self):
        for name in ("README.txt", "LICENSES.txt"):
            text = self.archive.read(self.folder + name)
            self.assertGreater(text.count(b"\r\n"), 5, name)
            self.assertEqual(text.count(b"\n"), text.count(b"\r\n"), name)

    def test_readme_tells_the_port_the_log_and_the_report(self):
        text = self.archive.read(self.folder + "README.txt").decode()
        for needed in ("Device Manager", "COM9", "COM1 to COM8", "Tessivane.log",
                       "tessivane-report.exe -o report.html", "LICENSES.txt"):
            self.assertIn(needed, text)

    def test_readme_tells_to_extract_first_what_smartscreen_asks_and_how_to_remove_it(self):
        text = self.archive.read(self.folder + "README.txt").decode()
        self.assertLess(text.index('"Extract All..."'), text.index("Which COM port"))
        for needed in ('"More info"', '"Run anyway"', "Delete the folder",
                       "reg delete HKCU\\Software\\Tessivane /f"):
            self.assertIn(needed, text)

    def test_programs_are_stripped_and_carry_no_link_time(self):
        with tempfile.TemporaryDirectory() as folder:
            self.archive.extractall(folder)
            for name in ("Tessivane.exe", "tessivane-report.exe"):
                exe = Path(folder) / self.folder / name
                sections = run(["i686-w64-mingw32-objdump", "-h", str(exe)], check=True).stdout
                self.assertNotIn(".debug", sections, name)
                # Linked statically: they need no MinGW library beside them.
                imports = run(["i686-w64-mingw32-objdump", "-p", str(exe)], check=True).stdout
                self.assertNotRegex(imports, r"DLL Name: lib", name)
                self.assertEqual(pe_time_stamp(exe), 0, name)

    @unittest.skipUnless(os.environ.get("WINEPREFIX"), "needs the Wine session of scripts/test.sh")
    def test_report_from_the_zip_runs(self):
        with tempfile.TemporaryDirectory() as folder:
            self.archive.extractall(folder)
            programs = Path(folder) / self.folder
            (programs / "Tessivane.log").write_bytes(b"07 14:03:09 11/05/04\r\n")
            made = run(["wine", "tessivane-report.exe", "-o", "report.html", "Tessivane.log"],
                       cwd=programs, timeout=120)
            self.assertEqual(made.returncode, 0, made.stderr)
            self.assertIn("<html", (programs / "report.html").read_text())


def apt_get(*args):
    """apt-get as root, waiting a while for another user of the dpkg lock."""
    return run(AS_ROOT + ["env", "DEBIAN_FRONTEND=noninteractive", "apt-get", "-y", "-q",
                          "-o", "DPkg::Lock::Timeout=300", *args], timeout=900)


def installed():
    return run(["dpkg-query", "-W", "-f=${Status}", "tessivane"]).stdout == \
        "install ok installed"


class Stopped:
    """A process that is ended on leaving the block, also when a test fails,
    with what it started: a program that strace traces outlives strace."""

    def __init__(self, args, **kwargs):
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, start_new_session=True,
                                        **kwargs)

    def __enter__(self):
        return self.process

    def __exit__(self, *exc):
        # Only while it is not reaped: then its number cannot be another's.
        if self.process.returncode is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.process.wait(timeout=10)
        if self.process.stdout:
            self.process.stdout.close()


def wait_until(condition, timeout=10.0):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


def traced_child(pid):
    (child,) = Path(f"/proc/{pid}/task/{pid}/children").read_text().split()
    return int(child)


def syscall_groups():
    """systemd's system-call groups: name to members (calls and @groups)."""
    groups, current = {}, None
    for line in run(["systemd-analyze", "syscall-filter"], check=True).stdout.splitlines():
        if line.startswith("@"):
            current = groups.setdefault(line.strip(), set())
        elif line.strip() and not line.strip().startswith("#") and current is not None:
            current.add(line.strip())
    return groups


def expand(groups, names):
    calls = set()
    for name in names:
        calls |= expand(groups, groups[name]) if name.startswith("@") else {name}
    return calls


def unit_settings(name):
    """The values of the unit's lines that set name, in order."""
    return [line.split("=", 1)[1] for line in Path(SERVICE).read_text().splitlines()
            if line.startswith(name + "=")]


def unit_filter():
    """The calls the unit's SystemCallFilter lines allow."""
    allowed, denied = set(), set()
    for value in unit_settings("SystemCallFilter"):
        target = denied if value.startswith("~") else allowed
        target |= set(value.lstrip("~").split())
    groups = syscall_groups()
    return expand(groups, allowed) - expand(groups, denied)


def unit_address_families():
    (families,) = unit_settings("RestrictAddressFamilies")
    return set(families.split())


class DebianPackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if installed():
            raise AssertionError("tessivane is installed on this machine; the test would "
                                 "replace and purge it: remove it first (apt purge tessivane)")
        if LOG_FOLDER.exists():
            raise AssertionError(f"{LOG_FOLDER} is there; purging the package at the end "
                                 "would delete it: move it away first")
        result = apt_get("install", "--no-install-recommends", str(package_file()))
        if result.returncode != 0:
            raise AssertionError("apt-get install failed:\n" + result.stdout + result.stderr)

    @classmethod
    def tearDownClass(cls):
        result = apt_get("purge", "tessivane")
        if result.returncode != 0 or installed() or Path("/usr/bin/tessivane-log").exists():
            raise AssertionError("purge failed:\n" + result.stdout + result.stderr)

    def test_lintian_finds_no_error_and_no_warning(self):
        result = run(["lintian", "--fail-on", "error,warning", "--pedantic",
                      str(package_file())], timeout=300)
        print("\nlintian:\n" + result.stdout + "contents:\n" +
              run(["dpkg-deb", "-c", str(package_file())]).stdout)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotRegex(result.stdout, r"(?m)^[EW]: ")

    def test_depends_on_the_shared_libraries_it_links(self):
        depends = re.split(r",\s*", run(["dpkg-deb", "-f", str(package_file()), "Depends"],
                                         check=True).stdout.strip())
        packages = {re.match(r"[^ |]+", depend).group() for depend in depends}
        for library in ("libserialport0", "libncurses6", "libmosquitto1", "libsystemd0",
                        "libprometheus-cpp-pull1.0", "libcivetweb1", "zlib1g", "libssl3",
                        "libyaml-cpp0.7", "libcrypt1"):
            self.assertIn(library, packages)

    def test_version_is_the_package_version(self):
        for command in ("tessivane-log", "tessivane-report", "tessivane-devsim"):
            result = run([f"/usr/bin/{command}", "--version"])
            self.assertEqual((result.returncode, result.stdout),
                             (0, f"{command} {package_version()}\n"))

    def test_commands_and_their_manual_pages(self):
        """Each command runs and man finds its page, installed, rendering
        without a warning (what the page says is checked on the tree's
        pages, in tests/logger/test_command.py)."""
        for command in ("tessivane-log", "tessivane-report", "tessivane-devsim"):
            with self.subTest(command):
                helped = run([f"/usr/bin/{command}", "--help"])
                self.assertEqual(helped.returncode, 0)
                found = run(["man", "-w", command])
                self.assertEqual(found.stdout.strip(),
                                 f"/usr/share/man/man1/{command}.1.gz")
                page = run(["man", "--warnings", command],
                           env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8",
                                    MANPAGER="cat", PAGER="cat"))
                self.assertEqual((page.returncode, page.stderr), (0, ""))

    def test_manual_pages_break_no_name_across_lines(self):
        """A command or path split at its hyphen over two lines does not
        copy and paste: only words of plain lower-case letters joined by
        a hyphen, such as "pseudo-terminal", may be broken there."""
        compound = re.compile(r"[(\"']?[a-z]+-[a-z]+[.,;:)\"']*$")
        for command in ("tessivane-log", "tessivane-report", "tessivane-devsim"):
            broken = set()
            for width in range(40, 101):
                page = run(["man", command], env=dict(os.environ, MANWIDTH=str(width),
                                                     LC_ALL="C.UTF-8", MANPAGER="cat"))
                lines = re.sub(r".\x08", "", page.stdout).replace("\u2010", "-").splitlines()
                for line, after in zip(lines, lines[1:]):
                    if re.search(r"\w-$", line) and after.split():
                        word = line.split()[-1] + after.split()[0]
                        if not compound.match(word) or "tessivane" in word:
                            broken.add(f"{word} (width {width})")
            self.assertEqual(sorted(broken), [], command)

    def test_log_page_refers_to_the_other_pages(self):
        page = run(["man", "tessivane-log"], env=dict(os.environ, MANWIDTH="80",
                                                       LC_ALL="C.UTF-8", MANPAGER="cat"))
        text = re.sub(r".\x08", "", page.stdout)
        see_also = text[text.index("\nSEE ALSO\n"):]
        for page_name in ("tessivane-report(1)", "tessivane-devsim(1)", "systemd-escape(1)",
                          "journalctl(1)", "prometheus(1)", "mosquitto(8)"):
            self.assertIn(page_name, see_also)

    def test_programs_are_hardened_as_debian_builds_them(self):
        """Debian 12's dpkg-buildflags gives no control flow protection
        (-fcf-protection), so hardening-check is not asked for it."""
        programs = [f"/usr/bin/{name}" for name in
                    ("tessivane-log", "tessivane-report", "tessivane-devsim")]
        checked = run(["hardening-check", "--nocfprotection", *programs])
        print("\nhardening-check:\n" + checked.stdout)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        for program in programs:
            sections = run(["readelf", "-S", "-W", program], check=True).stdout
            self.assertNotIn(".comment", sections, program)

    def test_readme_is_compressed_and_its_pictures_are_there(self):
        docs = Path("/usr/share/doc/tessivane")
        self.assertFalse((docs / "README.md").exists())
        text = gzip.decompress((docs / "README.md.gz").read_bytes()).decode()
        pictures = re.findall(r"!\[[^]]*\]\(([^)]+)\)", text)
        self.assertGreater(len(pictures), 0)
        for picture in pictures:
            self.assertTrue((docs / picture).is_file(), picture)

    def test_suggests_the_servers_it_feeds_and_says_what_purge_does(self):
        fields = run(["dpkg-query", "-W", "-f=${Suggests}\n${Description}", "tessivane"],
                     check=True).stdout
        suggests, description = fields.split("\n", 1)
        self.assertEqual(suggests, "prometheus, prometheus-alertmanager, mosquitto")
        self.assertIn("Purging the package deletes", description)
        self.assertIn("/var/log/tessivane", description)

    def test_the_service_user_is_in_dialout(self):
        groups = run(["id", "-nG", "tessivane"])
        self.assertEqual(groups.returncode, 0, groups.stderr)
        self.assertIn("dialout", groups.stdout.split())

    def test_service_instances_verify_and_are_hardened(self):
        for instance in INSTANCES:
            with self.subTest(instance):
                verified = run(["systemd-analyze", "verify", instance])
                self.assertEqual((verified.returncode, verified.stdout + verified.stderr),
                                 (0, ""))
                rated = run(["systemd-analyze", "security", "--offline=true",
                             "--threshold=25", "--no-pager", instance])
                overall = rated.stdout.strip().splitlines()[-1]
                print("\n" + overall)
                self.assertEqual(rated.returncode, 0, rated.stdout)
        # Installed, not enabled: nothing links to it.
        self.assertEqual(run(["find", "/etc/systemd", "-name", "tessivane*"]).stdout, "")

    def test_logrotate_reads_its_file(self):
        result = run(["logrotate", "--debug", "/etc/logrotate.d/tessivane"])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn("error", result.stdout + result.stderr)

    def test_rotation_as_the_service_user_compresses_all_but_the_newest(self):
        """Two forced rotations of a log the service's user wrote: no new file
        is made (the logger makes it on SIGHUP), the older one is compressed."""
        try:
            run(AS_ROOT + ["install", "-d", "-o", "tessivane", "-g", "tessivane", str(LOG_FOLDER)],
                check=True)
            with tempfile.TemporaryDirectory() as folder:
                state = Path(folder) / "state"
                for day in ("first", "second"):
                    run(AS_ROOT + ["runuser", "-u", "tessivane", "--", "sh", "-c",
                                   f"echo {day} > {LOG_FOLDER}/test.log"], check=True)
                    rotated = run(AS_ROOT + ["logrotate", "--force", "--state", str(state),
                                             "/etc/logrotate.d/tessivane"])
                    self.assertEqual(rotated.returncode, 0, rotated.stderr)
            self.assertEqual(sorted(path.name for path in LOG_FOLDER.iterdir()),
                             ["test.log.1", "test.log.2.gz"])
            self.assertEqual((LOG_FOLDER / "test.log.1").read_text(), "second\n")
        finally:
            run(AS_ROOT + ["rm", "-rf", str(LOG_FOLDER)])

    def test_prometheus_examples_are_installed(self):
        installed_examples = Path("/usr/share/doc/tessivane/examples/prometheus")
        self.assertEqual(sorted(path.name for path in installed_examples.iterdir()),
                         sorted(path.name for path in (ROOT / "docs" / "prometheus").iterdir()))

    def test_short_run_with_every_feature_within_the_service_sandbox(self):
        """The installed logger reads the installed simulator, serves its
        metrics, publishes to a broker that is away at first (told once,
        logging goes on) and tells systemd its state; every system call it
        makes is one that the unit's filter lets through, every socket it
        opens one of the unit's address families."""
        broker = Broker()
        self.addCleanup(broker.__exit__, None, None, None)
        metrics = f"127.0.0.1:{spare_port()}"
        mqtt = f"mqtt://127.0.0.1:{broker.port}"
        with tempfile.TemporaryDirectory() as folder, NotifySocket(folder) as notify, \
                output_file() as errors:
            folder = Path(folder)
            log, readings, trace = folder / "t.log", folder / "t.csv", folder / "trace"

            def told():
                errors.seek(0)
                return errors.read().decode().splitlines()

            with Stopped(["/usr/bin/tessivane-devsim", "--generate", "0"],
                         stdout=subprocess.PIPE, text=True) as simulator:
                tty = simulator.stdout.readline().strip()
                with Stopped(["strace", "-f", "-qq", "-o", str(trace), "/usr/bin/tessivane-log",
                              "--port", tty, "--log", str(log), "--readings", str(readings),
                              "--metrics", metrics, "--mqtt", mqtt], stderr=errors,
                             env=dict(os.environ, NOTIFY_SOCKET=notify.path)) as logger:
                    self.assertEqual(notify.receive(2, timeout=30), ["READY=1", "STATUS=open"])
                    with urllib.request.urlopen(f"http://{metrics}/metrics", timeout=10) as got:
                        self.assertRegex(got.read().decode(),
                                         r'(?m)^tessivane_device_up\{device="[^"]+"\} 1$')
                    refused = f"tessivane-log: {mqtt}: cannot connect (Connection refused); " \
                              "trying again"
                    self.assertTrue(wait_until(lambda: refused in told(), timeout=30), told())
                    grown = log.stat().st_size
                    time.sleep(3.5)  # tried again after 1 and 2 more seconds
                    self.assertGreater(log.stat().st_size, grown, "logging goes on")
                    broker.start()
                    connected = f"tessivane-log: {mqtt}: connected"
                    self.assertTrue(wait_until(lambda: connected in told(), timeout=30), told())
                    time.sleep(1.5)  # the channels' values are published once a second
                    # strace hands on the traced program's exit status.
                    os.kill(traced_child(logger.pid), signal.SIGTERM)
                    self.assertEqual(logger.wait(timeout=10), 0)
            self.assertEqual(sorted(told()),
                             sorted([f"tessivane-log: {tty}: open", refused, connected]))
            traced = trace.read_text()
            calls = set(re.findall(r"(?m)^\d+\s+(\w+)\(", traced))
            self.assertGreater(len(calls), 10)
            self.assertEqual(calls - unit_filter(), set())
            families = set(re.findall(r"(?m)^\d+\s+socket\((AF_\w+)", traced))
            self.assertEqual(families - unit_address_families(), set())
            self.assertIn("AF_UNIX", families, "the notification's socket")
            page = folder / "report.html"
            made = run(["/usr/bin/tessivane-report", "--readings", str(readings), "-o", str(page),
                        str(log)])
            self.assertEqual(made.returncode, 0, made.stderr)
            self.assertIn("<html", page.read_text())

if __name__ == "__main__":
    unittest.main(verbosity=2)
