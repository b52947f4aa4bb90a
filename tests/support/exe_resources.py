"""The resources of a Windows executable as windres (binutils) writes them
out in resource-script form: one block per resource, with its type, name,
language and every byte of its data."""

import hashlib
import re
import struct
from pathlib import Path

from tests.support.processes import run_bounded

WINDRES = "i686-w64-mingw32-windres"


def resource_blocks(exe):
    """The resource-script text of each resource of exe, in file order."""
    script = run_bounded([WINDRES, "-i", str(exe), "-O", "rc"], 60, check=True)[1]
    return [block for block in re.split(r"(?m)^(?=/\* Type: )", script) if block.strip()]


def is_manifest(block):
    """windres names the manifest's type (RT_MANIFEST) by its number."""
    return block.startswith("/* Type: 24\n")


def digest_without_manifest(exe):
    """A SHA-256 over every resource but the manifest."""
    kept = (block.strip() for block in resource_blocks(exe) if not is_manifest(block))
    return hashlib.sha256("\n".join(kept).encode()).hexdigest()


def pe_time_stamp(exe):
    """The link time that the PE header holds (0: none)."""
    data = Path(exe).read_bytes()
    header = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[header:header + 4] == b"PE\0\0", exe
    return struct.unpack_from("<I", data, header + 8)[0]
