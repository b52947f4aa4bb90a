"""Every third-party component compiled or linked statically into the
released programs has its licence notice in the package's copyright file
and in the zip's LICENSES.txt.

What went in is taken from the release's build (scripts/release.sh made
it): the files each program's link loaded (its link map, TARGET.map), the
headers and sources every object was compiled from (the compiler's .d
files), and the files the configuration read (such as the vendored uPlot
the report inlines). A file from the tree's vendor/ folders is that
component; a file from the system is its Debian source package. A source
package whose shared library a program loads is linked dynamically, its
notice the library package's own."""

import re
import subprocess
import tarfile
import tempfile
import unittest
import zipfile
from pathlib import Path

from tests.release.release_files import RELEASE, ROOT, package_file, run, zip_file

PROGRAMS = {"native": ["tessivane-log", "tessivane-report", "tessivane-devsim"],
            "win32": ["tessivane", "tessivane-report"]}
# The kernel's interface headers: definitions only, no code.
NO_CODE = {"linux"}
VENDOR = re.compile(r"^(.*/vendor/[^/]+)/")  # a vendored component's folder


def link_inputs(build, program):
    """The files the link of program loaded, as absolute paths."""
    (link_map,) = build.rglob(f"{program}.map")
    return {(link_map.parent / line[5:].strip()).resolve()
            for line in link_map.read_text().splitlines()
            if line.startswith("LOAD ") and line[5:].strip() != "dll stuff"}


def compiled_files(build):
    """The headers and sources of every object the build compiled."""
    files = set()
    for depfile in list(build.rglob("*.o.d")) + list(build.rglob("*.obj.d")):
        text = depfile.read_text().replace("\\\n", " ")
        for name in text.split(":", 1)[1].split():
            files.add(Path(name).resolve())
    return files


def configured_files(build):
    """The files of the tree the configuration read (the system's are its
    CMake modules and packages' configuration files)."""
    text = (build / "CMakeFiles" / "Makefile.cmake").read_text()
    return {Path(name).resolve() for name in re.findall(r'"([^"]+)"', text)
            if Path(name).resolve().is_relative_to(ROOT)}


def source_packages(paths):
    """Each path's Debian source package; raises on a path no package owns.
    A merged /usr's file may be known by its path outside /usr."""
    def aliases(path):
        text = str(path)
        return [text] + ([text[4:]] if text.startswith("/usr/") else [])

    queried = sorted({alias for path in paths for alias in aliases(path)})
    owners = {}
    for start in range(0, len(queried), 500):
        found = run(["dpkg-query", "-S", *queried[start:start + 500]]).stdout
        for line in found.splitlines():
            packages, path = line.split(": ", 1)
            owners[path] = packages.split(", ")[0]
    unowned = [str(path) for path in paths if not any(a in owners for a in aliases(path))]
    if unowned:
        raise AssertionError("from no Debian package and not from the tree:\n" +
                             "\n".join(sorted(unowned)))
    binary = {path: next(owners[a] for a in aliases(path) if a in owners) for path in paths}
    names = sorted(set(binary.values()))
    shown = run(["dpkg-query", "-W", "-f=${binary:Package} ${source:Package}\n", *names],
                check=True).stdout
    source = {}
    for line in shown.splitlines():
        package, origin = line.split()
        source[package] = source[package.split(":")[0]] = origin
    return {path: source[package] for path, package in binary.items()}


def components(config):
    """The third-party components in the programs of one configuration:
    vendored folders and Debian source packages."""
    build = RELEASE / config
    found = set()
    static, dynamic = set(), set()
    for program in PROGRAMS[config]:
        for path in link_inputs(build, program):
            if str(path).startswith(("/tmp/", str(build))):
                continue  # our own objects and the link-time optimiser's
            (dynamic if ".so" in path.name else static).add(path)
    system = set()
    for path in static | compiled_files(build) | configured_files(build):
        if path.is_relative_to(ROOT):
            vendored = VENDOR.match(str(path.relative_to(ROOT)))
            if vendored:
                found.add(vendored.group(1))
        else:
            system.add(path)
    origins = source_packages(system | dynamic)
    linked_dynamically = {origins[path] for path in dynamic}
    found |= {origins[path] for path in system} - linked_dynamically - NO_CODE
    return found


def listed(notices):
    """The components whose notices a text holds: the first part of each of
    its Files patterns."""
    return {re.sub(r"/[^/]*$", "", pattern) if "/vendor/" in pattern else pattern.split("/")[0]
            for line in re.findall(r"(?m)^Files: (.*)$", notices) for pattern in line.split()}


def shipped_copyright():
    with tempfile.TemporaryDirectory() as folder:
        data = Path(folder) / "data.tar"
        with open(data, "wb") as out:
            subprocess.run(["dpkg-deb", "--fsys-tarfile", str(package_file())], stdout=out,
                           check=True)
        with tarfile.open(data) as tar:
            return tar.extractfile("./usr/share/doc/tessivane/copyright").read().decode()


def shipped_licences():
    with zipfile.ZipFile(zip_file()) as archive:
        return archive.read(zip_file().stem + "/LICENSES.txt").decode()


class LicenceNoticesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.found = {config: components(config) for config in PROGRAMS}
        for config, names in cls.found.items():
            print(f"\nin the {config} programs: {', '.join(sorted(names))}")

    def test_every_component_has_its_notice_in_the_copyright_file_and_the_zip(self):
        everything = set().union(*self.found.values())
        for name, text in (("copyright", shipped_copyright()), ("LICENSES.txt",
                                                                shipped_licences())):
            with self.subTest(name):
                self.assertEqual(everything - listed(text), set())

    def test_the_known_components_are_found(self):
        """The derivation itself: what the programs are known to contain."""
        self.assertLessEqual({"cli11", "report/vendor/uplot"}, self.found["native"])
        self.assertLessEqual({"cli11", "report/vendor/uplot", "mingw-w64", "gcc-mingw-w64"},
                             self.found["win32"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
