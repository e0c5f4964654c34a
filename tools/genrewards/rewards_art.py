"""The rewards' pictures and the wheel's prize table, shared by tools/genrewards/genrewards.py (the
chest and daily templates) and the hub's reward pages (tools/genhub/pages/daily.py, wheel.py,
achievements.py, shop_chests.py, shop_resources.py).

The prize table is read from game/rewards/wheel_prizes.h, the one place it is written: the
wheel's sectors are painted from the same rows the prize draw uses.

Shapes are in world units here and written with 100 file units per world unit."""
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
PRIZES_HEADER = os.path.join(ROOT, "game", "rewards", "wheel_prizes.h")
sys.path.insert(0, os.path.join(HERE, "..", "genhub"))
from style import r2  # noqa: E402  the hub's rounding of written numbers
ACHIEVEMENTS_HEADER = os.path.join(ROOT, "game", "rewards", "achievements.h")

INK = "#11151f"
TEXT = "#f4f1ea"
DIM = "#aab2c0"
GOLD = "#f2c14e"
GOLD_DARK = "#c99a2e"
GEM = "#4cc3e8"
GREEN = "#3fb56b"
RED = "#e05a5a"
PURPLE = "#8e4ec6"
BACK = "#242a3a"
BACK2 = "#2e3548"
CARD = "#343c52"
WOOD = "#8a5a33"
WOOD_DARK = "#5e3b20"
STEEL = "#c9d1dc"

U = 100.0

# Every resource kind a reward panel can show: (saved key, panel field, picture, Chinese name).
KINDS = [
    ("gold", "gold", "rw_gold", "金币"), ("gem", "gem", "rw_gem", "钻石"),
    ("fireRune", "fire", "rw_fireRune", "火焰符文"), ("starRune", "star", "rw_starRune", "星辰符文"),
    ("sunRune", "sun", "rw_sunRune", "太阳符文"), ("lightningRune", "lightning", "rw_lightningRune", "闪电符文"),
    ("waterRune", "water", "rw_waterRune", "水之符文"), ("scrollUpgrade", "scroll", "rw_scroll", "升级卷轴"),
    ("wood", "wood", "rw_wood", "木材"), ("rock", "rock", "rw_rock", "石头"), ("iron", "iron", "rw_iron", "铁"),
    ("powder", "powder", "rw_powder", "火药"), ("lava", "lava", "rw_lava", "熔岩"), ("diamond", "diamond", "rw_diamond", "钻石矿"),
]
KIND_BY_KEY = {k[0]: k for k in KINDS}
RUNES = ["fireRune", "starRune", "sunRune", "lightningRune", "waterRune"]
CRAFTS = ["wood", "rock", "iron", "powder", "lava", "diamond"]


def P(x, y):
    return [r2(x * U), r2(y * U)]


def ol(w=0.04, c=INK):
    return {"width": r2(w * U), "color": c, "join": "round"}


def rect(c, size, color, radius=0, outline=None):
    s = {"shape": "rect", "center": P(*c), "size": P(*size), "color": color}
    if radius:
        s["radius"] = r2(radius * U)
    if outline:
        s["outline"] = outline
    return s


def poly(points, color, outline=None):
    s = {"shape": "polygon", "points": [P(x, y) for x, y in points], "color": color}
    if outline:
        s["outline"] = outline
    return s


def circle(c, r, color, outline=None):
    s = {"shape": "circle", "center": P(*c), "radius": r2(r * U), "color": color}
    if outline:
        s["outline"] = outline
    return s


def stroke(points, width, color):
    return {"shape": "stroke", "points": [P(x, y) for x, y in points], "width": r2(width * U), "color": color,
            "cap": "round"}


def arc(c, r, start, end, width, color):
    return {"shape": "arc", "center": P(*c), "radius": r2(r * U), "start": start, "end": end, "width": r2(width * U),
            "color": color, "cap": "butt"}


def star_points(c, r_out, r_in, n=5, phase=90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(phase + i * 180.0 / n)
        pts.append((c[0] + r * math.cos(a), c[1] + r * math.sin(a)))
    return pts


# ------------------------------------------------------------------ the prize table


def prizes():
    """The wheel's rows from the header: dicts with r, from, to (degrees, inclusive), key, amount."""
    rows = []
    pattern = re.compile(r'\{\s*(\d+),\s*(\d+),\s*(\d+),\s*"(\w+)",\s*(\d+),\s*PrizeKind::(\w+)\s*\},\s*// wheel-row')
    with open(PRIZES_HEADER, encoding="utf-8") as f:
        for line in f:
            m = pattern.search(line)
            if m:
                rows.append({"r": int(m.group(1)), "from": int(m.group(2)), "to": int(m.group(3)), "key": m.group(4),
                             "amount": int(m.group(5)), "kind": m.group(6)})
    if len(rows) != 8 or sorted(r["r"] for r in rows) != list(range(8)):
        raise SystemExit("%s: expected the eight wheel-row lines 0..7, found %d" % (PRIZES_HEADER, len(rows)))
    return rows


def achievements():
    """The achievement table from the header, in order: dicts with key, story (bool), above, gold, gems."""
    rows = []
    pattern = re.compile(r'\{"(ach\d+)",\s*Measure::(\w+),\s*(\d+),\s*(\d+),\s*(\d+)\}')
    with open(ACHIEVEMENTS_HEADER, encoding="utf-8") as f:
        for m in pattern.finditer(f.read()):
            rows.append({"key": m.group(1), "story": m.group(2) == "StoryLevel", "above": int(m.group(3)),
                         "gold": int(m.group(4)), "gems": int(m.group(5))})
    if [r["key"] for r in rows] != ["ach%d" % n for n in range(1, 13)]:
        raise SystemExit("%s: expected the rows ach1..ach12 of kTable, found %s" % (ACHIEVEMENTS_HEADER,
                                                                                 [r["key"] for r in rows]))
    return rows


# The pointer stands above the disc's centre. A disc turned by z degrees brings the part of its
# picture drawn at angle (90 - z) under it, so prize r's sector is painted over the angles
# 90 - to .. 90 - from of the picture.
POINTER_DEG = 90


def sector_span(row):
    """The picture angles (degrees, counter-clockwise from +x) of the row's sector."""
    return POINTER_DEG - row["to"] - 0.5, POINTER_DEG - row["from"] + 0.5


def sector_mid(row):
    a, b = sector_span(row)
    return (a + b) / 2


WHEEL_RADIUS = 2.2     # the disc on the hub's wheel page
SECTOR_COLORS = ["#8e4ec6", "#8a5a33", "#7f8a99", "#e0603a", "#6b7385", "#4cc3e8", "#3a4154", "#f2c14e"]


def wheel_disc(radius):
    """The disc: a coloured wedge per prize over its stop range, dark gaps between them, a rim."""
    shapes = [circle((0, 0), radius + 0.12, GOLD_DARK, ol(0.06)), circle((0, 0), radius, "#1b2030")]
    for row in prizes():
        a, b = sector_span(row)
        steps = max(4, int((b - a) / 4))
        pts = [(0, 0)] + [(radius * math.cos(math.radians(a + (b - a) * i / steps)),
                            radius * math.sin(math.radians(a + (b - a) * i / steps))) for i in range(steps + 1)]
        shapes.append(poly(pts, SECTOR_COLORS[row["r"]]))
    for i in range(24):  # studs on the rim
        a = math.radians(i * 15)
        shapes.append(circle(((radius + 0.06) * math.cos(a), (radius + 0.06) * math.sin(a)), 0.05, "#fff2c4"))
    shapes.append(circle((0, 0), radius * 0.2, GOLD, ol(0.05)))
    shapes.append(circle((0, 0), radius * 0.08, "#fff2c4"))
    return shapes


# ------------------------------------------------------------------ resource pictures (about 0.6 units)


def resource_icons():
    a = {}
    O = ol(0.035)
    a["rw_gold"] = [circle((-0.1, -0.06), 0.2, GOLD, O), circle((0.1, 0.07), 0.2, GOLD, O),
                    circle((0.1, 0.07), 0.12, "#00000000", ol(0.03, GOLD_DARK))]
    a["rw_gem"] = [poly([(-0.26, 0.08), (-0.14, 0.22), (0.14, 0.22), (0.26, 0.08), (0, -0.26)], GEM, O),
                   poly([(-0.14, 0.22), (0.14, 0.22), (0.08, 0.08), (-0.08, 0.08)], "#a8e6f7")]
    for key, color, mark in [("fireRune", "#e0603a", "fire"), ("starRune", "#f2c14e", "star"),
                             ("sunRune", "#ffb347", "sun"), ("lightningRune", "#8e9bff", "bolt"),
                             ("waterRune", "#4cc3e8", "drop")]:
        stone = [poly([(-0.2, -0.26), (0.2, -0.26), (0.26, 0.1), (0, 0.28), (-0.26, 0.1)], "#3a4154", O)]
        if mark == "fire":
            m = [poly([(0, 0.18), (0.12, -0.02), (0.07, -0.16), (-0.07, -0.16), (-0.12, -0.02)], color)]
        elif mark == "star":
            m = [poly(star_points((0, 0), 0.17, 0.07), color)]
        elif mark == "sun":
            m = [circle((0, 0), 0.09, color)] + [stroke([(0.13 * math.cos(math.radians(t)), 0.13 * math.sin(math.radians(t))),
                                                        (0.19 * math.cos(math.radians(t)), 0.19 * math.sin(math.radians(t)))],
                                                       0.035, color) for t in range(0, 360, 45)]
        elif mark == "bolt":
            m = [poly([(0.04, 0.19), (-0.1, -0.01), (0.0, -0.01), (-0.05, -0.19), (0.1, 0.03), (0.0, 0.03)], color)]
        else:
            m = [poly([(0, 0.18), (0.11, -0.04), (0.06, -0.14), (-0.06, -0.14), (-0.11, -0.04)], color)]
        a["rw_" + key] = stone + m
    a["rw_scroll"] = [rect((0, 0), (0.4, 0.46), "#f4e7b0", 0.04, O), circle((0, 0.24), 0.06, "#c9b37a", O),
                      circle((0, -0.24), 0.06, "#c9b37a", O), stroke([(-0.12, 0.08), (0.12, 0.08)], 0.03, "#8a7a50"),
                      stroke([(-0.12, -0.02), (0.12, -0.02)], 0.03, "#8a7a50"), stroke([(-0.12, -0.12), (0.06, -0.12)], 0.03, "#8a7a50")]
    a["rw_wood"] = [rect((0, -0.08), (0.52, 0.18), WOOD, 0.08, O), rect((0, 0.1), (0.52, 0.18), "#a8743f", 0.08, O),
                    circle((0.24, 0.1), 0.07, "#d9a15f", O)]
    a["rw_rock"] = [poly([(-0.26, -0.18), (0.24, -0.2), (0.28, 0.02), (0.08, 0.22), (-0.18, 0.16)], "#8b93a1", O),
                    stroke([(-0.04, 0.1), (0.1, -0.04)], 0.03, "#5a6270")]
    a["rw_iron"] = [poly([(-0.28, -0.14), (0.28, -0.14), (0.18, 0.12), (-0.18, 0.12)], STEEL, O),
                    poly([(-0.14, 0.06), (0.14, 0.06), (0.1, 0.1), (-0.1, 0.1)], "#ffffff")]
    a["rw_powder"] = [circle((0, -0.06), 0.2, "#5a4a3a", O), rect((0, 0.17), (0.14, 0.1), "#8a7a60", 0.03, O),
                      circle((0.07, -0.02), 0.04, "#e0603a")]
    a["rw_lava"] = [poly([(0, 0.28), (0.18, -0.02), (0.12, -0.2), (-0.12, -0.2), (-0.18, -0.02)], "#ff6a2a", O),
                    circle((0, -0.08), 0.07, "#ffd166")]
    a["rw_diamond"] = [poly([(-0.22, 0.08), (-0.12, 0.2), (0.12, 0.2), (0.22, 0.08), (0, -0.24)], "#e8f6ff", O),
                       poly([(-0.12, 0.2), (0.12, 0.2), (0.06, 0.08), (-0.06, 0.08)], "#ffffff")]
    return a


def chest_art(kind):
    """A chest 2.4 x 1.9 units: body, lid, bands and lock; `kind` tints the bands."""
    band = {"weapon": RED, "resource": GREEN, "runes": PURPLE, "gems": GEM, "scroll": GOLD}[kind]
    O = ol(0.06)
    return [rect((0, -0.4), (2.4, 1.1), WOOD, 0.12, O),
            rect((0, 0.45), (2.4, 0.8), "#a8743f", 0.35, O),
            rect((-0.75, -0.05), (0.28, 1.9), band, 0.06, ol(0.04)),
            rect((0.75, -0.05), (0.28, 1.9), band, 0.06, ol(0.04)),
            rect((0, 0.02), (2.44, 0.14), WOOD_DARK, 0.04),
            rect((0, -0.05), (0.46, 0.52), GOLD, 0.08, O), circle((0, -0.02), 0.07, INK),
            rect((0, 0.72), (1.9, 0.1), "#ffffff44", 0.05)]


def rays():
    """Light rays behind an opening chest (turned by a spinner)."""
    shapes = []
    for i in range(12):
        a = math.radians(i * 30)
        b = math.radians(i * 30 + 12)
        shapes.append(poly([(0, 0), (3.2 * math.cos(a), 3.2 * math.sin(a)), (3.2 * math.cos(b), 3.2 * math.sin(b))],
                           "#fff2c455"))
    shapes.append(circle((0, 0), 1.5, "#fff2c433"))
    return shapes


def sprites():
    """Every picture of the rewards: name -> shapes."""
    s = dict(resource_icons())
    for kind in ("weapon", "resource", "runes", "gems", "scroll"):
        s["rw_chest_" + kind] = chest_art(kind)
    s["rw_rays"] = rays()
    s["rw_wheel_disc"] = wheel_disc(WHEEL_RADIUS)
    s["rw_wheel_pointer"] = [poly([(-0.32, 0.28), (0.32, 0.28), (0, -0.42)], RED, ol(0.05)),
                             circle((0, 0.2), 0.1, "#fff2c4")]
    s["rw_shade"] = [rect((0, 0), (1, 1), "#ffffff")]
    s["rw_square"] = [rect((0, -0.05), (1.5, 1.5), "#9aa1ad", 0.2),
                      rect((0, 0), (1.5, 1.5), "#ffffff", 0.2, ol(0.05)),
                      rect((0, 0.5), (1.2, 0.22), "#ffffff55", 0.1)]
    s["rw_selecter"] = [rect((0, 0), (1.75, 1.75), "#00000000", 0.26, ol(0.09, "#ffffff"))]
    s["rw_check"] = [circle((0, 0), 0.2, GREEN, ol(0.035)), stroke([(-0.09, 0.0), (-0.02, -0.08), (0.1, 0.08)], 0.05, TEXT)]
    s["rw_trophy"] = [poly([(-0.3, 0.3), (0.3, 0.3), (0.22, -0.02), (0.08, -0.12), (-0.08, -0.12), (-0.22, -0.02)], GOLD, ol(0.04)),
                      arc((-0.3, 0.14), 0.12, 90, 270, 0.05, GOLD), arc((0.3, 0.14), 0.12, -90, 90, 0.05, GOLD),
                      rect((0, -0.2), (0.1, 0.16), GOLD_DARK), rect((0, -0.32), (0.36, 0.1), GOLD_DARK, 0.03, ol(0.03))]
    s["rw_skull"] = [circle((0, 0.06), 0.26, TEXT, ol(0.04)), rect((0, -0.18), (0.26, 0.16), TEXT, 0.04, ol(0.04)),
                     circle((-0.1, 0.06), 0.07, INK), circle((0.1, 0.06), 0.07, INK)]
    s["rw_lock"] = [arc((0, 0.1), 0.16, 0, 180, 0.07, STEEL), rect((0, -0.08), (0.44, 0.34), GOLD, 0.06, ol(0.04)),
                    circle((0, -0.06), 0.05, INK)]
    s["rw_video"] = [rect((0, 0), (0.5, 0.36), RED, 0.08, ol(0.035)), poly([(-0.07, 0.1), (0.12, 0), (-0.07, -0.1)], TEXT)]
    s["rw_spark"] = [poly(star_points((0, 0), 0.5, 0.16, 4, 90), "#ffffff")]
    return s
