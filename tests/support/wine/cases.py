"""The base class of tests that share one Wine prefix."""

import unittest

from tests.support.wine.display import VirtualDisplay
from tests.support.wine.prefix import WinePrefix


class PrefixTestCase(unittest.TestCase):
    """The tests of a class share one Wine prefix (cls.prefix), made for the
    class on the test command's display or a private one (cls.display)."""

    @classmethod
    def setUpClass(cls):
        # Class cleanups all run, also when one of them raises, so a prefix
        # that fails to stop does not leave the display running.
        cls.display = cls.enterClassContext(VirtualDisplay())
        cls.prefix = cls.enterClassContext(WinePrefix(display=cls.display.name))
