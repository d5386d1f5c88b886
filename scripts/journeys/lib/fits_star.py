#!/usr/bin/env python3
"""Stars in FITS pictures, read from outside the program that wrote them.

fits_star.py [--margin N] FILE
    prints "column row" of the brightest star at least N pixels inside the
    picture, counted as the program shows pixels (FITS order: first row at the
    bottom, counted from 0).
fits_star.py --focus-curve FILE...
    the focus pictures, in the order of their names (the order they were
    written, as lib/collect.py numbers them): prints each one's peak
    above the background; status 0 when the peak fell from the first picture,
    then rose to its best and fell again after it.
"""
import argparse
import sys

import numpy as np
from astropy.io import fits


def box_mean(data, size):
    """The mean over a size x size box around each pixel (a lone hot pixel counts little)."""
    c = np.cumsum(np.cumsum(np.pad(data, ((1, 0), (1, 0))), axis=0), axis=1)
    s = c[size:, size:] - c[:-size, size:] - c[size:, :-size] + c[:-size, :-size]
    return s / (size * size)


def peak(path):
    data = fits.getdata(path).astype(np.float64)
    return float(box_mean(data, 3).max() - np.median(data))


def brightest_star(path, margin):
    data = fits.getdata(path).astype(np.float64)
    smooth = box_mean(data, 5)  # smooth[i, j] is the box whose corner is (i, j)
    h, w = smooth.shape
    inner = smooth[margin : h - margin, margin : w - margin]
    row, col = np.unravel_index(np.argmax(inner), inner.shape)
    return col + margin + 2, row + margin + 2  # the box's middle


def focus_curve(paths):
    peaks = [peak(p) for p in sorted(paths)]
    print("peaks: " + " ".join(f"{p:.0f}" for p in peaks))
    if len(peaks) < 6:
        print("too few focus pictures")
        return False
    sharp = max(peaks[:3])  # the focuser starts at the best focus
    blurred = next((i for i, p in enumerate(peaks) if p < 0.5 * sharp), None)
    if blurred is None:
        print("the star never blurred")
        return False
    best = blurred + int(np.argmax(peaks[blurred:]))
    after = min(peaks[best:])
    print(f"sharp {sharp:.0f}, blurred {peaks[blurred]:.0f} (#{blurred}), best again {peaks[best]:.0f} (#{best}), "
          f"then down to {after:.0f}")
    return (
        peaks[best] > 2 * min(peaks[blurred : best + 1])  # it rose ...
        and peaks[best] >= 0.5 * sharp  # ... to about its best
        and after < 0.5 * peaks[best]  # and fell after it
    )


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--margin", type=int, default=100)
    p.add_argument("--focus-curve", action="store_true")
    p.add_argument("files", nargs="+")
    args = p.parse_args()
    if args.focus_curve:
        sys.exit(0 if focus_curve(args.files) else 1)
    x, y = brightest_star(args.files[0], args.margin)
    print(x, y)


if __name__ == "__main__":
    main()
