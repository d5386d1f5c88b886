#!/usr/bin/env python3
"""Runs the picture benchmarks and prints our times against their references.

Each benchmark program runs once with every case repeated in random order
(Google Benchmark's random interleaving), so ours and its reference take turns
under the same load; the figures are the medians of the repetitions. Printed:
ours / reference for each pair, the growth of our times from 3072 x 2048 to
8192 x 8192 (the pixels grow 10.7 times), the peak memory of loading and
showing an 8k picture, and the machine's load.

    scripts/bench_ratios.py [build/release/bin] [--repetitions N] [--pin CPU]

--pin runs each program on one processor (taskset), which steadies the figures
on a busy machine.
"""
import argparse
import json
import os
import re
import subprocess
import sys

PIXEL_RATIO = 8192 * 8192 / (3072 * 2048)

# (program, ours, reference, what the reference is)
PAIRS = [
    ("bench_fits", "BM_WriteFIT", "BM_WriteCfitsioFsync", "cfitsio write + fsync"),
    ("bench_fits", "BM_ReadFIT", "BM_ReadCfitsioMinMax", "cfitsio read + C min/max pass"),
    ("bench_frame_stats", "BM_SetMaxMin", "BM_ReferenceMinMaxHistogram", "C min/max + histogram loop"),
    ("bench_frame_stats", "BM_SetMaxMinFractions", "BM_ReferenceMinMaxHistogram", "C min/max + histogram loop"),
    ("bench_frame_stats", "BM_WholeFrameCentre", "BM_ReferenceMinMax", "C min/max pass"),
    ("bench_display_render", "BM_RenderGrey", "BM_ReferenceTableLoop", "C table loop"),
    ("bench_display_render", "BM_RenderGreyGammaFalseColour", "BM_ReferenceTableLoop", "C table loop"),
    ("bench_picture_files", "BM_LoadAstFloat", "BM_SaveAstFloat", "its save"),
    ("bench_picture_files", "BM_LoadAstWord", "BM_SaveAstWord", "its save"),
    ("bench_picture_files", "BM_LoadTiff", "BM_SaveTiff", "its save"),
]
GROWTH = ["BM_WriteFIT", "BM_ReadFIT", "BM_SetMaxMin", "BM_RenderGrey", "BM_WholeFrameCentre"]


def run(binary, repetitions, pin):
    cmd = [binary, "--benchmark_format=json", f"--benchmark_repetitions={repetitions}",
           "--benchmark_enable_random_interleaving=true", "--benchmark_report_aggregates_only=true"]
    if pin is not None:
        cmd = ["taskset", "-c", str(pin)] + cmd
    done = subprocess.run(cmd, capture_output=True, text=True)
    if done.returncode != 0:
        # One program failing (a full disk, say) still leaves the others' figures.
        print(f"{os.path.basename(binary)} failed ({done.returncode}): {done.stderr.strip()[-300:]}",
              file=sys.stderr)
        return {}
    out = done.stdout
    medians = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            medians[b["run_name"]] = b
    return medians


def case_of(run_name, base):
    """The argument part of a run name of `base` ("/w:3072/h:2048/disk:0" or "/3072/2048")."""
    m = re.match(re.escape(base) + r"(/[^ ]*?)(/real_time)?$", run_name)
    return m.group(1) if m else None


def ms(b):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin", nargs="?", default="build/release/bin")
    parser.add_argument("--repetitions", type=int, default=9)
    parser.add_argument("--pin", type=int)
    args = parser.parse_args()

    with open("/proc/loadavg") as f:
        load_before = f.read().split()[:3]
    results = {}
    for program in sorted({p for p, *_ in PAIRS}):
        path = os.path.join(args.bin, program)
        if not os.path.exists(path):
            print(f"{program}: not built, skipped", file=sys.stderr)
            continue
        results.update(run(path, args.repetitions, args.pin))

    print(f"{'ours':32} {'case':28} {'ours ms':>9} {'ref ms':>9} {'ratio':>6}  reference")
    for program, ours, ref, what in PAIRS:
        for name, b in sorted(results.items()):
            case = case_of(name, ours)
            if case is None:
                continue
            r = next((v for n, v in results.items() if case_of(n, ref) == case), None)
            if r is None:
                continue
            print(f"{ours:32} {case:28} {ms(b):9.2f} {ms(r):9.2f} {ms(b) / ms(r):6.2f}  {what}")

    print(f"\ngrowth from 3072 x 2048 to 8192 x 8192 (pixels x{PIXEL_RATIO:.1f}, goal at most x{1.3 * PIXEL_RATIO:.1f})")
    for ours in GROWTH:
        small = {case_of(n, ours).replace("3072", "S").replace("2048", "S"): ms(b)
                 for n, b in results.items() if case_of(n, ours) and "3072" in case_of(n, ours)}
        for n, b in sorted(results.items()):
            case = case_of(n, ours)
            if case and "8192" in case:
                key = case.replace("8192", "S", 2)
                if key in small:
                    print(f"{ours:32} {case:28} x{ms(b) / small[key]:.1f}")

    memory = os.path.join(args.bin, "bench_load_show_memory")
    if os.path.exists(memory):
        out = subprocess.run([memory, "--benchmark_format=json", "--benchmark_filter=8192"], check=True,
                             capture_output=True, text=True).stdout
        for b in json.loads(out)["benchmarks"]:
            print(f"\npeak memory of loading and showing 8192 x 8192: {b['peak_over_start_MB']:.0f} MB over the start,"
                  f" frame and display picture {b['frame_and_picture_MB']:.0f} MB, ratio {b['ratio']:.3f}")
    with open("/proc/loadavg") as f:
        load_after = f.read().split()[:3]
    print(f"\nload average before {' '.join(load_before)}, after {' '.join(load_after)}; {os.cpu_count()} processors")


if __name__ == "__main__":
    main()
