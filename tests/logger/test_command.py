"""The command line: help, version, the port list, bad arguments; and the
manual pages of the three commands, which describe the options each
command's --help lists."""

import os
import re
import unittest

from tests.support.logger_harness import run_command
from tests.support.processes import run_bounded
from tests.support.programs import DEVSIM, LOGGER, REPORT, ROOT

# An option as --help lists it: at the start of an indented line, the short
# form (if any), a comma and the long form ("  -p,--port PATH ...").
HELP_ITEM = re.compile(r"^ +((?:-\w,)?--[a-z][a-z-]*)", re.MULTILINE)
LONG_OPTION = re.compile(r"--[a-z][a-z-]*")
# An option as the page's OPTIONS section tags it, at the section's indent.
MANUAL_ITEM = re.compile(r"^ {7}((?:-\w, )?--[a-z][a-z-]*)", re.MULTILINE)


def help_options(program):
    """The options the program's --help names, listed or in its text, as
    "-p, --port" where it gives a short form, else as "--list"."""
    status, out, error = run_bounded([program, "--help"], 10)
    assert (status, error) == (0, ""), (status, out, error)
    items = {LONG_OPTION.search(item).group(): item.replace(",", ", ")
             for item in HELP_ITEM.findall(out)}
    return {items.get(name, name) for name in LONG_OPTION.findall(out)}


class CommandLineTest(unittest.TestCase):
    def test_help_and_h_show_the_options_and_end_with_zero(self):
        helped = [run_command([flag]) for flag in ("--help", "-h")]
        self.assertEqual(helped[0], helped[1])
        status, out, error = helped[0]
        self.assertEqual((status, error), (0, ""))
        self.assertIn("Options:", out)
        # The packaged civetweb has no IPv6: no example offers it.
        self.assertNotIn("[::1]", out)

    def test_version(self):
        status, out, error = run_command(["--version"])
        self.assertEqual((status, error), (0, ""))
        self.assertRegex(out, r"^tessivane-log \d+\.\d+\.\d+\n$")

    def test_bad_arguments_give_two_and_one_line(self):
        for args in (["--bogus"], ["stray"], ["--port"], ["--quiet=maybe"], ["--port", ""]):
            status, out, error = run_command(args)
            self.assertEqual(status, 2, args)
            self.assertEqual(out, "", args)
            self.assertRegex(error, r"^tessivane-log: [^\n]+\n$", args)

    def test_list_shows_each_port_with_its_details_indented(self):
        status, out, error = run_command(["--list"])
        self.assertEqual((status, error), (0, ""))
        print("\n" + out)
        for line in out.splitlines():
            self.assertRegex(line, r"^(/dev/\S+  .+|    (/dev/serial/\S+|usb [0-9a-f]{4}:.*))$")


    def test_list_says_when_there_is_no_port_and_why_it_cannot_look(self):
        if os.geteuid() != 0:
            self.skipTest("needs root, to put another /sys in a mount namespace")
        # A /sys of the test's own: with no terminals in it, then unreadable.
        mounted = 'mount -t tmpfs -o mode={} none /sys && {} && exec "$0" "$@"'
        for mode, make, as_nobody, expected in (
                ("755", "mkdir -p /sys/class/tty", [], (0, "no serial ports found\n", "")),
                ("000", "true", ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"],
                 (1, "", "tessivane-log: cannot list the serial ports: Permission denied\n"))):
            command = ["unshare", "--mount", "--propagation", "private", "--", "sh", "-c",
                       mounted.format(mode, make), *as_nobody, LOGGER, "--list"]
            result = run_bounded(command, 10)
            if "unshare:" in result[2]:
                self.skipTest(f"no mount namespace here: {result[2].strip()}")
            self.assertEqual(result, expected)


class ManualPageTest(unittest.TestCase):
    # Each command and the sections its page (docs/COMMAND.1) must have.
    PAGES = [(LOGGER, ("SYNOPSIS", "OPTIONS", "FILES", "METRICS", "MQTT", "SIGNALS",
                       "EXIT STATUS")),
             (REPORT, ("SYNOPSIS", "OPTIONS", "EXIT STATUS")),
             (DEVSIM, ("SYNOPSIS", "OPTIONS", "SIGNALS", "EXIT STATUS"))]

    def test_renders_without_warnings_and_tags_every_option_help_names(self):
        for program, sections in self.PAGES:
            page = os.path.basename(program)
            with self.subTest(page):
                status, out, error = run_bounded(
                    ["man", "--warnings", "-l", os.path.join(ROOT, "docs", f"{page}.1")], 30,
                    env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", MANPAGER="cat",
                             PAGER="cat"))
                self.assertEqual((status, error), (0, ""))
                text = re.sub(r".\x08", "", out).replace("\u2010", "-")
                for section in sections:
                    self.assertRegex(text, f"(?m)^{section}$")
                options_section = re.search(r"(?ms)^OPTIONS$(.*?)^\S", text).group(1)
                listed = help_options(program)
                self.assertNotEqual(listed, set(), "no option found in --help")
                self.assertEqual(sorted(listed - set(MANUAL_ITEM.findall(options_section))),
                                 [], "named by --help, not tagged in the page's OPTIONS")


if __name__ == "__main__":
    unittest.main()
