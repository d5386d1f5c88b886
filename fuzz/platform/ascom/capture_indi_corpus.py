#!/usr/bin/env python3
"""Records what a real INDI server sends a telescope client, as seeds for
fuzz_indi: indiserver with indi_simulator_telescope (Debian package indi-bin)
on a free local port, driven through connect, slews, sync, pulse guiding,
manual motion, abort, park and unpark, as the program's INDI driver drives it.

The received stream is cut at message ends into corpus files of about a
kilobyte each (the fuzzer works best on small inputs).

    python3 capture_indi_corpus.py [corpus folder]
"""
import os
import re
import socket
import subprocess
import sys
import time

DEVICE = "Telescope Simulator"
PIECE = 1024
END = re.compile(rb"</\w+Vector>\n?|<(?:delProperty|message)\b[^>]*/>\n?")


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def numbers(name, **values):
    ones = "".join(f'<oneNumber name="{k}">{v}</oneNumber>' for k, v in values.items())
    return f'<newNumberVector device="{DEVICE}" name="{name}">{ones}</newNumberVector>'


def switches(name, **states):
    ones = "".join(f'<oneSwitch name="{k}">{v}</oneSwitch>' for k, v in states.items())
    return f'<newSwitchVector device="{DEVICE}" name="{name}">{ones}</newSwitchVector>'


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "indi_corpus")
    os.makedirs(out, exist_ok=True)
    port = free_port()
    server = subprocess.Popen(
        ["indiserver", "-p", str(port), "-u", f"/tmp/kov-capture-indiserver-{port}", "indi_simulator_telescope"],
        stderr=subprocess.DEVNULL,
    )
    try:
        for _ in range(100):
            try:
                conn = socket.create_connection(("127.0.0.1", port), timeout=0.2)
                break
            except OSError:
                time.sleep(0.1)
        else:
            sys.exit("indiserver did not start")
        conn.settimeout(0.1)
        received = bytearray()

        def run(message, seconds):
            if message:
                conn.sendall(message.encode())
            end = time.monotonic() + seconds
            while time.monotonic() < end:
                try:
                    data = conn.recv(65536)
                    if not data:
                        return
                    received.extend(data)
                except socket.timeout:
                    pass

        run(f'<getProperties version="1.7" device="{DEVICE}"/>', 2)
        run(switches("CONNECTION", CONNECT="On"), 3)
        run(switches("TELESCOPE_PARK", UNPARK="On"), 2)
        run(switches("ON_COORD_SET", TRACK="On"), 0.5)
        run(numbers("EQUATORIAL_EOD_COORD", RA="3.5", DEC="20"), 8)
        run(switches("ON_COORD_SET", SYNC="On"), 0.5)
        run(numbers("EQUATORIAL_EOD_COORD", RA="3.6", DEC="21"), 2)
        run(numbers("TELESCOPE_TIMED_GUIDE_NS", TIMED_GUIDE_N="1000", TIMED_GUIDE_S="0"), 2)
        run(switches("TELESCOPE_SLEW_RATE", SLEW_CENTERING="On"), 0.5)
        run(switches("TELESCOPE_MOTION_NS", MOTION_NORTH="On", MOTION_SOUTH="Off"), 1.5)
        run(switches("TELESCOPE_MOTION_NS", MOTION_NORTH="Off", MOTION_SOUTH="Off"), 1)
        run(switches("ON_COORD_SET", TRACK="On"), 0.5)
        run(numbers("EQUATORIAL_EOD_COORD", RA="9.5", DEC="-40"), 1)
        run(switches("TELESCOPE_ABORT_MOTION", ABORT="On"), 2)
        run(switches("TELESCOPE_PARK", PARK="On"), 8)
        run(switches("TELESCOPE_PARK", UNPARK="On"), 2)
        run(switches("CONNECTION", DISCONNECT="On"), 2)
        conn.close()
    finally:
        server.kill()
        server.wait()

    data = bytes(received)
    pieces, start = [], 0
    for end in (m.end() for m in END.finditer(data)):
        if end - start >= PIECE:
            pieces.append(data[start:end])
            start = end
    if start < len(data):
        pieces.append(data[start:])
    for i, piece in enumerate(pieces):
        with open(os.path.join(out, f"simulator_{i:02d}.xml"), "wb") as f:
            f.write(piece)
    print(f"{len(data)} bytes in {len(pieces)} files")


if __name__ == "__main__":
    main()
