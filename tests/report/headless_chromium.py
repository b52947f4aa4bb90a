"""Runs Debian's chromium headless on a page: its DOM after the page's scripts
ran, or a screenshot. Bounded in time; the browser's whole process group is
ended afterwards, also on a time-out."""
import os
import signal
import subprocess
import tempfile


def _run(url, options, timeout):
    with tempfile.TemporaryDirectory(prefix="report-chromium-") as home:
        command = ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                   "--no-first-run", "--user-data-dir=" + os.path.join(home, "profile")] + options + [url]
        env = dict(os.environ, HOME=home)
        browser = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                   stdin=subprocess.DEVNULL, env=env, start_new_session=True)
        try:
            out, _ = browser.communicate(timeout=timeout)
        finally:
            try:
                os.killpg(browser.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            browser.wait()
        if browser.returncode != 0:
            raise RuntimeError("chromium exited with %d" % browser.returncode)
        return out.decode("utf-8", "replace")


def dump_dom(path, timeout=90):
    return _run("file://" + os.path.abspath(path), ["--dump-dom"], timeout)


def screenshot(path, png, width=1000, height=3200, timeout=90):
    _run("file://" + os.path.abspath(path),
         ["--screenshot=" + os.path.abspath(png), "--window-size=%d,%d" % (width, height)], timeout)
