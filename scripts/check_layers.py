#!/usr/bin/env python3
"""Checks that the C++ includes point down the layers.

A folder's files may include their own folder and the folders of lower
layers; never a folder of their own layer or of a higher one, nor anything
of the tree outside the layers (tests/, say). Quoted includes only; one that
names no file of the tree (a system or generated header) is not checked.
Exits 1 on an include that points the wrong way.
"""

import os
import re
import subprocess
import sys

# Each folder's layers, lowest first; the folders of one layer are siblings
# and include none of each other. A folder in no layer of its parent's row is
# not checked inside it; files directly in a folder with a row are its top.
LAYERS = {
    "": [["formats"], ["acquisition"], ["logger", "monitor", "report", "tools"]],
    "report": [["files"], ["logs", "readings"], ["page"], ["run"]],
}

SOURCES = ("*.c", "*.cpp", "*.h", "*.rc", "*.cpp.in")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def tree_files(root):
    listed = subprocess.run(["git", "-C", root, "ls-files", "--", *SOURCES],
                            check=True, capture_output=True, text=True).stdout
    return [path for path in listed.split() if "/vendor/" not in path]


def resolve(root, source, target):
    """The tree path an include names, or None for a system or generated one."""
    beside = os.path.normpath(os.path.join(os.path.dirname(source), target))
    for path in (beside, os.path.normpath(target)):
        if os.path.isfile(os.path.join(root, path)):
            return path
    return None


def folder_in(scope, path):
    """The folder of scope that holds path: '' for a file directly in scope,
    None when path is outside scope."""
    prefix = scope + "/" if scope else ""
    if not path.startswith(prefix):
        return None
    rest = path[len(prefix):].split("/")
    return rest[0] if len(rest) > 1 else ""


def layer_of(scope, folder):
    for index, folders in enumerate(LAYERS[scope]):
        if folder in folders:
            return index
    return None


def wrong_way(scope, source, target):
    """Why the include from source to target breaks scope's row, or None."""
    source_folder = folder_in(scope, source)
    source_layer = layer_of(scope, source_folder)
    if source_layer is None:
        return None  # the scope's top, or a folder the row leaves out
    target_folder = folder_in(scope, target)
    if target_folder is None:
        # Out of the scope: the parent's row judges it.
        return None
    if target_folder == source_folder:
        return None
    target_layer = layer_of(scope, target_folder)
    if target_layer is None:
        return f"{target_folder or '(top)'}/ is in no layer below {source_folder}/"
    if target_layer >= source_layer:
        return f"{target_folder}/ is not below {source_folder}/"
    return None


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    findings = {scope: [] for scope in LAYERS}
    for source in tree_files(root):
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as text:
            includes = INCLUDE.findall(text.read())
        for include in includes:
            target = resolve(root, source, include)
            if target is None:
                continue
            for scope in LAYERS:
                if folder_in(scope, source) is None:
                    continue
                why = wrong_way(scope, source, target)
                if why:
                    findings[scope].append(f"{source}: includes {target}: {why}")

    failed = False
    for scope, rows in LAYERS.items():
        order = " <- ".join("/".join(folders) for folders in rows)
        name = scope + "/" if scope else "the tree"
        print(f"layers of {name} ({order}): {'FAILED' if findings[scope] else 'ok'}")
        for finding in findings[scope]:
            print(f"  {finding}")
        failed |= bool(findings[scope])
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
