#!/usr/bin/env python3
"""Writes the theme-file fixtures of the skin suites into the folder given.

Written from the format's description only (not by the program's code): a 24-byte header whose
dword at 12 is 24 and whose dword at 20 points at the first entry; 77-byte entries of name[64],
kind byte, data offset, data length and next-entry offset (0 closes the chain).
"""
import os
import struct
import sys


def bmp(w, h, colour):
    row = (w * 3 + 3) & ~3
    data = (bytes(colour[::-1]) * w + b"\0" * (row - w * 3)) * h
    return (struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54) +
            struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 0, 0, 0, 0) + data)


def theme(entries, header_length=24, loop_to=None, name_bytes=None):
    """entries: (name, kind, data bytes). The chain ends with a closing entry."""
    out = bytearray(b"\0" * 24)
    struct.pack_into("<I", out, 12, header_length)
    struct.pack_into("<I", out, 20, 24)
    entry_offsets = []
    # entries first, then their data
    n = len(entries) + 1
    data_at = 24 + 77 * n
    blobs = bytearray()
    for i, (name, kind, data) in enumerate(entries):
        entry_offsets.append(24 + 77 * i)
        raw = name if isinstance(name, bytes) else name.encode("cp1254")
        nxt = 24 + 77 * (i + 1)
        if loop_to is not None and i == len(entries) - 1:
            nxt = 24 + 77 * loop_to
        out += raw[:64].ljust(64, b"\0") + struct.pack("<BIII", kind, data_at + len(blobs),
                                                       len(data), nxt)
        blobs += data
    out += b"closing".ljust(64, b"\0") + struct.pack("<BIII", 1, 0, 4, 0)
    return bytes(out + blobs)


def i32(v):
    return struct.pack("<i", v)


FIXTURES = {
    # only the closing entry
    "empty.theme": theme([]),
    "values.theme": theme([
        ("ButtonImage", 0, bmp(6, 4, (10, 200, 30))),
        ("ButtonTransparentBool", 2, b"\x01"),
        ("ControlBorderColor", 1, i32(0x123456)),
        ("FormMinWidthInt", 1, i32(-7)),
        ("Comment", 3, b"plain text"),
        ("Odd", 9, b"????"),
    ]),
    "names.theme": theme([
        ("N" * 64, 1, i32(64)),
        ("controlbordercolor", 1, i32(1)),
        ("CONTROLBORDERCOLOR", 1, i32(2)),
        ("ButtonTransparentBool", 2, b"\x00"),
        ("buttontransparentbool", 2, b"\x01"),
    ]),
    "beside.theme": theme([("FormMinWidthInt", 1, i32(321))]),
    "form.theme": theme([
        ("FormBackgroundColor", 1, i32(0x00DDEEFF)),
        ("FormBorderColor", 1, i32(0x000000FF)),
        ("FormBorderWidthInt", 1, i32(4)),
        ("FormMinWidthInt", 1, i32(200)),
        ("TitleBarButtonLeftOffsetInt", 1, i32(9)),
    ]),
    # malformed files
    "header32.theme": theme([("FormMinWidthInt", 1, i32(1))], header_length=32),
    "intlength.theme": theme([("FormMinWidthInt", 1, i32(1) + b"\0")]),
    "boollength.theme": theme([("ButtonTransparentBool", 2, b"\x01\x01")]),
    "loop.theme": theme([("A", 1, i32(1)), ("B", 1, i32(2))], loop_to=0),
    "short.theme": theme([("FormMinWidthInt", 1, i32(1))])[:-20],
}


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, data in FIXTURES.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    huge = bytearray(FIXTURES["values.theme"])
    struct.pack_into("<I", huge, 24 + 69, 0x7FFFFFF0)  # the image's length
    with open(os.path.join(folder, "hugelength.theme"), "wb") as f:
        f.write(huge)


if __name__ == "__main__":
    main()
