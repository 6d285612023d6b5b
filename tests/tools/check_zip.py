#!/usr/bin/env python3
"""Checks a ZIP archive with Python's zipfile, an independent reader of what our ZIP writer makes.

Usage: check_zip.py ARCHIVE plain|zip64-end|zip64-all [NAME=SIZE:CRC32HEX ...]

Reads every entry and checks its CRC; checks that the end of the archive has no ZIP64 records
(plain) or has them (zip64-end), or has them and every local and central header carries a ZIP64
extra field (zip64-all); and, when entries are listed, that the archive holds exactly those in
that order.
Prints what is wrong and exits 1 on any difference.
"""
import struct
import sys
import zipfile

ZIP64_LOCATOR = 0x07064B50
ZIP64_EXTRA = 0x0001


def extra_ids(extra):
    ids, at = [], 0
    while at + 4 <= len(extra):
        header_id, size = struct.unpack_from("<HH", extra, at)
        ids.append(header_id)
        at += 4 + size
    return ids


def main(path, mode, expected):
    problems = []
    with open(path, "rb") as f:
        f.seek(-22 - 20, 2)
        has_locator = struct.unpack("<I", f.read(4))[0] == ZIP64_LOCATOR
    if mode.startswith("zip64") and not has_locator:
        problems.append("no ZIP64 end records")
    if mode == "plain" and has_locator:
        problems.append("unexpected ZIP64 end records")

    with zipfile.ZipFile(path) as archive:
        bad = archive.testzip()
        if bad is not None:
            problems.append("bad CRC in " + bad)
        infos = archive.infolist()
        if mode == "zip64-all":
            with open(path, "rb") as f:
                for info in infos:
                    if ZIP64_EXTRA not in extra_ids(info.extra):
                        problems.append("no ZIP64 extra in the central header of " + info.filename)
                    f.seek(info.header_offset)
                    local = f.read(30)
                    name_length, extra_length = struct.unpack_from("<HH", local, 26)
                    f.seek(name_length, 1)
                    if ZIP64_EXTRA not in extra_ids(f.read(extra_length)):
                        problems.append("no ZIP64 extra in the local header of " + info.filename)
        if expected:
            actual = ["%s=%d:%08x" % (i.filename, i.file_size, i.CRC) for i in infos]
            if actual != expected:
                problems.append("entries differ:\n  got      %s\n  expected %s" % (actual, expected))

    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
