#!/usr/bin/env python3
"""Checks that every #include of the project runs downward through the layers
and that no two components include each other, directly or round a loop.

Layers, lowest first (a file may include its own layer's folder and lower ones):
    platform < camera < core < frame < display's widget-free layer < telescope
             < acquisition, display < guiding, plugins < app
Display's widget-free layer is display/model (picture protocol, histogram data,
main-window link and menus, the hooks that open display's windows) and the
rendering of pictures (display/render, display/zoom, display/picsave); it ranks
below telescope so that the telescope, acquisition and guiding windows can use
it. Guiding and the plug-ins build on acquisition (their windows and drivers
take pictures through the camera). Folders of one rank (acquisition and
display; guiding and plugins) do not include one another.

A component is a folder's subfolder (frame/fits); a library built from two
subfolders counts as one component (COMPONENT_GROUPS). No two components may
include each other, directly or round a loop.

Tests, benchmarks and fuzz targets count as the folder they mirror
(tests/frame/fits/x.cpp is in frame/fits) and follow the same direction; they
may also use the test support. Nothing depends on a test, so their includes
make no component cycle.

Usage: check_layers.py [--list] [root]
    --list  print every include that crosses a folder, with its verdict
Exits 1 when an include runs upward or sideways, or components form a cycle.
"""
import os
import re
import sys

LAYERS = [
    ["platform"],
    ["camera"],
    ["core"],
    ["frame"],
    ["display/model", "display/render", "display/zoom", "display/picsave"],
    ["telescope"],
    ["acquisition", "display"],
    ["guiding", "plugins"],
    ["app"],
]
# Libraries built from the sources of two subfolders, because each side calls
# the other: one component each.
COMPONENT_GROUPS = {
    "frame/stats": "frame/ops",
    "acquisition/exposure": "acquisition/camwindow",
}
CODE_DIRS = sorted({name.split("/")[0] for rank in LAYERS for name in rank})
MIRROR_DIRS = ["tests", "bench", "fuzz"]
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def layer_name(path):
    """The most specific layer name that the path lies in, or None."""
    best = None
    for rank in LAYERS:
        for name in rank:
            if path == name or path.startswith(name + "/"):
                if best is None or len(name) > len(best):
                    best = name
    return best


def rank_of(name):
    for i, rank in enumerate(LAYERS):
        if name in rank:
            return i
    raise KeyError(name)


def component(path):
    """folder/component of a source path (the folder alone for its top files)."""
    parts = path.split("/")
    name = "/".join(parts[: min(2, len(parts) - 1)]) or parts[0]
    return COMPONENT_GROUPS.get(name, name)


def source_files(root):
    for top in CODE_DIRS + MIRROR_DIRS:
        base = os.path.join(root, top)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames[:] = sorted(d for d in dirnames if d != "corpus")
            for f in sorted(filenames):
                if f.endswith(SOURCE_ENDINGS):
                    full = os.path.join(dirpath, f)
                    yield os.path.relpath(full, root).replace(os.sep, "/")


def strongly_connected(graph):
    """Tarjan's algorithm; returns the components with more than one node."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                result.append(sorted(group))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return result


def main(argv):
    listing = "--list" in argv
    args = [a for a in argv if a != "--list"]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    root = os.path.abspath(root)

    problems = []
    crossings = []
    graph = {}  # component -> components it includes
    witness = {}  # (from, to) -> first file:line that makes the edge
    for path in source_files(root):
        top = path.split("/")[0]
        mirrored = top in MIRROR_DIRS
        logical = path.split("/", 1)[1] if mirrored else path
        own = layer_name(logical)
        if own is None:
            continue  # test support, replay main and other shared helpers
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as fh:
            text = fh.read()
        for match in INCLUDE.finditer(text):
            target = match.group(1)
            lineno = text.count("\n", 0, match.start()) + 1
            where = f"{path}:{lineno}"
            theirs = layer_name(target)
            if theirs is None:
                continue  # a header beside the file, or the test support
            a, b = component(logical), component(target)
            if a != b and not mirrored:
                graph.setdefault(a, set()).add(b)
                witness.setdefault((a, b), where)
            if own == theirs:
                continue
            # Within one rank only the parts of one folder may include each
            # other (the cycle check below still applies to them).
            same_folder = own.split("/")[0] == theirs.split("/")[0]
            up = rank_of(theirs) > rank_of(own) or (rank_of(theirs) == rank_of(own) and not same_folder)
            verdict = "UPWARD" if rank_of(theirs) > rank_of(own) else ("SIDEWAYS" if up else "ok")
            crossings.append(f"{verdict:8} {own} -> {theirs}  {where}  \"{target}\"")
            if up:
                problems.append(f"{where}: {own} includes \"{target}\" of {theirs}, "
                                f"which is not below it")

    for group in strongly_connected(graph):
        loop = " -> ".join(group + [group[0]])
        edges = [f"{witness[(a, b)]} ({a} -> {b})" for a in group for b in sorted(graph[a]) if b in group]
        problems.append(f"components include each other: {loop}\n    " + "\n    ".join(edges))

    if listing:
        print("\n".join(sorted(crossings)))
    if problems:
        print("\n".join(problems))
        print(f"layer check: {len(problems)} problem(s)")
        return 1
    print(f"layer check: {len(crossings)} includes across folders, all downward; no component cycles")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
