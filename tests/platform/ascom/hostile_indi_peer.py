#!/usr/bin/env python3
"""A hostile INDI server for the INDI client's tests.

It serves one telescope, "Hostile Mount", well enough to connect to, and then
misbehaves as the scenario asks:

  deep      a slew request is answered by 2 million nested elements (6 MB)
  busy      a slew or park leaves the mount Busy for good, position unchanged
  creeping  a slew leaves the mount Busy for good, its position creeping on
  huge      after connecting, numbers far outside their ranges and not finite
  cut       a slew request is answered by half an update, then a disconnect
  slow      the definitions come late and the connect request is never answered
  flood     the mount connects but never defines its coordinates: 200,000 other
            property definitions (24 MB) come instead
  broken    the connect request is answered by broken XML, then silence
  garbled   the definitions come whole, broken XML right behind them
  quiet     the mount connects, then answers nothing at all, not even with an update
  withdraw  the device takes back the vector of a slew or park it was asked for

It listens on the loopback interface on a port the system picks, prints that
port on its first line and "closed" on a line of its own whenever a client's
connection has ended, and ends after --lifetime seconds at the latest.
"""
import argparse
import re
import select
import socket
import sys
import time

DEVICE = "Hostile Mount"


def defs():
    d = DEVICE
    return (
        f'<defSwitchVector device="{d}" name="CONNECTION" state="Idle" perm="rw" rule="OneOfMany">'
        '<defSwitch name="CONNECT">Off</defSwitch><defSwitch name="DISCONNECT">On</defSwitch>'
        '</defSwitchVector>\n'
        f'<defNumberVector device="{d}" name="EQUATORIAL_EOD_COORD" state="Ok" perm="rw">'
        '<defNumber name="RA" format="%010.6m" min="0" max="24" step="0">5</defNumber>'
        '<defNumber name="DEC" format="%010.6m" min="-90" max="90" step="0">10</defNumber>'
        '</defNumberVector>\n'
        f'<defSwitchVector device="{d}" name="ON_COORD_SET" state="Ok" perm="rw" rule="OneOfMany">'
        '<defSwitch name="TRACK">On</defSwitch><defSwitch name="SLEW">Off</defSwitch>'
        '<defSwitch name="SYNC">Off</defSwitch></defSwitchVector>\n'
        f'<defSwitchVector device="{d}" name="TELESCOPE_PARK" state="Ok" perm="rw" rule="OneOfMany">'
        '<defSwitch name="PARK">Off</defSwitch><defSwitch name="UNPARK">On</defSwitch>'
        '</defSwitchVector>\n'
        f'<defSwitchVector device="{d}" name="TELESCOPE_ABORT_MOTION" state="Idle" perm="rw" rule="AtMostOne">'
        '<defSwitch name="ABORT">Off</defSwitch></defSwitchVector>\n'
        f'<defNumberVector device="{d}" name="GEOGRAPHIC_COORD" state="Ok" perm="rw">'
        '<defNumber name="LAT">50</defNumber><defNumber name="LONG">8</defNumber>'
        '<defNumber name="ELEV">100</defNumber></defNumberVector>\n'
    )


def connected():
    return (
        f'<setSwitchVector device="{DEVICE}" name="CONNECTION" state="Ok">'
        '<oneSwitch name="CONNECT">On</oneSwitch><oneSwitch name="DISCONNECT">Off</oneSwitch>'
        '</setSwitchVector>\n'
    )


def position(state, ra, dec):
    return (
        f'<setNumberVector device="{DEVICE}" name="EQUATORIAL_EOD_COORD" state="{state}">'
        f'<oneNumber name="RA">{ra}</oneNumber><oneNumber name="DEC">{dec}</oneNumber>'
        '</setNumberVector>\n'
    )


def flood():
    d = DEVICE
    return "".join(
        f'<defNumberVector device="{d}" name="FLOOD_{i}" state="Idle" perm="ro">'
        f'<defNumber name="V">{i}</defNumber></defNumberVector>\n'
        for i in range(200000)
    )


# A tag that never ends well: "<" and "&" where no XML has them.
BROKEN = '<defNumberVector device="x" <<<&&&'


def huge():
    d = DEVICE
    return (
        position("Ok", "1e308", "-1e308")
        + f'<setNumberVector device="{d}" name="GEOGRAPHIC_COORD" state="Ok">'
        '<oneNumber name="LAT">1e999</oneNumber><oneNumber name="LONG">nan</oneNumber>'
        '<oneNumber name="ELEV">-1e308</oneNumber></setNumberVector>\n'
        f'<defNumberVector device="{d}" name="TELESCOPE_INFO" state="Ok" perm="rw">'
        '<defNumber name="TELESCOPE_APERTURE">1e308</defNumber>'
        '<defNumber name="TELESCOPE_FOCAL_LENGTH">inf</defNumber></defNumberVector>\n'
        + position("Ok", "99:00:00", "4.5")
        # The last message tells the test that everything before has arrived.
        + f'<setNumberVector device="{d}" name="GEOGRAPHIC_COORD" state="Ok">'
        '<oneNumber name="ELEV">123</oneNumber></setNumberVector>\n'
    )


REQUEST = re.compile(rb'<(getProperties)[^>]*/>|<(new\w+Vector)[^>]*name="([^"]+)"[^>]*>(.*?)</\2>', re.S)


def serve(conn, scenario, end):
    buf = b""
    busy_since = None
    ra = 5.0
    conn.setblocking(False)
    while time.monotonic() < end:
        ready, _, _ = select.select([conn], [], [], 0.1)
        if ready:
            data = conn.recv(65536)
            if not data:
                return
            buf += data
        while True:
            m = REQUEST.search(buf)
            if not m:
                break
            buf = buf[m.end():]
            if m.group(1):
                if scenario == "slow":
                    time.sleep(1.5)
                conn.setblocking(True)
                if scenario == "flood":
                    conn.sendall(defs().split("\n")[0].encode() + b"\n")  # CONNECTION only
                elif scenario == "garbled":
                    conn.sendall((defs() + BROKEN).encode())
                else:
                    conn.sendall(defs().encode())
                conn.setblocking(False)
                continue
            name = m.group(3).decode()
            body = m.group(4)
            conn.setblocking(True)
            if name == "CONNECTION" and b'name="CONNECT">On' in body:
                if scenario == "slow":
                    pass  # never answered
                elif scenario == "broken":
                    conn.sendall(BROKEN.encode())
                elif scenario == "flood":
                    conn.sendall(connected().encode())
                    conn.sendall(flood().encode())
                else:
                    conn.sendall(connected().encode())
                    if scenario == "huge":
                        conn.sendall(huge().encode())
            elif name in ("EQUATORIAL_EOD_COORD", "TELESCOPE_PARK"):
                if scenario == "deep":
                    chunk = b"<a>" * 100000
                    for _ in range(20):  # 2 million elements, 6 MB
                        conn.sendall(chunk)
                elif scenario in ("busy", "creeping"):
                    busy_since = time.monotonic()
                elif scenario == "withdraw":
                    conn.sendall(f'<delProperty device="{DEVICE}" name="{name}"/>\n'.encode())
                elif scenario == "cut":
                    conn.sendall(
                        f'<setNumberVector device="{DEVICE}" name="EQUATORIAL_EOD_COORD" state="Ok">'
                        '<oneNumber name="RA">7</oneNumber><oneNu'.encode()
                    )
                    conn.shutdown(socket.SHUT_RDWR)
                    return
            conn.setblocking(False)
        if busy_since is not None:
            if scenario == "creeping":
                ra += 0.001
            conn.setblocking(True)
            conn.sendall(position("Busy", f"{ra:.4f}", "10").encode())
            conn.sendall(
                f'<setSwitchVector device="{DEVICE}" name="TELESCOPE_PARK" state="Busy">'
                '<oneSwitch name="PARK">On</oneSwitch></setSwitchVector>\n'.encode()
            )
            conn.setblocking(False)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument(
        "scenario",
        choices=["deep", "busy", "creeping", "huge", "cut", "slow", "flood", "broken", "garbled", "quiet", "withdraw"],
    )
    ap.add_argument("--lifetime", type=float, default=60.0)
    args = ap.parse_args()
    end = time.monotonic() + args.lifetime
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.bind(("127.0.0.1", 0))
    srv.listen(1)
    print(srv.getsockname()[1], flush=True)
    srv.settimeout(0.5)
    while time.monotonic() < end:
        try:
            conn, _ = srv.accept()
        except socket.timeout:
            continue
        try:
            serve(conn, args.scenario, end)
        except OSError:
            pass  # the client hung up on us, as it should
        finally:
            conn.close()
            print("closed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
