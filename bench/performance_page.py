"""The generated blocks of docs/performance.md: each benchmark writes its
latest figures between its own two markers and leaves the rest of the page,
which says how to measure, as it is."""

import os

from tests.support.processes import run_bounded

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGE = os.path.join(ROOT, "docs", "performance.md")


def working_tree_commit():
    """The commit the figures belong to, and whether the tree held changes."""
    def git(*args):
        return run_bounded(["git", "-C", ROOT, *args], 30)[1].strip()
    dirty = git("status", "--porcelain", "--untracked-files=no")
    return git("rev-parse", "--short", "HEAD") + (" with uncommitted changes" if dirty else "")


def replace_block(begin, end, text, page=PAGE):
    """Puts text between the markers begin and end (kept) of the page."""
    with open(page) as file:
        content = file.read()
    start, stop = content.find(begin), content.find(end)
    if start < 0 or stop < start:
        raise SystemExit(f"{page} lacks the markers:\n{begin}\n{end}")
    with open(page, "w") as file:
        file.write(content[:start + len(begin)] + "\n\n" + text.strip("\n") + "\n\n" +
                   content[stop:])
