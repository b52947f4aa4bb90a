"""Runs Debian's chromium headless on a page, bounded in time: its DOM after
the page's scripts ran, or a screenshot."""
import os
import tempfile

from tests.support.processes import run_bounded


def _run(url, options, timeout):
    with tempfile.TemporaryDirectory(prefix="report-chromium-") as home:
        command = ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--hide-scrollbars",
                   "--no-first-run", "--user-data-dir=" + os.path.join(home, "profile")] + options + [url]
        code, out, _ = run_bounded(command, timeout, env=dict(os.environ, HOME=home))
        if code != 0:
            raise RuntimeError("chromium exited with %d" % code)
        return out


def dump_dom(path, timeout=90, width=1000):
    # The virtual time lets the page's timers run before the dump.
    return _run("file://" + os.path.abspath(path),
                ["--dump-dom", "--virtual-time-budget=5000", "--window-size=%d,2000" % width], timeout)


def screenshot(path, png, width=1000, height=3200, timeout=90):
    _run("file://" + os.path.abspath(path),
         ["--screenshot=" + os.path.abspath(png), "--window-size=%d,%d" % (width, height)], timeout)
