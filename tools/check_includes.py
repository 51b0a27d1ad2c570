#!/usr/bin/env python3
"""Checks the include layering of a source tree (src/ by default).

Two rules: the engine (platform/ and the folders below it) includes nothing
from the game's folders, and no two folders include each other, directly or
around a loop. Each include that breaks a rule is printed; the exit code is 1
when there is any.
"""

import os
import re
import sys

INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def folder_edges(root):
    """(from folder, to folder) -> the first include that makes the edge."""
    edges = {}
    for dirpath, dirs, files in os.walk(root):
        dirs.sort()
        here = os.path.relpath(dirpath, root).replace(os.sep, "/")
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            with open(os.path.join(dirpath, name), encoding="utf-8") as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    there = os.path.dirname(m.group(1))
                    if there and there != here:
                        edges.setdefault((here, there), f"{here}/{name} includes {m.group(1)}")
    return edges


def in_engine(folder):
    return folder == "platform" or folder.startswith("platform/")


def path_between(graph, start, goal):
    """A chain of folders from start to goal, or None."""
    seen, stack = {start}, [[start]]
    while stack:
        chain = stack.pop()
        if chain[-1] == goal:
            return chain
        for nxt in sorted(graph.get(chain[-1], ())):
            if nxt not in seen:
                seen.add(nxt)
                stack.append(chain + [nxt])
    return None


def problems(root):
    edges = folder_edges(root)
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
    found = []
    for (a, b), where in sorted(edges.items()):
        if in_engine(a) and not in_engine(b):
            found.append(f"the engine reaches into the game: {where}")
        back = path_between(graph, b, a)
        if back:
            found.append(f"a loop of folders, {a} -> {' -> '.join(back)}: {where}")
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    found = problems(root)
    for p in found:
        print(p)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
