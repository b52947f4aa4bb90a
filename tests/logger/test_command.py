"""The command line: help, version, the port list, bad arguments, and the
manual page that describes the same options."""

import os
import re
import subprocess
import unittest

from logger_harness import LOGGER, MANUAL, run_command

OPTIONS = ["--port", "--log", "--readings", "--no-log", "--quiet", "--list", "--help",
           "--version", "--mqtt", "--mqtt-topic", "--mqtt-auth", "--mqtt-ca", "--mqtt-discovery",
           "--mqtt-queue"]


class CommandLineTest(unittest.TestCase):
    def test_help_names_every_option_and_ends_with_zero(self):
        for flag in ("--help", "-h"):
            status, out, error = run_command([flag])
            self.assertEqual((status, error), (0, ""))
            for option in OPTIONS:
                self.assertIn(option, out)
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
            result = subprocess.run(command, capture_output=True, timeout=10,
                                    stdin=subprocess.DEVNULL)
            if b"unshare:" in result.stderr:
                self.skipTest(f"no mount namespace here: {result.stderr.decode().strip()}")
            self.assertEqual((result.returncode, result.stdout.decode(),
                              result.stderr.decode()), expected)


class ManualPageTest(unittest.TestCase):
    def test_renders_without_warnings_and_covers_every_option(self):
        result = subprocess.run(["man", "--warnings", "-l", MANUAL], capture_output=True,
                                timeout=30, env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8",
                                                     MANPAGER="cat", PAGER="cat"))
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stderr.decode(), "")
        text = re.sub(r".\x08", "", result.stdout.decode())
        for option in OPTIONS:
            self.assertIn(option, text.replace("‐", "-"))
        for section in ("SYNOPSIS", "OPTIONS", "FILES", "SIGNALS", "EXIT STATUS"):
            self.assertIn(section, text)


if __name__ == "__main__":
    unittest.main()
