#!/usr/bin/env python3
"""Keeps a copy of every version of the files a running program writes into a
folder it later empties (the focus pictures' ring): collect.py FOLDER DEST
[PATTERN]. Each new or rewritten file whose name matches the pattern (default
"*.fit"; the program's temporary files do not) is copied to DEST as
<sequence>_<name>, in the order they were written; runs until it is stopped
(SIGTERM)."""
import fnmatch
import os
import shutil
import signal
import sys
import time

folder, dest = sys.argv[1:3]
pattern = sys.argv[3] if len(sys.argv) > 3 else "*.fit"
os.makedirs(dest, exist_ok=True)
seen = {}
count = 0
running = True


def stop(*_):
    global running
    running = False


signal.signal(signal.SIGTERM, stop)
while running:
    try:
        names = os.listdir(folder)
    except FileNotFoundError:
        names = []
    fresh = []
    for name in fnmatch.filter(names, pattern):
        try:
            st = os.stat(os.path.join(folder, name))
        except FileNotFoundError:
            continue
        if seen.get(name) != (st.st_mtime_ns, st.st_size):
            fresh.append((st.st_mtime_ns, name, st.st_size))
    for mtime, name, size in sorted(fresh):
        count += 1
        try:
            shutil.copyfile(os.path.join(folder, name), os.path.join(dest, f"{count:04d}_{name}"))
            seen[name] = (mtime, size)
        except FileNotFoundError:
            pass
    time.sleep(0.05)
