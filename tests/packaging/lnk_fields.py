#!/usr/bin/env python3
"""lnk_fields.py FILE.lnk: prints a Windows shortcut's target path and working folder, read
from the shell-link format: the header's flags, the target's ID list (skipped), the link
info with the local base path and its suffix, then the counted strings of which the working
folder is the third (name, relative path, working folder, arguments, icon)."""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR = 1, 2, 4, 8, 16
HAS_ARGUMENTS, HAS_ICON_LOCATION, IS_UNICODE = 32, 64, 128


def c_string(data, at):
    end = data.index(b"\0", at)
    return data[at:end].decode("latin-1")


def main():
    data = open(sys.argv[1], "rb").read()
    if struct.unpack_from("<I", data, 0)[0] != 0x4C:
        sys.exit("not a shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = ""
    if flags & HAS_LINK_INFO:
        size, header, info_flags, _volume, base, _network, suffix = struct.unpack_from("<7I", data, at)
        if info_flags & 1:  # a local volume with a base path
            target = c_string(data, at + base) + c_string(data, at + suffix)
        at += size
    strings = {}
    for flag in (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION):
        if flags & flag:
            count = struct.unpack_from("<H", data, at)[0]
            width = 2 if flags & IS_UNICODE else 1
            raw = data[at + 2:at + 2 + count * width]
            strings[flag] = raw.decode("utf-16-le" if width == 2 else "latin-1")
            at += 2 + count * width
    workdir = strings.get(HAS_WORKING_DIR, "")
    if not target or not workdir:
        sys.exit("the shortcut names no target path or no working folder")
    # One line, the two separated by a tab: both may hold spaces.
    print(target + "\t" + workdir)


main()
