#!/usr/bin/env python3
"""Fails when the source tree's layers are crossed or its game folders include each other in a circle.

    python3 tools/layers/check_layers.py [source root]

Reads every #include "..." line of engine/, game/ and app/ (and android/, the native library
built from the game):
  - engine/ includes nothing of game/, app/ or android/: the engine offers mechanisms, the game
    names them;
  - game/ includes nothing of app/ or android/;
  - no circle between the folders of game/ (game/fight, game/match, ...; the files directly in
    game/ count as one folder "game"): when a lower folder needs something of a higher one, it
    declares a small interface that the higher one implements (see game/scene/hub_counters.h).
Each finding names the include lines that make it (file:line)."""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
LAYERS = ("engine", "game", "app", "android")
# What each layer may not include.
FORBIDDEN = {"engine": ("game", "app", "android"), "game": ("app", "android")}


def folder(path):
    """The node a file belongs to: "engine", "app", "android", or "game/X" ("game" for game's own files)."""
    parts = path.split("/")
    if parts[0] == "game":
        return "game/" + parts[1] if len(parts) > 2 else "game"
    return parts[0]


def includes(root):
    """(file, line number, included path) for every quoted include of the layers' sources."""
    out = []
    for layer in LAYERS:
        for d, _, files in os.walk(os.path.join(root, layer)):
            for name in sorted(files):
                if not name.endswith((".h", ".hpp", ".cpp", ".cc")):
                    continue
                full = os.path.join(d, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8", errors="replace") as f:
                    for n, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if m:
                            out.append((rel, n, m.group(1)))
    return out


def circles(edges):
    """The strongly connected groups of more than one folder (Tarjan), each sorted."""
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
        graph.setdefault(b, set())
    index, low, stack, on, groups = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return groups


def check(root):
    """The findings, one line each; empty when the tree keeps its layers."""
    findings = []
    edges = {}  # (from folder, to folder) -> the first include line that makes it
    for rel, n, inc in includes(root):
        target = inc.split("/")[0]
        if target not in LAYERS or "/" not in inc:
            continue  # a library's header or a file of the same folder
        layer = rel.split("/")[0]
        if target in FORBIDDEN.get(layer, ()):
            findings.append("%s:%d: %s/ includes %s (%s/ may not include %s/)" % (rel, n, layer, inc, layer, target))
        a, b = folder(rel), folder(inc)
        if a != b and a.startswith("game") and b.startswith("game"):
            edges.setdefault((a, b), "%s:%d: #include \"%s\"" % (rel, n, inc))
    for group in circles(edges):
        findings.append("circle between %s:" % ", ".join(group))
        for (a, b), where in sorted(edges.items()):
            if a in group and b in group:
                findings.append("  %s -> %s  %s" % (a, b, where))
    return findings


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    if not os.path.isdir(os.path.join(root, "engine")) or not os.path.isdir(os.path.join(root, "game")):
        sys.stderr.write("%s: no engine/ and game/ here\n" % root)
        return 2
    findings = check(root)
    for f in findings:
        sys.stderr.write(f + "\n")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
