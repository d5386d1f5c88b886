#!/usr/bin/env python3
"""Guide protocols and guide settings saved by the program, read from outside.

guide_protocol.py rms FILE
    prints the rows of guide pictures (corrections on: A is "x", "+" or "-";
    off: "o"; on the guide sub-frame the protocol ends with) and how far the star stood from the guide centre: "rows moves x
    y total" in pixels, the root mean square of the rows' deviations (each a
    deviation from the guide centre, so a star held off the centre counts).
guide_protocol.py compare --guided FILE --unguided FILE --harness PX --harness-x PX
    the guided run against the unguided one and the guide harness's figures on
    the same sky with the same settings: guided total below a third of the
    unguided one, declination and right ascension each below half of their
    unguided figures, and the total and the right ascension each within 1.5
    times the harness's.
guide_protocol.py backlash --settings INI --name NAME --play MS
    the backlash of the named guide setting within a quarter of the mount's play.
guide_protocol.py pauses FILE --expect N [--readouts FITS...]
    the protocol holds exactly N rows "Pause wegen Bildauslesen am Master!";
    with the partner's pictures, each pause row stands between the guide rows
    written just before and after one picture's exposure ended (from its
    DATE-OBS, EXPOSURE and EXPTRANS), one for each picture.
"""
import argparse
import configparser
import datetime
import math
import sys

PAUSE_ROW = "Pause wegen Bildauslesen am Master!"


def lines(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return [line.rstrip("\r\n") for line in f]


def guide_fields(line):
    """The fields of a row of a guide picture (number, time, X, Y, the
    correction's fields, the counter, the sub-frame's X1, Y1), or None for any
    other row."""
    f = [x.strip() for x in line.split("|")]
    return f if len(f) >= 13 and f[0].isdigit() else None


def picture_rows(path, corrections):
    """Rows of guide pictures: with corrections on (A not "o") or off (A "o"),
    taken on the guide sub-frame the protocol ends with (X1, Y1): a picture
    before the guide centre was set ("Set Maximum") is no part of the run."""
    rows = []
    for line in lines(path):
        f = guide_fields(line)
        if f is None:
            continue
        rows.append({"x": float(f[2]), "y": float(f[3]), "a": f[4], "d": f[5], "b": f[6], "frame": (f[11], f[12])})
    if not rows:
        return []
    last = rows[0]["frame"]  # the newest row stands first
    return [r for r in rows if r["frame"] == last and (r["a"] != "o") == corrections]


def root_mean_square(values):
    return math.sqrt(sum(v * v for v in values) / len(values))


def rms(path, corrections):
    rows = picture_rows(path, corrections)
    if not rows:
        return None
    x = root_mean_square([r["x"] for r in rows])
    y = root_mean_square([r["y"] for r in rows])
    moves = sum(1 for r in rows if r["a"] in "+-" or r["d"] in "+-")
    return {"rows": len(rows), "moves": moves, "x": x, "y": y, "total": math.hypot(x, y)}


def show(name, r):
    print(f"{name}: {r['rows']} rows, {r['moves']} with moves; RMS x {r['x']:.2f} y {r['y']:.2f} "
          f"total {r['total']:.2f} px")


def seconds_of_day(text):
    h, m, s = (int(x) for x in text.split(":"))
    return h * 3600 + m * 60 + s


def readout_spans(paths):
    """When each picture's exposure ended, as local seconds of the day: from
    DATE-OBS (UT, taken just before the chip is cleared) plus the exposure, up
    to that plus the time the picture spent besides its exposure (EXPTRANS)."""
    from astropy.io import fits

    spans = []
    for path in paths:
        h = fits.getheader(path)
        start = datetime.datetime.fromisoformat(h["DATE-OBS"]).replace(tzinfo=datetime.timezone.utc)
        local = start.astimezone()
        t = local.hour * 3600 + local.minute * 60 + local.second + float(h["EXPOSURE"])
        spans.append((path, t, t + max(0.0, float(h.get("EXPTRANS", 0)))))
    return spans


def pauses_at_readouts(path, readouts):
    """Each pause row lies between the rows of guide pictures before and after
    it, and those times enclose the end of exactly one picture's exposure; and
    each picture has exactly one such pause row."""
    rows = list(reversed(lines(path)))  # oldest first
    times = []  # (index, seconds) of guide picture rows
    for i, line in enumerate(rows):
        f = guide_fields(line)
        if f is not None:
            times.append((i, seconds_of_day(f[1])))
    spans = readout_spans(readouts)
    near = lambda a, b: (a - b + 43200) % 86400 - 43200  # a - b across midnight
    matched = {p: 0 for p, _, _ in spans}
    ok = True
    for i, line in enumerate(rows):
        if line.strip() != PAUSE_ROW:
            continue
        before = [t for j, t in times if j < i]
        after = [t for j, t in times if j > i]
        if not before or not after:
            print(f"pause row {len(rows) - i} has no guide row before or after it")
            ok = False
            continue
        # Times are whole seconds: one second of slack on each side.
        hits = [p for p, lo, hi in spans if near(before[-1], hi) <= 1 and near(after[0], lo) >= -1]
        print(f"pause between guide rows of {before[-1] // 3600:02d}:{before[-1] // 60 % 60:02d}:"
              f"{before[-1] % 60:02d} and {after[0] // 3600:02d}:{after[0] // 60 % 60:02d}:{after[0] % 60:02d}: "
              f"{', '.join(hits) or 'no picture ended then'}")
        if len(hits) != 1:
            ok = False
        for p in hits:
            matched[p] += 1
    for p, n in matched.items():
        if n != 1:
            print(f"{p}: {n} pause rows at its end, 1 expected")
            ok = False
    return ok


def main():
    p = argparse.ArgumentParser()
    sub = p.add_subparsers(dest="command", required=True)
    a = sub.add_parser("rms")
    a.add_argument("file")
    a.add_argument("--unguided", action="store_true")
    a = sub.add_parser("compare")
    a.add_argument("--guided", required=True)
    a.add_argument("--unguided", required=True)
    a.add_argument("--harness", type=float, required=True)
    a.add_argument("--harness-x", type=float, required=True)
    a.add_argument("--least-rows", type=int, default=40)
    a = sub.add_parser("backlash")
    a.add_argument("--settings", required=True)
    a.add_argument("--name", required=True)
    a.add_argument("--play", type=float, required=True)
    a = sub.add_parser("pauses")
    a.add_argument("file")
    a.add_argument("--expect", type=int, required=True)
    a.add_argument("--readouts", nargs="*", default=[])
    args = p.parse_args()

    if args.command == "rms":
        r = rms(args.file, not args.unguided)
        if not r:
            print("no rows of guide pictures")
            return 1
        show(args.file, r)
        return 0
    if args.command == "compare":
        g, u = rms(args.guided, True), rms(args.unguided, False)
        if not g or not u:
            print("a protocol holds no rows of guide pictures")
            return 1
        show("guided", g)
        show("unguided", u)
        print(f"harness on the same sky with the same settings: x {args.harness_x:.2f} total {args.harness:.2f} px")
        failed = []
        if g["rows"] < args.least_rows or u["rows"] < args.least_rows:
            failed.append(f"fewer than {args.least_rows} rows")
        if not g["moves"]:
            failed.append("the guided run made no correction")
        if not g["total"] < u["total"] / 3:
            failed.append("guided total not below a third of the unguided")
        if not g["x"] < u["x"] / 2:
            failed.append("right ascension (x) not below half of the unguided")
        if not g["x"] <= 1.5 * args.harness_x:
            failed.append("right ascension (x) above 1.5 times the harness's")
        if not g["y"] < u["y"] / 2:
            failed.append("declination (y) not below half of the unguided")
        if not g["total"] <= 1.5 * args.harness:
            failed.append("guided total above 1.5 times the harness's")
        for f in failed:
            print(f)
        return 1 if failed else 0
    if args.command == "backlash":
        ini = configparser.ConfigParser(interpolation=None, strict=False)
        with open(args.settings, encoding="utf-8", errors="replace") as f:
            ini.read_file(f)
        for section in ini.sections():
            s = ini[section]
            if s.get("SettingName") == args.name:
                ms = float(s.get("Backlash", "0"))
                print(f"setting {args.name}: backlash {ms:.0f} ms against the mount's play of {args.play:.0f} ms; "
                      f"speeds N {s.get('GuidePixPerSecN')} E {s.get('GuidePixPerSecO')} "
                      f"S {s.get('GuidePixPerSecS')} W {s.get('GuidePixPerSecW')} px/s")
                return 0 if abs(ms - args.play) <= 0.25 * args.play else 1
        print(f"no guide setting named {args.name}")
        return 1
    if args.command == "pauses":
        n = sum(1 for line in lines(args.file) if line.strip() == PAUSE_ROW)
        print(f"{n} pause rows, {args.expect} expected")
        if n != args.expect:
            return 1
        return 0 if not args.readouts or pauses_at_readouts(args.file, args.readouts) else 1
    return 2


if __name__ == "__main__":
    sys.exit(main())
