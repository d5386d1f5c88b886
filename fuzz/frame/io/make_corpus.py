#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_load_picture: small valid and damaged files of
every type, each prefixed with the byte that chooses the file's extension
(0 .ast, 1 .tif, 2 .bmp, 3 .fit). ImageMagick makes the TIFF and BMP seeds."""
import os
import struct
import subprocess
import tempfile

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
A, B = 0x4B564C31, 0x46524D32


def save(name, selector, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(bytes([selector]) + data)


def ast(w, h, pictype, picount, samples, marker=(A, B)):
    head = struct.pack("<6i", w, h, 4, 0, pictype, 0) + bytes(224)
    head = head[:132] + struct.pack("<2i", picount, picount) + head[140:]
    head = head[:248] + struct.pack("<2i", *marker)
    head += b"seed".ljust(64) + bytes(b" " * 192)
    assert len(head) == 512
    return head + samples


def magick(args, ext):
    with tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, "out" + ext)
        raw = os.path.join(d, "in.raw")
        with open(raw, "wb") as f:
            per_pixel = 3 if args[0] == "rgb" else (2 if "16" in args else 1)
            f.write(bytes((i * 37) & 255 for i in range(8 * 6 * per_pixel)))
        subprocess.run(["convert", "-size", "8x6", "-depth", "8", args[0] + ":" + raw] + args[1:] + [("BMP3:" if ext == ".bmp" else "") + out], check=True)
        with open(out, "rb") as f:
            return f.read()


def main():
    os.makedirs(HERE, exist_ok=True)
    floats = b"".join(struct.pack("<f", float(i)) for i in range(6 * 4))
    save("ast_float", 0, ast(6, 4, 32, 1, floats))
    save("ast_colour", 0, ast(2, 6, 32, 3, struct.pack("<12f", *range(12))))
    save("ast_word", 0, ast(5, 2, 8, 1, struct.pack("<10h", *range(-5, 5))))
    save("ast_byte", 0, ast(3, 3, 4, 1, bytes(range(9))))
    save("ast_short", 0, ast(6, 4, 32, 1, floats[:50]))
    save("ast_huge", 0, ast(0x7FFFFFFF, 0x7FFFFFFF, 8, 1, b"\0" * 16))
    save("ast_type300", 0, ast(2, 2, 300, 1, b""))
    save("ast_header_only", 3, ast(2, 2, 32, 1, b"")[:200])
    save("tif_grey8", 1, magick(["gray", "-define", "tiff:rows-per-strip=6", "-compress", "none"], ".tif"))
    save("tif_grey16", 1, magick(["gray", "-depth", "16", "-define", "tiff:rows-per-strip=6", "-compress", "none"], ".tif"))
    save("tif_rgb", 1, magick(["rgb", "-define", "tiff:rows-per-strip=6", "-compress", "none"], ".tif"))
    save("tif_strips", 1, magick(["gray", "-define", "tiff:rows-per-strip=1", "-compress", "none"], ".tif"))
    save("tif_lzw", 1, magick(["gray", "-compress", "lzw"], ".tif"))
    grey = magick(["gray", "-define", "tiff:rows-per-strip=6", "-compress", "none"], ".tif")
    save("tif_cut", 1, grey[: len(grey) // 2])
    save("bmp_8", 2, magick(["gray", "-type", "Palette", "-compress", "none"], ".bmp"))
    save("bmp_24", 2, magick(["rgb", "-type", "TrueColor"], ".bmp"))
    bmp24 = bytearray(magick(["rgb", "-type", "TrueColor"], ".bmp"))
    bmp24[22:26] = struct.pack("<i", -6)
    save("bmp_topdown", 2, bytes(bmp24))
    card = lambda s: s.ljust(80).encode()
    fits = b"".join(card(c) for c in ["SIMPLE  =                    T", "BITPIX  =                   16",
                                      "NAXIS   =                    2", "NAXIS1  =                    4",
                                      "NAXIS2  =                    3", "END"]).ljust(2880)
    fits += struct.pack(">12h", *range(12)).ljust(2880, b"\0")
    save("fits_16", 3, fits)
    save("fits_named_ast", 0, fits)
    save("fits_cut", 3, fits[:3000])


if __name__ == "__main__":
    main()
