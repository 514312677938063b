#!/usr/bin/env python3
"""Sorts LeakSanitizer reports of the real-engine tests into the engine's and GTK's own leaks and
everything else, and fails on anything else.

LeakSanitizer's own suppressions match a library anywhere on the stack, so a leak in one of our
signal handlers (called from inside the engine) would be hidden by suppressing the engine. Here a
leak belongs to whoever made the allocation: the innermost frame that is not an allocator or a
general-purpose library (GLib, libc, ...). Only leaks owned by a library listed in the owners file
are accepted.

Usage: attribute_leaks.py OWNERS_FILE REPORT... ; exit status 1 when a leak is not the engine's.
"""

import re
import sys
from dataclasses import dataclass

FRAME = re.compile(r"^\s*#\d+ 0x[0-9a-f]+\s+(?:in (?P<function>.+?) )?\(?(?P<place>/[^\s)+:]+)")
RECORD = re.compile(r"^(Direct|Indirect) leak of (\d+) byte", re.MULTILINE)

# Libraries that allocate for whoever calls them: the owner is further up the stack.
PASS_THROUGH = re.compile(
    r"libsanitizer|libasan|libubsan|liblsan|/libc\.so|/libstdc\+\+|/libgcc_s|/ld-linux"
    r"|libglib-2\.0|libgobject-2\.0|libgio-2\.0|libgmodule-2\.0|libsoup-3\.0|libffi")


@dataclass
class Leak:
    text: str
    size: int
    owner: str  # a library from the owners file, or the first frame that is not one


def read_owners(path):
    with open(path, encoding="utf-8") as owners:
        lines = (line.split("#", 1)[0].strip() for line in owners)
        return [line for line in lines if line]


def owner_of(record, owners):
    for line in record.splitlines()[1:]:
        frame = FRAME.match(line)
        if not frame:
            continue
        place = frame["place"]
        if PASS_THROUGH.search(place):
            continue
        for library in owners:
            if library in place:
                return library
        return f"{frame['function'] or '?'} ({place})"
    return "no owner on the stack"


def leaks_in(report, owners):
    starts = [match.start() for match in RECORD.finditer(report)] + [len(report)]
    for start, end in zip(starts, starts[1:]):
        record = report[start:end].split("\n\n", 1)[0]
        yield Leak(record, int(RECORD.match(record)[2]), owner_of(record, owners))


def main(argv):
    owners = read_owners(argv[1])
    accepted, foreign = {}, []
    for path in argv[2:]:
        with open(path, encoding="utf-8", errors="replace") as report:
            for leak in leaks_in(report.read(), owners):
                if leak.owner in owners:
                    accepted[leak.owner] = accepted.get(leak.owner, 0) + leak.size
                else:
                    foreign.append(leak)
    for library, size in sorted(accepted.items(), key=lambda item: -item[1]):
        print(f"engine/GTK: {size:8d} bytes  {library}")
    for leak in foreign:
        print(f"\nNOT THE ENGINE'S: owned by {leak.owner}\n{leak.text}")
    print(f"{len(foreign)} leak(s) outside the engine and GTK in {len(argv) - 2} report(s)")
    return 1 if foreign else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
