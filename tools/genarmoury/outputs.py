"""The command line every content generator shares:

    python3 TOOL [--check] [content folder]

`outputs(content)` gives {path: text} of every file the tool writes under the content folder
(default: the repository's content/). Without --check the files are written (folders made as
needed); with --check nothing is written: the tool exits with 1 and names every file that
differs from what it would write (a file edited by hand, or a generator change whose output was
not committed)."""
import os
import sys


def run(argv, outputs, tool, default_content):
    check = "--check" in argv
    rest = [a for a in argv if a != "--check"]
    if len(rest) > 1:
        sys.stderr.write("usage: %s [--check] [content folder]\n" % os.path.basename(tool))
        return 2
    content = rest[0] if rest else default_content
    differ = []
    for path, body in outputs(content).items():
        if check:
            try:
                with open(path, encoding="utf-8") as f:
                    same = f.read() == body
            except FileNotFoundError:
                same = False
            if not same:
                differ.append(path)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(body)
    for p in differ:
        sys.stderr.write("%s: differs from what %s writes\n" % (os.path.relpath(p, content), tool))
    if differ:
        sys.stderr.write("run python3 %s and commit the result\n" % tool)
        return 1
    return 0
