"""Fails when an include of the product points up the rooms, or sideways into another protocol."""
import fnmatch
import pathlib
import re
import sys

# From the ground up. A folder may include itself and the levels before its own.
LEVELS = [
    ["common/rtl"],
    ["common"],
    ["common/ui", "common/comm"],
    ["ActiveX/base"],
    ["ActiveX/exchange", "ActiveX/pinpad", "ActiveX/operators"],
    ["ActiveX/methods"],
    ["ActiveX/*Protocol"],
    ["ActiveX/devices"],
    ["ActiveX/host"],
]


def room(path):
    return "/".join(path.parent.parts[:2])


def level(folder):
    for index, patterns in enumerate(LEVELS):
        if any(fnmatch.fnmatchcase(folder, pattern) for pattern in patterns):
            return index
    return len(LEVELS)


def faults(source):
    if level(room(source)) == len(LEVELS):
        yield f"{source}: its folder is not among the rooms"
    for number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
        if include := re.match(r'\s*#\s*include\s+"(.+)"', line):
            target = room(pathlib.PurePosixPath(include[1]))
            if target != room(source) and level(target) >= level(room(source)):
                yield f"{source}:{number}: {include[1]} does not lie below {room(source)}"


sources = [path for top in ("common", "ActiveX") for path in pathlib.Path(top).rglob("*") if path.suffix in (".h", ".cpp")]
sys.exit("\n".join(fault for source in sorted(sources) for fault in faults(source)) or 0)
