#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_sky_record: whole records (a fresh sky, one
moving with a comet, a frozen one) as a file holds them, the same sealed by the
target, overlays of one field, and damaged files. The first byte of each seed
chooses how the target writes the rest (0 as it is, 1 sealed, 2 over a fresh
record from the offset 8 times the next byte)."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
MAGIC, VERSION, SIZE = 0x31304B53564F4B00, 2, 344


def settings(seed=1, errors=31):
    return struct.pack("<II15d", seed, errors, 2.0, 240.0, 5.0, 5.0, 2.0, 10.0, 0.93, 7.5205, 1.0, 1.4,
                       5000.0, 0.02, 10.0, 100.0, 10000.0)


def record(frozen=0, now=1000.0, ra=5.5, de=20.0, ra_rate=0.0, move_end=1000.0, comet=None, token=0, pid=0):
    body = struct.pack("<Iiddd", frozen, 0, now if frozen else 0.0, 0.0, now) + settings()
    body += struct.pack("<9dQiI", now, ra, de, ra_rate, 0.0, move_end, 0.0, 0.0, -5.0 / 3600 / 2, token, pid, 0)
    body += struct.pack("<3d", now, 5000.0, 0.0)
    body += struct.pack("<6d", *(comet or (0.0,) * 6))
    checksum = 0xCBF29CE484222325
    for b in body:
        checksum = ((checksum ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    data = struct.pack("<QIIQ", MAGIC, VERSION, SIZE, checksum) + body
    assert len(data) == SIZE
    return data


def save(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


os.makedirs(HERE, exist_ok=True)
fresh = record()
moving = record(ra=23.9, ra_rate=0.001, move_end=5000.0, comet=(1000.0, 12.0, 89.0, 500.0, -300.0, 5e4), pid=1)
frozen = record(frozen=1, now=0.0, de=-90.0)
save("fresh", b"\x00" + fresh)
save("moving", b"\x00" + moving)
save("frozen", b"\x00" + frozen)
save("sealed_moving", b"\x01" + moving[:-8])
save("overlay_settings", b"\x02" + bytes([48 // 8]) + struct.pack("<II", 7, 0) + struct.pack("<d", 3599.0))
save("overlay_comet", b"\x02" + bytes([296 // 8]) + struct.pack("<6d", 1e15, 23.99, -90.0, 36000.0, 36000.0, 1e9))
save("short", b"\x00" + fresh[:100])
save("long", b"\x00" + fresh + b"\x00")
save("damaged", b"\x00" + fresh[:200] + b"\xff" + fresh[201:])
save("empty", b"\x00")
