#!/usr/bin/env python3
"""Cuts the page's fonts: Noto Sans CJK SC (regular and bold, found through fontconfig) down to
the characters the content uses, the common Chinese set (GB2312's characters), Latin and Cyrillic,
so any text of the game and a name a player types still show, at a fraction of the font's size.

    fontsubset.py --content content --out build-web/fonts
writes flail-regular.otf and flail-bold.otf."""
import argparse
import os
import pathlib
import subprocess
import sys

from fontTools import subset

RANGES = [
    (0x20, 0x7F), (0xA0, 0x250),        # Latin, Latin-1, Latin Extended A and B
    (0x400, 0x530),                      # Cyrillic and its supplement
    (0x2000, 0x2070), (0x20A0, 0x20C0),  # punctuation, currency signs
    (0x2100, 0x2200), (0x2190, 0x2200),  # letterlike symbols, arrows
    (0x3000, 0x3040), (0xFF00, 0xFFF0),  # CJK punctuation, full-width forms
]


def gb2312():
    out = set()
    for hi in range(0xA1, 0xF8):
        for lo in range(0xA1, 0xFF):
            try:
                out.add(bytes([hi, lo]).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    return out


def content_chars(root):
    out = set()
    for p in sorted(pathlib.Path(root).rglob("*")):
        if p.suffix in (".json", ".txt") and p.is_file():
            out.update(p.read_text(encoding="utf-8"))
    return out


def find_font(pattern):
    r = subprocess.run(["fc-match", "-f", "%{file}\n%{index}\n%{family}\n", pattern],
                       capture_output=True, text=True, check=False)
    lines = r.stdout.split("\n")
    if r.returncode != 0 or len(lines) < 3 or "Noto Sans CJK" not in lines[2]:
        sys.exit(f"fontsubset: fc-match found no {pattern!r} (install fonts-noto-cjk and fontconfig)")
    return lines[0], int(lines[1] or 0)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--content", required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    chars = gb2312() | content_chars(a.content)
    for lo, hi in RANGES:
        chars.update(chr(c) for c in range(lo, hi))
    chars = {c for c in chars if c.isprintable() or c == " "}
    os.makedirs(a.out, exist_ok=True)
    for name, pattern in (("flail-regular.otf", "Noto Sans CJK SC"), ("flail-bold.otf", "Noto Sans CJK SC:bold")):
        path, index = find_font(pattern)
        opts = subset.Options()
        opts.font_number = index
        opts.layout_features = []
        opts.hinting = False
        opts.name_IDs = ["*"]
        font = subset.load_font(path, opts)
        s = subset.Subsetter(opts)
        s.populate(text="".join(sorted(chars)))
        s.subset(font)
        tmp = os.path.join(a.out, name + ".part")
        subset.save_font(font, tmp, opts)
        os.replace(tmp, os.path.join(a.out, name))
        print(f"fontsubset: {name}: {len(chars)} characters, {os.path.getsize(os.path.join(a.out, name))} bytes")


if __name__ == "__main__":
    main()
