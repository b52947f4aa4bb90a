"""The unittest classes of the Python test modules, for ctest.

  python3 -m tests.ctest_classes list [NAME=VALUE]... MODULE...
      prints MODULE.Class for each class with tests defined in MODULE (named
      from the repository's root, tests.logger.test_mqtt), one per line
  python3 -m tests.ctest_classes check BUILD...
      fails naming every class with tests in tests/**/test_*.py that no ctest
      entry of the given build folders runs

Both run from the repository's root, as the tests do.

The list is what tests/python_tests.cmake registers, one ctest entry per
class, so a class added to a module runs without an edit to a CMakeLists.
"""

import json
import os
import pathlib
import sys
import unittest

from tests.support.processes import run_bounded

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Test modules that ctest does not run, and who runs them instead.
NOT_BY_CTEST = {
    "tests/release/test_release.py": "scripts/test.sh, after scripts/release.sh",
    "tests/release/test_licences.py": "scripts/test.sh, after scripts/release.sh",
    "tests/release/test_service_lifecycle.py": "scripts/test.sh, after scripts/release.sh",
}


def classes_of(module_name):
    """The names of the classes with tests that the module itself defines
    (inherited test methods count; classes it imports do not)."""
    module = __import__(module_name, fromlist=["_"])
    suite = unittest.defaultTestLoader.loadTestsFromModule(module)
    names = []
    for class_suite in suite:
        for case in class_suite:
            if isinstance(case, unittest.TestCase) and \
                    type(case).__module__ == module.__name__ and \
                    type(case).__name__ not in names:
                names.append(type(case).__name__)
    return names


class _PlaceholderEnviron(type(os.environ)):
    """Names no one set read as placeholders: listing runs no test."""

    def __getitem__(self, key):
        try:
            return super().__getitem__(key)
        except KeyError:
            return f"unset-{key}"

    def get(self, key, default=None):
        try:
            return super().__getitem__(key)
        except KeyError:
            return default

    def __contains__(self, key):
        return self.get(key) is not None


def list_classes(arguments):
    # Modules read their ctest environment when imported; its values here
    # may be unexpanded generator expressions, which only name the programs.
    modules = [a for a in arguments if "=" not in a]
    os.environ.update(a.split("=", 1) for a in arguments if "=" in a)
    os.environ.__class__ = _PlaceholderEnviron
    for module_name in modules:
        names = classes_of(module_name)
        if not names:
            sys.exit(f"{module_name}: no test classes")
        for name in names:
            print(f"{module_name}.{name}")


def module_file(name, folder):
    """The file and the rest of a dotted unittest name (None: whole module)."""
    parts = name.split(".")
    for cut in range(len(parts), 0, -1):
        path = pathlib.Path(folder, *parts[:cut]).with_suffix(".py")
        if path.is_file():
            return path.resolve(), ".".join(parts[cut:]) or None
    return None, None


def runs_of(build):
    """(file, class or None) for each Python test module a ctest entry runs."""
    status, shown, problem = run_bounded(["ctest", "--test-dir", str(build),
                                          "--show-only=json-v1"], 120)
    if status != 0:
        sys.exit(f"ctest could not list the entries of {build}:\n{problem}")
    runs = set()
    for test in json.loads(shown)["tests"]:
        command = test.get("command", [])
        folder = next((p["value"] for p in test.get("properties", [])
                       if p["name"] == "WORKING_DIRECTORY"), str(ROOT))
        for index, argument in enumerate(command):
            if argument.endswith(".py") and pathlib.Path(argument).name.startswith("test_"):
                runs.add((pathlib.Path(folder, argument).resolve(), None))
            if argument == "unittest" and command[index - 1] == "-m":
                for name in command[index + 1:]:
                    if not name.startswith("-"):
                        path, rest = module_file(name, folder)
                        if path:
                            runs.add((path, rest.split(".")[0] if rest else None))
    return runs


def check(builds):
    runs = set().union(*(runs_of(build) for build in builds))
    missing = []
    for path in sorted(ROOT.glob("tests/**/test_*.py")):
        relative = path.relative_to(ROOT).as_posix()
        if relative in NOT_BY_CTEST:
            continue
        module = ".".join(path.relative_to(ROOT).with_suffix("").parts)
        status, listed, problem = run_bounded([sys.executable, "-m", "tests.ctest_classes", "list",
                                               module], 120, cwd=ROOT)
        if status != 0:
            sys.exit(f"listing the classes of {module} failed:\n{problem}")
        for line in listed.split():
            name = line.split(".")[-1]
            if (path, None) not in runs and (path, name) not in runs:
                missing.append(f"{relative}: {name}")
    for line in missing:
        print(f"not run by ctest: {line}")
    print(f"{len(missing)} test classes not run by ctest in {' '.join(map(str, builds))}")
    return 1 if missing else 0


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "list":
        list_classes(sys.argv[2:])
    elif len(sys.argv) > 2 and sys.argv[1] == "check":
        sys.exit(check(sys.argv[2:]))
    else:
        sys.exit(__doc__)
