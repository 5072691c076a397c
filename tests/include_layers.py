#!/usr/bin/env python3
"""The include arrows of src/ against the layer order of the folders.

Prints every #include "folder/file.h" that runs from a lower folder up to a higher one, one a
line ("listing/listing.cpp -> driver/operator_console.h"), then the count of such file
includes and of the folder pairs they make. The composite run state,
driver/assembler_state.h, is the one header every part includes (each part's functions take
the whole state); its includes are counted on a line of their own and not among the arrows.

With --check, the exit status is 1 when the headers include each other in a circle (the circle
is printed); the arrows themselves are only reported.
"""

import argparse
import os
import re
import sys

# Top to bottom: a folder may include the folders below it.
LAYERS = [
    "driver", "assembler", "directives", "macro", "isa8085", "listing", "link", "sim",
    "object", "expr", "statement", "source", "format", "diag", "platform",
]
STATE_HEADER = "driver/assembler_state.h"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def source_files(src):
    for folder, _, names in os.walk(src):
        for name in names:
            if name.endswith((".h", ".cpp")):
                yield os.path.relpath(os.path.join(folder, name), src).replace(os.sep, "/")


def includes_of(src, path):
    with open(os.path.join(src, path), encoding="utf-8") as f:
        for line in f:
            m = INCLUDE.match(line)
            if m and os.path.isfile(os.path.join(src, m.group(1))):
                yield m.group(1)


def layer(path):
    """The folder's place in LAYERS (src/platform/windows/ is platform); None outside them."""
    top = path.split("/")[0]
    return LAYERS.index(top) if top in LAYERS and "/" in path else None


def find_circle(graph):
    """A list of headers that include each other in a circle, or None."""
    state = {}  # 1: on the current path, 2: done
    for start in sorted(graph):
        if start in state:
            continue
        path = [start]
        stack = [iter(sorted(graph[start]))]
        state[start] = 1
        while stack:
            nxt = next(stack[-1], None)
            if nxt is None:
                state[path.pop()] = 2
                stack.pop()
            elif state.get(nxt) == 1:
                return path[path.index(nxt):] + [nxt]
            elif nxt not in state:
                state[nxt] = 1
                path.append(nxt)
                stack.append(iter(sorted(graph.get(nxt, ()))))
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", default=os.path.join(os.path.dirname(__file__), "..", "src"))
    parser.add_argument("--check", action="store_true", help="status 1 on a circle of includes")
    args = parser.parse_args()

    graph = {}
    arrows = []
    state_includes = 0
    for path in sorted(source_files(args.src)):
        graph[path] = set()
        for target in includes_of(args.src, path):
            graph[path].add(target)
            a, b = layer(path), layer(target)
            if a is None or b is None or b >= a:
                continue
            if target == STATE_HEADER:
                state_includes += 1
            else:
                arrows.append((path, target))

    for path, target in arrows:
        print(f"{path} -> {target}")
    pairs = {(p.split("/")[0], t.split("/")[0]) for p, t in arrows}
    print(f"{len(arrows)} upward file includes, {len(pairs)} folder pairs")
    print(f"{state_includes} includes of {STATE_HEADER} from below it (not counted)")

    circle = find_circle(graph)
    if circle:
        print("circle of includes: " + " -> ".join(circle))
        return 1 if args.check else 0
    print("no circle of includes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
