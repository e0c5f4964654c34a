"""What every content generator shares about writing its files: the command line, the JSON text
of a scene or template, and the sprite file with its polygon check.

The command line:

    python3 TOOL [--check] [content folder]

`outputs(content)` gives {path: text} of every file the tool writes under the content folder
(default: the repository's content/). Without --check the files are written (folders made as
needed); with --check nothing is written: the tool exits with 1 and names every file that
differs from what it would write (a file edited by hand, or a generator change whose output was
not committed)."""
import json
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


def text_of(data):
    """A scene or template file: one key per line, Chinese and Russian kept as they are."""
    return json.dumps(data, ensure_ascii=False, indent=1) + "\n"


def sprite_file(about, sprites):
    """A sprite file ({name: {"shapes": [...]}}), one shape per line: readable, and its diffs small."""
    lines = ["{", '  "_about": %s,' % json.dumps(about, ensure_ascii=False), '  "ppu": 100,', '  "sprites": {']
    items = list(sprites.items())
    for n, (name, spr) in enumerate(items):
        shapes = spr["shapes"]
        lines.append('    %s: {"shapes": [' % json.dumps(name))
        for k, s in enumerate(shapes):
            lines.append("      " + json.dumps(s, ensure_ascii=False) + ("," if k + 1 < len(shapes) else ""))
        lines.append("    ]}" + ("," if n + 1 < len(items) else ""))
    lines += ["  }", "}", ""]
    return "\n".join(lines)


def sheet_text(about, pictures):
    """The sprite file of a sheet {name: shapes}, in the order given, its polygons checked first."""
    sprites = {name: {"shapes": shapes} for name, shapes in pictures.items()}
    check_polygons(sprites)
    return sprite_file(about, sprites)


def _cross(a, b, c, d):
    def orient(p, q, r):
        v = (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])
        return (v > 1e-9) - (v < -1e-9)
    return orient(a, b, c) * orient(a, b, d) < 0 and orient(c, d, a) * orient(c, d, b) < 0


def check_polygons(sprites):
    """The sprite loader refuses self-crossing polygons; say which one before it does."""
    bad = []
    for name, spr in sprites.items():
        for k, s in enumerate(spr["shapes"]):
            if s["shape"] != "polygon":
                continue
            p = s["points"]
            n = len(p)
            for i in range(n):
                for j in range(i + 2, n):
                    if i == 0 and j == n - 1:
                        continue
                    if _cross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n]):
                        bad.append("%s shape %d: edges %d and %d cross" % (name, k, i, j))
    if bad:
        raise SystemExit("\n".join(bad))
