"""The event log's line as the tests read it: channel, local time and
date, CR LF; 22 bytes."""

import re

LOG_LINE = re.compile(rb"(\d\d) (\d\d):(\d\d):(\d\d) (\d\d)/(\d\d)/(\d\d)\r\n")
LINE_BYTES = 22


def holds_only_lines(log):
    """Whether the log is nothing but whole lines (empty counts)."""
    return len(LOG_LINE.findall(log)) * LINE_BYTES == len(log)
