"""EventLogFile on a tiny disk that fills, under Wine: the line that did not
fit leaves none of its bytes behind, and once space is freed a retry makes
the log usable again, appending after the last whole line. The disk is a
tmpfs mounted for the test (root only; skipped where mounting is refused)."""

import os
import shutil
import subprocess
import tempfile
import unittest

from tests.support import programs
from tests.support.processes import run_bounded
from tests.support.wine import PrefixTestCase


PROBE = programs.LOG_PROBE_EXE

PAGE = 4096
LINE = b"07 14:03:09 11/05/04\r\n"
ERROR_DISK_FULL = 112
# A page of filler leaves the log one page: 186 lines and 4 bytes of the next.
WHOLE_LINES = PAGE // len(LINE)


class FullDiskTest(PrefixTestCase):
    def mount_small_disk(self):
        folder = tempfile.mkdtemp(prefix="tessivane-full-disk-")
        self.addCleanup(shutil.rmtree, folder, True)
        status, _, error = run_bounded(["mount", "-t", "tmpfs", "-o", f"size={2 * PAGE}", "tmpfs",
                                        folder], 30)
        if status != 0:
            self.skipTest(f"cannot mount a small disk here: {error.strip()}")
        self.addCleanup(run_bounded, ["umount", "-l", folder], 30)
        return folder

    def test_a_line_that_does_not_fit_is_cut_off_and_a_retry_appends_after_freeing(self):
        disk = self.mount_small_disk()
        with open(os.path.join(disk, "filler"), "wb") as filler:
            filler.write(b"\0" * PAGE)
        self.prefix.restart()
        # The probe's output goes to a file off the small disk.
        with tempfile.TemporaryFile() as out:
            subprocess.run(["wine", PROBE, "filler"], cwd=disk, env=self.prefix.env, stdout=out,
                           stderr=subprocess.DEVNULL, timeout=60, check=True)
            out.seek(0)
            output = out.read().decode().splitlines()
        with open(os.path.join(disk, "Tessivane.log"), "rb") as log:
            contents = log.read()
        self.assertEqual(output, [f"refused after {WHOLE_LINES} lines: error {ERROR_DISK_FULL}",
                                  "deleted: yes", "retry: error 0", "appended: yes"])
        self.assertEqual(contents, LINE * (WHOLE_LINES + 1))


if __name__ == "__main__":
    unittest.main()
