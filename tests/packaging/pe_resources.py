#!/usr/bin/env python3
"""pe_resources.py PROGRAM.exe: what a Windows program's resources hold, one fact a line:
"version M.m[.p]" from the fixed file information of its version resource, "icon yes" when
it carries an icon group with its icons, and "manifest dpiAware supportedOS" when its
manifest declares both. Reads the PE headers, the section table and the three-level resource
directory (type, name, language)."""
import struct
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def main():
    data = open(sys.argv[1], "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        sys.exit("not a PE file")
    sections, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    resource_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    table = optional + optional_size

    def offset(rva):
        for i in range(sections):
            _size, address, raw_size, raw = struct.unpack_from("<4I", data, table + 40 * i + 8)
            if address <= rva < address + max(raw_size, _size):
                return raw + rva - address
        sys.exit("address %#x in no section" % rva)

    base = offset(resource_rva)

    def entries(at):
        named, ids = struct.unpack_from("<HH", data, at + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", data, at + 16 + 8 * i)
            yield name, target

    found = {}
    for kind, sub in entries(base):
        for _name, sub2 in entries(base + (sub & 0x7FFFFFFF)):
            for _language, leaf in entries(base + (sub2 & 0x7FFFFFFF)):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                found.setdefault(kind, []).append(data[offset(rva):offset(rva) + size])

    for blob in found.get(RT_VERSION, []):
        at = blob.find(struct.pack("<I", 0xFEEF04BD))
        if at >= 0:
            ms, ls = struct.unpack_from("<II", blob, at + 8)
            parts = [ms >> 16, ms & 0xFFFF, ls >> 16]
            if parts[2] == 0:
                parts.pop()
            print("version " + ".".join(map(str, parts)))
    if found.get(RT_GROUP_ICON) and found.get(RT_ICON):
        print("icon yes")
    for blob in found.get(RT_MANIFEST, []):
        text = blob.decode("utf-8", "replace")
        if "dpiAware" in text and "supportedOS" in text:
            print("manifest dpiAware supportedOS")


main()
