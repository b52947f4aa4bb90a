"""The monitor as a commit of this repository builds it, to measure it
beside the working tree's: the commit's tree is exported (git archive) into
build/variants/<commit>/source and built there with its own CMake files,
once; later runs reuse the build."""

import glob
import os
import subprocess
import sys


def commit_of(root, revision):
    """The abbreviated hash of the commit a revision names; exits with a
    message when it names none."""
    result = subprocess.run(["git", "-C", root, "rev-parse", "--short=12", "--verify", "--quiet",
                             f"{revision}^{{commit}}"], capture_output=True, text=True, timeout=30)
    if result.returncode != 0:
        sys.exit(f"--commit {revision}: no such commit in {root}")
    return result.stdout.strip()


def build_monitor(root, build, commit):
    """Tessivane.exe as the commit builds it."""
    folder = os.path.join(build, "variants", commit)
    source, binaries = os.path.join(folder, "source"), os.path.join(folder, "build")
    exe = built_monitor(binaries)
    if exe:
        return exe
    os.makedirs(source, exist_ok=True)
    archive = subprocess.run(["git", "-C", root, "archive", commit], stdout=subprocess.PIPE,
                             check=True, timeout=120)
    subprocess.run(["tar", "-x", "-C", source], input=archive.stdout, check=True, timeout=120)
    subprocess.run(["cmake", "-S", source, "-B", binaries, "-DCMAKE_BUILD_TYPE=Release",
                    "-DCMAKE_TOOLCHAIN_FILE=" + os.path.join(source, "cmake", "mingw-i686.cmake")],
                   check=True, stdout=subprocess.DEVNULL, timeout=600)
    subprocess.run(["cmake", "--build", binaries, "-j", "6", "--target", "tessivane"],
                   check=True, stdout=subprocess.DEVNULL, timeout=1800)
    return built_monitor(binaries)


def built_monitor(binaries):
    """Where the build put Tessivane.exe (the folder differs between commits),
    or None before it is built."""
    found = glob.glob(os.path.join(binaries, "**", "Tessivane.exe"), recursive=True)
    return found[0] if found else None
