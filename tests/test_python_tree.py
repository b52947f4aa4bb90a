"""The tree's Python is one package tree imported from the repository's
root: loaded under two names, a module's classes are two (an except for
one misses the other), so every module must have only its full name."""

import ast
import pathlib
import unittest

ROOT = pathlib.Path(__file__).resolve().parent.parent
# The folders of the tree's Python; monitor/res/draw_icon.py stands alone.
PACKAGES = ("tests", "bench", "scripts")


def python_files():
    return sorted(path for top in PACKAGES for path in (ROOT / top).rglob("*.py")
                  if "build" not in path.relative_to(ROOT).parts)


def imports_of(path):
    """(line, level, module name) of each import of the file."""
    for node in ast.walk(ast.parse(path.read_text(), str(path))):
        if isinstance(node, ast.Import):
            yield from ((node.lineno, 0, alias.name) for alias in node.names)
        elif isinstance(node, ast.ImportFrom):
            yield node.lineno, node.level, node.module or ""


class PythonTreeTest(unittest.TestCase):
    def test_every_folder_is_a_package(self):
        for folder in sorted({path.parent for path in python_files()}):
            with self.subTest(folder.relative_to(ROOT).as_posix()):
                self.assertTrue((folder / "__init__.py").is_file())

    def test_the_tree_is_imported_from_its_root_only(self):
        # A top-level name that is a module or folder of the tree (harness,
        # logger_harness, ...) could only be found through a path of its own.
        inner = {path.stem for path in python_files()} | \
                {path.parent.name for path in python_files()}
        inner -= set(PACKAGES) | {"__init__"}
        for path in python_files():
            for line, level, module in imports_of(path):
                where = f"{path.relative_to(ROOT)}:{line}"
                self.assertEqual(level, 0, f"{where}: a relative import")
                self.assertFalse(module.split(".")[0] in inner,
                                 f"{where}: {module}, not from the root")

    def test_no_test_module_imports_another(self):
        for path in python_files():
            for line, _, module in imports_of(path):
                self.assertFalse(module.split(".")[-1].startswith("test_"),
                                 f"{path.relative_to(ROOT)}:{line} imports {module}")

    def test_no_module_changes_the_import_path(self):
        for path in python_files():
            for node in ast.walk(ast.parse(path.read_text(), str(path))):
                if isinstance(node, ast.Attribute) and node.attr == "path" and \
                        isinstance(node.value, ast.Name) and node.value.id == "sys":
                    self.fail(f"{path.relative_to(ROOT)}:{node.lineno} uses sys.path")


if __name__ == "__main__":
    unittest.main()
