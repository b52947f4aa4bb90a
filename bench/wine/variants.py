"""A program as a commit of this repository builds it, to measure it beside
the working tree's: the commit's tree is exported (git archive) into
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
    return build_target(root, build, commit, "tessivane", "Tessivane.exe", "mingw-i686.cmake")


def build_logger(root, build, commit):
    """tessivane-log as the commit builds it, for this machine."""
    return build_target(root, build, commit, "tessivane-log", "tessivane-log")


def build_target(root, build, commit, target, product, toolchain=None):
    """The file named product that a target builds as the commit builds it
    (found wherever that commit's build puts it), with the toolchain file
    of its cmake/ folder or for this machine; one build folder for each
    commit and toolchain."""
    folder = os.path.join(build, "variants", commit)
    source = os.path.join(folder, "source")
    binaries = os.path.join(folder, "build" if toolchain else "build-native")
    built = built_product(binaries, product)
    if built:
        return built
    if not os.path.isdir(os.path.join(source, "cmake")):
        os.makedirs(source, exist_ok=True)
        archive = subprocess.run(["git", "-C", root, "archive", commit], stdout=subprocess.PIPE,
                                 check=True, timeout=120)
        subprocess.run(["tar", "-x", "-C", source], input=archive.stdout, check=True,
                       timeout=120)
    toolchain_option = (["-DCMAKE_TOOLCHAIN_FILE=" + os.path.join(source, "cmake", toolchain)]
                        if toolchain else [])
    subprocess.run(["cmake", "-S", source, "-B", binaries, "-DCMAKE_BUILD_TYPE=Release",
                    *toolchain_option], check=True, stdout=subprocess.DEVNULL, timeout=600)
    subprocess.run(["cmake", "--build", binaries, "-j", "6", "--target", target],
                   check=True, stdout=subprocess.DEVNULL, timeout=1800)
    return built_product(binaries, product)


def built_product(binaries, product):
    """Where the build put the file (the folder differs between commits), or
    None before it is built."""
    found = glob.glob(os.path.join(binaries, "**", product), recursive=True)
    return found[0] if found else None
