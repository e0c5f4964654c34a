#!/usr/bin/env python3
"""The layer check on small made-up trees: each fault it must name, and a clean tree it must pass.

    python3 tools/layers/check_layers_test.py"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

# A tree that keeps its layers: fight below match, match below menus, the engine alone.
CLEAN = {
    "engine/core/engine.h": '#include <vector>\n#include "engine/core/log.h"\n',
    "engine/core/log.h": "",
    "game/fight/stats.cpp": '#include "game/fight/stats.h"\n#include "engine/core/engine.h"\n',
    "game/fight/stats.h": "",
    "game/match/main_config.cpp": '#include "game/fight/stats.h"\n',
    "game/menus/menu.cpp": '#include "game/match/main_config.h"\n#include "game/fight/stats.h"\n',
    "game/register.cpp": '#include "game/menus/menu.h"\n',
    "app/game.cpp": '#include "game/register.h"\n#include "engine/core/engine.h"\n',
}

CASES = [
    # (what, files added to the clean tree, text every finding together must contain)
    ("a circle of two folders", {"game/fight/stats.cpp": '#include "game/match/main_config.h"\n'},
     ["circle between game/fight, game/match",
      'game/fight/stats.cpp:1: #include "game/match/main_config.h"',
      'game/match/main_config.cpp:1: #include "game/fight/stats.h"']),
    ("a circle of three folders", {"game/fight/hp.cpp": '\n#include "game/menus/menu.h"\n'},
     ["circle between game/fight, game/match, game/menus", 'game/fight/hp.cpp:2: #include "game/menus/menu.h"']),
    ("the engine including the game", {"engine/ui/joy.cpp": '#  include "game/fight/stats.h"\n'},
     ["engine/ui/joy.cpp:1: engine/ includes game/fight/stats.h"]),
    ("the engine including the application", {"engine/core/log.h": '#include "app/game.h"\n'},
     ["engine/core/log.h:1: engine/ includes app/game.h"]),
    ("the game including the application", {"game/menus/menu.cpp": '#include "app/kept_fights.h"\n'},
     ["game/menus/menu.cpp:1: game/ includes app/kept_fights.h"]),
    ("game's own files in a circle with a folder", {"game/fight/stats.h": '#include "game/register.h"\n'},
     ["circle between game, game/fight, game/match, game/menus"]),
]


def tree(files):
    root = tempfile.mkdtemp(prefix="layers-")
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return root


def main():
    bad = 0
    found = check_layers.check(tree(CLEAN))
    if found:
        sys.stderr.write("clean tree: unexpected findings:\n  " + "\n  ".join(found) + "\n")
        bad += 1
    for what, extra, expected in CASES:
        found = "\n".join(check_layers.check(tree(dict(CLEAN, **extra))))
        for text in expected:
            if text not in found:
                sys.stderr.write("%s: the findings do not say %r; they are:\n%s\n" % (what, text, found or "(none)"))
                bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
