#!/usr/bin/env python3
"""Lists the include edges between the folders of src/ and checks that they point down.

A folder is src/platform/NAME or a game folder src/NAME. An edge offends when
  - platform/core includes platform/video or platform/scene (the core is below both),
  - a platform folder includes a game folder (the engine knows no game), or
  - it lies on a loop of folders (two folders that include each other, at any distance).
The edges still to be cut are listed in include_edges.known beside this script. The check
fails on an offending edge missing from that list and on a listed edge that no longer
offends, so the list only shrinks.

  include_edges.py [--src DIR] [--known FILE]   check, printing each offending edge's includes
  include_edges.py --list                       print every edge between folders with its count
"""
import argparse
import collections
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
GAME_FOLDERS = {"game", "looks", "dressup", "unlock", "stickers", "shell", "state"}
BELOW_CORE = {"platform/video", "platform/scene"}


def folder_of(rel):
    parts = rel.split("/")
    if parts[0] == "platform":
        return "platform/" + parts[1] if len(parts) > 2 else None
    return parts[0] if len(parts) > 1 else None


def include_edges(src):
    """Maps (from folder, to folder) to the 'file:line -> header' includes that make it."""
    edges = collections.defaultdict(list)
    for directory, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(directory, name)
            rel = os.path.relpath(path, src)
            here = folder_of(rel)
            with open(path, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    # A quoted include is looked up beside the file first, then from src/.
                    for base in (directory, src):
                        target = os.path.normpath(os.path.join(base, match.group(1)))
                        if os.path.isfile(target):
                            break
                    else:
                        continue
                    there = folder_of(os.path.relpath(target, src))
                    if here and there and here != there:
                        edges[(here, there)].append(
                            f"{rel}:{number} -> {os.path.relpath(target, src)}")
    return edges


def reaches(edges, start, goal):
    graph = collections.defaultdict(set)
    for a, b in edges:
        graph[a].add(b)
    seen, todo = {start}, [start]
    while todo:
        for nxt in graph[todo.pop()]:
            if nxt == goal:
                return True
            if nxt not in seen:
                seen.add(nxt)
                todo.append(nxt)
    return False


def why_offends(edge, edges):
    a, b = edge
    if a == "platform/core" and b in BELOW_CORE:
        return "the core includes " + b
    if a.startswith("platform/") and b in GAME_FOLDERS:
        return "the engine includes a game folder"
    if reaches(edges, b, a):
        return "on a loop: " + b + " reaches back to " + a
    return None


def read_known(path):
    known = set()
    with open(path, encoding="utf-8") as text:
        for line in text:
            line = line.split("#", 1)[0].strip()
            if line:
                a, arrow, b = line.split()
                if arrow != "->":
                    raise SystemExit(f"{path}: not 'from -> to': {line}")
                known.add((a, b))
    return known


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", default=os.path.join(HERE, "..", "src"))
    parser.add_argument("--known", default=os.path.join(HERE, "include_edges.known"))
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args()
    edges = include_edges(args.src)
    if args.list:
        for (a, b), includes in sorted(edges.items()):
            print(f"{a} -> {b}  {len(includes)}")
        return 0
    known = read_known(args.known)
    offending = {e: why for e in edges if (why := why_offends(e, edges))}
    failed = False
    for edge in sorted(offending):
        a, b = edge
        mark = "still to cut" if edge in known else "NEW"
        failed |= edge not in known
        print(f"{mark}: {a} -> {b} ({offending[edge]})")
        for include in edges[edge]:
            print("    " + include)
    for a, b in sorted(known - offending.keys()):
        failed = True
        print(f"CUT: {a} -> {b} no longer offends: take it off {os.path.basename(args.known)}")
    print(f"include edges: {len(edges)} between folders, {len(offending)} offending, "
          f"{len(offending.keys() - known)} new, {len(known - offending.keys())} cut but listed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
