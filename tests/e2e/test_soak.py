"""A shorter soak than soak.py's million records, with the same
checks: the log holds, line for line, the channels the rise model predicts
from the stream, and the memory stays flat after warm-up."""

import unittest

from tests.e2e import soak
from tests.support import programs

RECORDS = 50_000


class SoakTest(unittest.TestCase):
    def test_log_follows_the_rise_rules_and_memory_stays_flat(self):
        result = soak.run(programs.MONITOR_EXE, programs.UIDRIVER_EXE, RECORDS)
        print("\n" + soak.report(result))
        self.assertEqual(soak.problems(result), [])


if __name__ == "__main__":
    unittest.main()
