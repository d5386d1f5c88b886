#!/usr/bin/env python3
"""Checks FITS files from outside the program that wrote them.

fits_check.py [--size WxH] [--exposure S] [--comment TEXT]... [--header KEY]... FILE...

Every file must pass fitsverify without errors and open with astropy with one
picture of the given size (columns x rows), the header's EXPOSURE (or EXPTIME)
equal to S seconds, each TEXT in one of its COMMENT lines, and each KEY
present. Prints one line per file; status 1 when any check fails.
"""
import argparse
import re
import subprocess
import sys

from astropy.io import fits


def verify(path):
    """fitsverify's count of errors (None when it could not say)."""
    out = subprocess.run(["fitsverify", path], capture_output=True, text=True).stdout
    m = re.search(r"(\d+) error\(s\)", out)
    return int(m.group(1)) if m else None


def check(path, args):
    problems = []
    errors = verify(path)
    if errors != 0:
        problems.append(f"fitsverify: {errors} errors")
    try:
        with fits.open(path) as hdul:
            header, data = hdul[0].header, hdul[0].data
            if data is None:
                problems.append("no picture")
            elif args.size:
                w, h = (int(v) for v in args.size.lower().split("x"))
                if data.shape != (h, w):
                    problems.append(f"size {data.shape[1]}x{data.shape[0]}, not {w}x{h}")
            exposure = header.get("EXPOSURE", header.get("EXPTIME"))
            if args.exposure is not None and (exposure is None or abs(float(exposure) - args.exposure) > 1e-3):
                problems.append(f"EXPOSURE {exposure}, not {args.exposure}")
            comments = [str(c) for c in header.get("COMMENT", [])] + [str(c) for c in header.get("HISTORY", [])]
            for text in args.comment:
                if not any(text in c for c in comments):
                    problems.append(f"no comment line with {text!r}")
            for key in args.header:
                if key not in header:
                    problems.append(f"no {key} in the header")
    except Exception as e:  # an unreadable file is what this check is for
        problems.append(f"astropy cannot read it: {e}")
    print(f"{path}: " + ("; ".join(problems) if problems else "whole"))
    return not problems


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--size")
    p.add_argument("--exposure", type=float)
    p.add_argument("--comment", action="append", default=[])
    p.add_argument("--header", action="append", default=[])
    p.add_argument("files", nargs="+")
    args = p.parse_args()
    results = [check(f, args) for f in args.files]
    sys.exit(0 if all(results) else 1)


if __name__ == "__main__":
    main()
