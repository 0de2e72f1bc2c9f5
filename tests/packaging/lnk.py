#!/usr/bin/env python3
"""Prints a Windows shortcut's target and arguments, one per line (the .lnk format, MS-SHLLINK).

    lnk.py FILE.lnk
"""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, IS_UNICODE = 0x1, 0x2, 0x80
# The optional strings after the link info, in the order the format stores them.
STRINGS = [(0x4, "name"), (0x8, "relative path"), (0x10, "working folder"),
           (0x20, "arguments"), (0x40, "icon")]


def parse(data):
    if len(data) < 76 or struct.unpack_from("<I", data, 0)[0] != 76:
        raise ValueError("not a shortcut")
    flags = struct.unpack_from("<I", data, 20)[0]
    pos = 76
    if flags & HAS_ID_LIST:
        pos += 2 + struct.unpack_from("<H", data, pos)[0]
    target = ""
    if flags & HAS_LINK_INFO:
        info_size, header_size, info_flags = struct.unpack_from("<III", data, pos)
        base_offset = struct.unpack_from("<I", data, pos + 16)[0]
        if info_flags & 1 and header_size >= 0x24:
            start = end = pos + struct.unpack_from("<I", data, pos + 28)[0]
            while data[end:end + 2] != b"\0\0":
                end += 2
            target = data[start:end].decode("utf-16-le")
        elif info_flags & 1:
            end = data.index(b"\0", pos + base_offset)
            target = data[pos + base_offset:end].decode("latin-1")
        pos += info_size
    strings = {}
    for flag, key in STRINGS:
        if flags & flag:
            count = struct.unpack_from("<H", data, pos)[0]
            pos += 2
            size = count * 2 if flags & IS_UNICODE else count
            raw = data[pos:pos + size]
            strings[key] = raw.decode("utf-16-le" if flags & IS_UNICODE else "latin-1")
            pos += size
    return target, strings.get("arguments", "")


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as f:
        target, arguments = parse(f.read())
    print(target)
    print(arguments)
