#!/usr/bin/env python3
"""Prints a Windows program's FileVersion and ProductVersion strings from its version resource,
one per line.

    exe-version.py FILE.exe
"""
import sys


def string_value(data, key):
    """The value that follows KEY in the resource's string table (UTF-16, 32-bit aligned)."""
    start = data.find((key + "\0").encode("utf-16-le"))
    if start < 0:
        return ""
    pos = start + 2 * (len(key) + 1)
    while data[pos:pos + 2] == b"\0\0":
        pos += 2
    end = pos
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[pos:end].decode("utf-16-le")


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    print(string_value(data, "FileVersion"))
    print(string_value(data, "ProductVersion"))
