#!/usr/bin/env python3
"""Fails when a content generator loads a module from another generator's folder.

    python3 tools/common/check_folders.py

Each generator (tools/genX/genX.py) is run with --check in a fresh interpreter; every module it
loaded from under tools/ must come from its own folder or from tools/common/. What two
generators both need goes into tools/common/, so a change to one generator cannot silently
change another's output."""
import glob
import json
import os
import subprocess
import sys

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Runs the generator as its own main program, then names the files of every module it loaded.
PROBE = r"""
import json, os, runpy, sys
script = sys.argv[1]
sys.argv = [script, "--check"]
sys.path[0] = os.path.dirname(script)   # as when the script is run itself
try:
    runpy.run_path(script, run_name="__main__")
except SystemExit:
    pass
files = [getattr(m, "__file__", None) for m in list(sys.modules.values())]
sys.stdout.write("\nMODULES " + json.dumps(sorted(f for f in files if f)) + "\n")
"""


def strays(script):
    """The modules under tools/ that `script` loaded from outside its folder and tools/common/."""
    own = os.path.dirname(script)
    allowed = (own + os.sep, os.path.join(TOOLS, "common") + os.sep)
    run = subprocess.run([sys.executable, "-c", PROBE, script], capture_output=True, text=True)
    lines = [ln for ln in run.stdout.splitlines() if ln.startswith("MODULES ")]
    if not lines:
        raise SystemExit("%s: did not run to its end:\n%s" % (os.path.relpath(script, TOOLS), run.stderr))
    loaded = [os.path.realpath(f) for f in json.loads(lines[-1][len("MODULES "):])]
    return [f for f in loaded if f.startswith(TOOLS + os.sep) and not f.startswith(allowed)]


def main():
    scripts = sorted(glob.glob(os.path.join(TOOLS, "gen*", "gen*.py")))
    if not scripts:
        raise SystemExit("no generators found under %s" % TOOLS)
    bad = 0
    for script in scripts:
        for f in strays(os.path.realpath(script)):
            sys.stderr.write("%s loads %s: move what both need into tools/common/\n"
                             % (os.path.relpath(script, TOOLS), os.path.relpath(f, TOOLS)))
            bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
