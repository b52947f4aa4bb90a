"""The release scripts/release.sh built, as the release tests find it, and
how they run the commands that look into it."""

import shutil
import subprocess
from pathlib import Path

from tests.support.processes import run_bounded
from tests.support.programs import ROOT as ROOT_PATH

ROOT = Path(ROOT_PATH)
RELEASE = ROOT / "build" / "release"


def run(args, timeout=60, check=False, **options):
    """Runs a command to its end (tests.support.processes.run_bounded) and
    returns it as subprocess.run does; check: fail on a status other than 0."""
    status, out, err = run_bounded(args, timeout, **options)
    result = subprocess.CompletedProcess(args, status, out, err)
    if check:
        result.check_returncode()
    return result


def package_file():
    (deb,) = RELEASE.glob("tessivane_*.deb")
    return deb


def package_version():
    return run(["dpkg-deb", "-f", str(package_file()), "Version"]).stdout.strip()


def zip_file():
    (found,) = RELEASE.glob("Tessivane-*-win32.zip")
    return found


def copy_sources(target):
    """The tracked and new files of this tree, as a clean checkout has them."""
    listed = run(["git", "-C", str(ROOT), "ls-files", "-z", "--cached", "--others",
                  "--exclude-standard"], check=True).stdout
    for name in filter(None, listed.split("\0")):
        source = ROOT / name
        if source.is_file():
            (target / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(source, target / name)
