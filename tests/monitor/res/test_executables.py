"""What the shipped Windows executables carry beside their code: the
monitor's resources as they always were, the manifest of both,
tessivane-report's version record, and no link time in either header."""

import os
import re
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from tests.support import programs
from tests.support.exe_resources import (digest_without_manifest, is_manifest, pe_time_stamp,
                                         resource_blocks)

MONITOR = programs.MONITOR_EXE
REPORT = programs.REPORT_EXE
VERSION = os.environ["TESSIVANE_VERSION"]
# The monitor's templates, strings, icon and version record as released
# before it had a manifest: a change to them is deliberate and renews this.
KNOWN_DIGEST = Path(__file__).with_name("monitor_resources.sha256").read_text().strip()

ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
WINDOWS_VISTA = "{e2011457-1546-43c5-a5fe-008deee3d3f0}"


def manifest_text(exe):
    """The manifest's XML, from windres's quoted lines of it."""
    blocks = [block for block in resource_blocks(exe) if is_manifest(block)]
    if len(blocks) != 1:
        raise AssertionError(f"{exe} has {len(blocks)} manifests")
    lines = re.findall(r'^\s*"(.*)"\s*$', blocks[0], re.MULTILINE)
    return "".join(line.replace('""', '"').replace("\\n", "\n") for line in lines)


class MonitorResourcesTest(unittest.TestCase):
    def test_everything_but_the_manifest_is_as_released(self):
        self.assertEqual(digest_without_manifest(MONITOR), KNOWN_DIGEST)

    def test_manifest_runs_it_as_invoker_on_the_systems_it_names(self):
        """Without one, Windows virtualises a 32-bit program's writes (the
        report's page too) into the VirtualStore."""
        for exe in (MONITOR, REPORT):
            with self.subTest(exe):
                root = ElementTree.fromstring(manifest_text(exe))
                levels = [element.get("level")
                          for element in root.iter(ASM_V3 + "requestedExecutionLevel")]
                self.assertEqual(levels, ["asInvoker"])
                systems = [element.get("Id")
                           for element in root.iter(COMPATIBILITY + "supportedOS")]
                self.assertIn(WINDOWS_VISTA, systems)
                self.assertIn(WINDOWS_10, systems)

    def test_manifest_keeps_the_old_controls_and_no_dpi_setting(self):
        text = manifest_text(MONITOR)
        root = ElementTree.fromstring(text)
        self.assertEqual(list(root.iter(ASM_V1 + "dependency")), [])
        self.assertNotIn("Common-Controls", text)
        self.assertNotRegex(text, "(?i)dpiAware")


class ReportVersionTest(unittest.TestCase):
    def test_version_record_holds_the_project_version(self):
        blocks = [block for block in resource_blocks(REPORT) if "VERSIONINFO" in block]
        self.assertEqual(len(blocks), 1)
        numbers = ", ".join(VERSION.split(".") + ["0"])
        self.assertIn(f"FILEVERSION {numbers}\n", blocks[0])
        self.assertIn(f'VALUE "FileVersion", "{VERSION}"', blocks[0])
        self.assertIn('VALUE "OriginalFilename", "tessivane-report.exe"', blocks[0])


class TimeStampTest(unittest.TestCase):
    def test_no_link_time_in_the_headers(self):
        for exe in (MONITOR, REPORT):
            self.assertEqual(pe_time_stamp(exe), 0, exe)


if __name__ == "__main__":
    unittest.main()
