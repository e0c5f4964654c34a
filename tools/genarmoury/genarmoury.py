#!/usr/bin/env python3
"""Writes the armoury: weapon templates, their art, the skin art and both catalogues.

    python3 tools/genarmoury/genarmoury.py [--check] [content folder]

Output (all under the content folder, default: the repository's content/):
  sprites/weapons2.json                 the pictures of the generated weapons ("wpn_*")
  sprites/skins.json                    head, body, hand and leg of the generated skins
  templates/fight/weapons/weapon*.json  one template per generated weapon
  templates/profile/_WeaponCollector.json, _SkinCollector.json
  scenes/ArmouryTest.json               every weapon icon and skin on one screen

--check writes nothing: it exits with 1 and names every file that differs from what this script
would write (a file edited by hand, or a change here whose output was not committed).

The first weapons and skins of the catalogues are hand-made (their templates and sprites live
in their own files) and are kept in place: weapon numbers and skin indices are saved in
profiles, so new entries are only ever appended.

Art units: 100 file units per world unit. Weapons lie along +x (the grip at -x, the business
end at +x), centred on the weapon's middle. Fighter parts: limbs along y with the hand or foot
at -y, the face looking along +x.
"""
import inspect
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))  # tools/: tools/common/
from common import facts  # noqa: E402
from common import outputs as outputs_cli  # noqa: E402
from common.outputs import check_polygons, sprite_file, text_of  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

INK = "#1d2330"
STEEL, STEEL_DARK, STEEL_LIGHT = "#c8d0dc", "#8b93a1", "#eef2f7"
IRON = "#6b7280"
WOOD, WOOD_DARK, WOOD_LIGHT = "#9a6b43", "#6e4a2e", "#b98a5a"
LEATHER = "#5b3a29"
GOLD, GOLD_DARK = "#f2c14e", "#c9952c"
RED, CRIMSON = "#e5484d", "#8b1e3f"
BLUE, NAVY = "#3e7bfa", "#27407a"
GREEN, TOXIC = "#30a46c", "#8be36b"
PURPLE, VIOLET_DARK = "#8e4ec6", "#4b3a6b"
ORANGE = "#f08a24"
FLAME_RED, FLAME, FLAME_CORE = "#e8452c", "#ff7a2f", "#ffd166"
ICE, ICE_LIGHT, ICE_DARK = "#9fe3ff", "#e6f8ff", "#5fb4d9"
SPARK, VOLT = "#6fd3ff", "#fff27a"
SUN, SUN_RAY = "#ffd54a", "#ffa62b"
BLACK_LACQUER = "#2b2f3a"
WHITE = "#f4f1ea"
SKIN_TONE = "#f0c7a0"

# ------------------------------------------------------------------ shape helpers (file units)


def r1(v):
    return round(v, 1)


def pt(p):
    return [r1(p[0]), r1(p[1])]


def ol(width=4, color=INK):
    return {"width": width, "color": color, "join": "round"}


def poly(points, color, w=4):
    s = {"shape": "polygon", "points": [pt(p) for p in points], "color": color}
    if w:
        s["outline"] = ol(w)
    return s


def circle(c, r, color, w=4):
    s = {"shape": "circle", "center": pt(c), "radius": r1(r), "color": color}
    if w:
        s["outline"] = ol(w)
    return s


def ellipse(c, radii, color, w=4):
    s = {"shape": "ellipse", "center": pt(c), "radii": pt(radii), "color": color}
    if w:
        s["outline"] = ol(w)
    return s


def capsule(a, b, r, color, w=4):
    s = {"shape": "capsule", "from": pt(a), "to": pt(b), "radius": r1(r), "color": color}
    if w:
        s["outline"] = ol(w)
    return s


def rect(c, size, color, radius=0, w=4):
    s = {"shape": "rect", "center": pt(c), "size": pt(size), "color": color}
    if radius:
        s["radius"] = radius
    if w:
        s["outline"] = ol(w)
    return s


def stroke(points, width, color, cap="round", w=0):
    s = {"shape": "stroke", "points": [pt(p) for p in points], "width": r1(width), "cap": cap,
         "join": "round", "color": color}
    if w:
        s["outline"] = ol(w)
    return s


def arc(c, r, start, end, width, color, cap="round", w=0):
    s = {"shape": "arc", "center": pt(c), "radius": r1(r), "start": start, "end": end,
         "width": r1(width), "cap": cap, "color": color}
    if w:
        s["outline"] = ol(w)
    return s


def mirror_y(points):
    return [(x, -y) for (x, y) in reversed(points)]


def spikes(c, r_in, r_out, n, color, half_deg=12, phase=0, w=3):
    out = []
    for i in range(n):
        a = math.radians(phase + 360.0 * i / n)
        h = math.radians(half_deg)
        out.append(poly([(c[0] + r_in * math.cos(a - h), c[1] + r_in * math.sin(a - h)),
                         (c[0] + r_out * math.cos(a), c[1] + r_out * math.sin(a)),
                         (c[0] + r_in * math.cos(a + h), c[1] + r_in * math.sin(a + h))], color, w))
    return out


def bolt(x0, x1, y_amp, color, width=5):
    """A zigzag lightning stroke from x0 to x1."""
    n = 5
    pts = [(x0 + (x1 - x0) * i / n, (y_amp if i % 2 else -y_amp) if 0 < i < n else 0) for i in range(n + 1)]
    return stroke(pts, width, color, "round", 2)


# ------------------------------------------------------------------ weapon part makers
# Each returns (shapes, colliders); a collider is ("box", size, offset, density) or
# ("circle", radius, offset, density) in world units.


def grip(x0, x1, r, color=WOOD, pommel=None, wrap=None):
    s = [capsule((x0, 0), (x1, 0), r, color)]
    if wrap:
        step = 8
        x = x0 + 4
        while x < x1 - 3:
            s.append(stroke([(x, -r + 1), (x + 4, r - 1)], 2.2, wrap))
            x += step
    if pommel:
        s.append(circle((x0 - r - 1, 0), r + 2, pommel))
    return s


def blade_sword(x_guard, x_tip, half, color, edge=STEEL_LIGHT, fuller=STEEL_DARK):
    body = [(x_guard, -half), (x_tip - 22, -half), (x_tip, 0), (x_tip - 22, half), (x_guard, half)]
    return [poly(body, color),
            stroke([(x_guard + 4, half * 0.45), (x_tip - 24, half * 0.45)], 2.2, edge),
            stroke([(x_guard + 6, 0), (x_tip - 26, 0)], 2.4, fuller)]


def flame_blade(x_guard, x_tip, half, color, core):
    """A wavy (flamberge) blade with a bright core."""
    top, bot = [], []
    n = 7
    for i in range(n + 1):
        x = x_guard + (x_tip - 20 - x_guard) * i / n
        wave = 3.5 if i % 2 else -1.5
        top.append((x, half + wave))
        bot.append((x, -half - wave))
    body = bot + [(x_tip, 0)] + list(reversed(top))
    core_pts = [(x_guard + 4, -half * 0.35), (x_tip - 26, -half * 0.25), (x_tip - 10, 0),
                (x_tip - 26, half * 0.25), (x_guard + 4, half * 0.35)]
    return [poly(body, color), poly(core_pts, core, 0)]


def crossguard(x, half_h, color, w=9):
    return [rect((x, 0), (w, 2 * half_h), color, 3)]


def make_dagger(pal):
    s = grip(-40, -16, 5, pal.get("grip", LEATHER), pal.get("pommel", STEEL_DARK), pal.get("wrap"))
    if pal.get("kris"):
        pts_top, pts_bot = [], []
        for i in range(6):
            x = -8 + 50 * i / 5
            y = 6 + (2.5 if i % 2 else -1)
            pts_top.append((x, y))
            pts_bot.append((x, -y))
        s.append(poly(pts_bot + [(62, 0)] + list(reversed(pts_top)), pal["blade"]))
        s.append(stroke([(-4, 0), (46, 0)], 2.2, pal.get("fuller", STEEL_DARK)))
    else:
        s += blade_sword(-8, 62, 7, pal["blade"], pal.get("edge", STEEL_LIGHT), pal.get("fuller", STEEL_DARK))
    s += crossguard(-10, 16, pal.get("guard", STEEL_DARK), 8)
    if pal.get("gem"):
        s.append(circle((-10, 0), 5, pal["gem"], 2))
    return s, [("box", [1.04, 0.16], [0.1, 0], 1)]


def make_sword(pal, length=100, half=8):
    s = grip(-66, -36, 6, pal.get("grip", WOOD), pal.get("pommel", GOLD), pal.get("wrap"))
    if pal.get("flame"):
        s += flame_blade(-28, length, half, pal["blade"], pal["core"])
    elif pal.get("crystal"):
        body = [(-28, -half), (10, -half - 2), (40, -half), (70, -half - 3), (length - 18, -half),
                (length, 0), (length - 18, half), (70, half + 3), (40, half), (10, half + 2), (-28, half)]
        s.append(poly(body, pal["blade"]))
        s.append(poly([(-20, 0), (20, half - 1), (60, 1), (length - 16, 0), (60, -half + 2), (20, -1)],
                      pal["core"], 0))
    else:
        s += blade_sword(-28, length, half, pal["blade"], pal.get("edge", STEEL_LIGHT), pal.get("fuller", STEEL_DARK))
    if pal.get("wings"):
        c = pal["guard"]
        s.append(poly([(-26, 6), (-34, 30), (-22, 22), (-18, 8)], c))
        s.append(poly(mirror_y([(-26, 6), (-34, 30), (-22, 22), (-18, 8)]), c))
        s.append(rect((-28, 0), (10, 18), c, 3))
    else:
        s += crossguard(-28, 22, pal.get("guard", GOLD), 10)
    if pal.get("gem"):
        s.append(circle((-28, 0), 5, pal["gem"], 2))
    span = (length + 66) / 100.0
    return s, [("box", [span - 0.08, 0.2], [(length - 66) / 200.0, 0], 1)]


def make_katana(pal):
    curve = [(-22, -6), (20, -6), (60, -3), (96, 3), (112, 12), (98, 12), (60, 7), (20, 6), (-22, 6)]
    s = [capsule((-72, 0), (-30, 0), 5.5, pal.get("grip", BLACK_LACQUER))]
    for i in range(5):
        x = -66 + i * 8
        s.append(poly([(x, 0), (x + 4, -4), (x + 8, 0), (x + 4, 4)], pal.get("wrap", WHITE), 0))
    s.append(poly(curve, pal["blade"]))
    s.append(stroke([(-18, -2), (20, -2.5), (60, 0.5), (96, 6.5)], 2.2, pal.get("edge", STEEL_LIGHT)))
    if pal.get("flame"):
        s.append(poly([(60, 2), (80, -6), (84, 3), (98, -2), (106, 8), (96, 7), (60, 4)], pal["flame"], 0))
    s.append(ellipse((-26, 0), (5, 14), pal.get("guard", GOLD_DARK)))
    s.append(circle((-77, 0), 4, pal.get("pommel", GOLD), 3))
    return s, [("box", [1.8, 0.16], [0.2, 0.02], 1)]


def shaft(x0, x1, r, color, bands=()):
    s = [capsule((x0, 0), (x1, 0), r, color)]
    for (x, c) in bands:
        s.append(rect((x, 0), (6, 2 * r + 4), c, 2, 3))
    return s


def make_club(pal):
    pts = [(-62, -6), (0, -11), (40, -17), (58, -16), (64, -6), (64, 8), (56, 18), (36, 17), (0, 11), (-62, 6)]
    s = [poly(pts, pal.get("wood", WOOD_LIGHT)),
         ellipse((20, 4), (6, 3), WOOD_DARK, 0), ellipse((44, -6), (5, 3), WOOD_DARK, 0),
         ellipse((50, 9), (3, 2), WOOD_DARK, 0)]
    for x in (-58, -52, -46, -40):
        s.append(stroke([(x, -6), (x + 3, 6)], 2.5, LEATHER))
    if pal.get("nails"):
        for (x, y) in ((30, 16), (46, 19), (60, 12), (30, -16), (46, -19), (60, -12)):
            s.append(poly([(x - 3, y * 0.8), (x, y + (6 if y > 0 else -6)), (x + 3, y * 0.8)], STEEL, 2))
    return s, [("box", [0.66, 0.14], [-0.3, 0], 0.6), ("box", [0.62, 0.32], [0.33, 0], 2)]


def make_axe(pal, double=False, length=55):
    s = shaft(-72, length, 6, pal.get("shaft", WOOD), pal.get("bands", ()))
    blade = pal["blade"]
    if double:
        up = [(30, 7), (54, 7), (60, 22), (76, 46), (62, 54), (42, 57), (22, 54), (8, 46), (24, 22)]
        s.append(poly(up, blade))
        s.append(poly(mirror_y(up), blade))
        for sign in (1, -1):
            s.append(stroke([(12, 44 * sign), (26, 51 * sign), (42, 53 * sign), (58, 51 * sign), (72, 44 * sign)],
                            2.5, pal.get("edge", STEEL_LIGHT)))
        s.append(rect((42, 0), (36, 16), pal.get("hub", STEEL_DARK), 3))
        if pal.get("deco"):
            s.append(bolt(30, 56, 4, pal["deco"], 3.5))
        head = ("box", [0.6, 1.1], [0.42, 0], 3)
    else:
        s.append(rect((40, -12), (18, 14), pal.get("hub", STEEL_DARK), 3))
        up = [(28, 7), (52, 7), (58, 20), (76, 48), (60, 58), (40, 58), (22, 52), (30, 24)]
        s.append(poly(up, blade))
        s.append(stroke([(26, 51), (42, 55), (58, 55), (72, 47)], 3, pal.get("edge", STEEL_LIGHT)))
        if pal.get("flame"):
            s.append(poly([(36, 10), (42, 30), (46, 22), (52, 44), (56, 26), (60, 34), (56, 10)], pal["flame"], 0))
        s.append(rect((40, 0), (26, 16), pal.get("hub", STEEL_DARK), 3))
        head = ("box", [0.52, 0.72], [0.48, 0.22], 3)
    return s, [("box", [1.22, 0.12], [-0.09, 0], 0.5), head]


def make_spear(pal, length=100):
    s = shaft(-96, length - 42, 5, pal.get("shaft", WOOD), pal.get("bands", ()))
    tip = [(length - 46, -10), (length - 30, -12), (length, 0), (length - 30, 12), (length - 46, 10), (length - 40, 0)]
    if pal.get("sun"):
        s.append(circle((length - 44, 0), 20, pal["sun"], 3))
        s += spikes((length - 44, 0), 19, 30, 10, pal.get("ray", SUN_RAY), 10, 18, 2.5)
    s.append(poly(tip, pal.get("blade", STEEL)))
    if pal.get("bolt"):
        s.append(poly([(length - 38, 4), (length - 24, 8), (length - 26, 1), (length - 8, 2), (length - 22, -8),
                       (length - 20, -2)], pal["bolt"], 0))
    else:
        s.append(stroke([(length - 40, 0), (length - 10, 0)], 2.2, pal.get("edge", STEEL_DARK)))
    if pal.get("tassel"):
        c = pal["tassel"]
        s.append(poly([(length - 50, 4), (length - 62, -22), (length - 54, -20), (length - 50, -26),
                       (length - 46, -20), (length - 44, 4)], c, 3))
    span = (length + 96) / 100.0
    return s, [("box", [span - 0.04, 0.12], [(length - 96) / 200.0, 0], 1)]


def make_trident(pal):
    s = shaft(-96, 42, 5, pal.get("shaft", WOOD), pal.get("bands", ()))
    blade = pal.get("blade", STEEL)
    side = [(44, 18), (84, 18), (84, 14), (100, 24), (84, 32), (44, 30)]
    s.append(poly(side, blade))
    s.append(poly(mirror_y(side), blade))
    s.append(rect((46, 0), (14, 64), blade, 4, 4))
    s.append(poly([(46, -5), (88, -5), (88, -11), (108, 0), (88, 11), (88, 5), (46, 5)], blade))
    if pal.get("orb"):
        s.append(circle((46, 0), 8, pal["orb"], 3))
    return s, [("box", [1.44, 0.12], [-0.26, 0], 0.5), ("box", [0.64, 0.64], [0.76, 0], 1.5)]


def make_hammer(pal, big=False):
    if big:
        s = shaft(-78, 36, 7, pal.get("shaft", WOOD_DARK), pal.get("bands", ()))
        s.append(rect((58, 0), (52, 92), pal["head"], 8))
        s.append(rect((58, 0), (52, 20), pal.get("trim", GOLD), 0, 3))
        s.append(rect((58, 36), (52, 8), pal.get("trim", GOLD), 0, 3))
        s.append(rect((58, -36), (52, 8), pal.get("trim", GOLD), 0, 3))
        s.append(circle((58, 0), 8, pal.get("gem", RED), 3))
        return s, [("box", [1.14, 0.14], [-0.2, 0], 0.5), ("box", [0.54, 0.94], [0.58, 0], 3)]
    s = shaft(-76, 44, 6, pal.get("shaft", WOOD_DARK), pal.get("bands", ()))
    s.append(poly([(40, -10), (64, -10), (52, -46)], pal.get("spike", STEEL_DARK)))
    s.append(rect((52, 10), (38, 42), pal["head"], 5))
    s.append(rect((52, 10), (12, 42), pal.get("stripe", STEEL_LIGHT), 0, 0))
    s.append(poly([(46, 31), (52, 44), (58, 31)], pal.get("spike", STEEL_DARK), 3))
    return s, [("box", [1.2, 0.12], [-0.16, 0], 0.5), ("box", [0.38, 0.86], [0.52, -0.02], 3)]


def make_sun_hammer(pal):
    s = shaft(-76, 30, 6, pal.get("shaft", GOLD_DARK), ((-60, GOLD), (10, GOLD)))
    s += spikes((54, 0), 27, 44, 12, SUN_RAY, 11, 0, 3)
    s.append(circle((54, 0), 30, SUN, 4))
    s.append(circle((54, 0), 19, "#fff1b0", 0))
    s.append(circle((49, 6), 3.5, INK, 0))
    s.append(circle((61, 6), 3.5, INK, 0))
    s.append(arc((55, 0), 9, 200, 340, 3, INK))
    return s, [("box", [1.06, 0.12], [-0.23, 0], 0.5), ("circle", 0.4, [0.54, 0], 3)]


def make_mace(pal):
    s = shaft(-68, 28, 6, pal.get("shaft", STEEL_DARK), ((-54, pal.get("band", LEATHER)), (-46, pal.get("band", LEATHER))))
    head = pal.get("head", STEEL)
    for a in (0, 60, 120, 180, 240, 300):
        r = math.radians(a)
        cx, cy = 46 + 18 * math.cos(r), 18 * math.sin(r)
        ex, ey = 46 + 32 * math.cos(r), 32 * math.sin(r)
        nx, ny = -math.sin(r) * 6, math.cos(r) * 6
        s.append(poly([(cx + nx, cy + ny), (ex + nx * 0.5, ey + ny * 0.5), (ex - nx * 0.5, ey - ny * 0.5),
                       (cx - nx, cy - ny)], pal.get("flange", STEEL_DARK), 3))
    s.append(circle((46, 0), 20, head))
    s.append(circle((40, 6), 6, STEEL_LIGHT, 0))
    return s, [("box", [1.0, 0.12], [-0.2, 0], 0.5), ("circle", 0.3, [0.46, 0], 3)]


def make_flail_head(pal, r=26, n=8, spike_len=18):
    s = [ellipse((-r - 6, 0), (9, 6), "#00000000", 0)]
    s[0]["outline"] = {"width": 4, "color": pal.get("ring", STEEL_DARK)}
    s += spikes((0, 0), r - 4, r + spike_len, n, pal.get("spike", STEEL_DARK), 13, 22.5, 3)
    s.append(circle((0, 0), r, pal["ball"], 5))
    if pal.get("glow"):
        s.append(circle((0, 0), r * 0.55, pal["glow"], 0))
    if pal.get("bolt"):
        s.append(poly([(-6, 14), (8, 4), (0, 2), (8, -14), (-8, -2), (0, 0)], pal["bolt"], 2))
    else:
        s.append(circle((-r * 0.3, r * 0.35), r * 0.25, pal.get("shine", STEEL_LIGHT), 0))
    return s, [("circle", round((r + spike_len * 0.5) / 100.0, 2), [0, 0], 1)]


def make_nunchaku(pal):
    s = []
    for x in (-58, -44):
        s.append(ellipse((x, 0), (8, 5), "#00000000", 0))
        s[-1]["outline"] = {"width": 4, "color": STEEL_DARK}
    s.append(capsule((-34, 0), (36, 0), 9, pal["stick"]))
    for x in (-24, 26):
        s.append(rect((x, 0), (6, 18), pal["band"], 2, 3))
    s.append(stroke([(-14, 3), (16, 3)], 2, pal.get("shine", "#5a606b")))
    return s, [("box", [0.86, 0.18], [0, 0], 1)]


def make_sickle(pal):
    s = grip(-54, -2, 6, pal.get("grip", WOOD))
    s.append(rect((0, 0), (8, 16), STEEL_DARK, 2, 3))
    s.append(arc((12, 24), 24, -100, 175, 9, INK, "round"))
    s.append(arc((12, 24), 24, -100, 175, 5, pal["blade"], "round"))
    s.append(arc((12, 24), 27, -60, 60, 2, pal.get("edge", STEEL_LIGHT), "round"))
    return s, [("box", [0.6, 0.14], [-0.26, 0], 1), ("box", [0.48, 0.5], [0.13, 0.24], 1)]


def make_halberd(pal):
    s = shaft(-100, 62, 5, pal.get("shaft", WOOD), pal.get("bands", ()))
    blade, edge = pal.get("blade", STEEL), pal.get("edge", STEEL_LIGHT)
    s.append(poly([(56, -6), (106, 0), (56, 6)], blade))
    s.append(poly([(38, 5), (64, 5), (74, 28), (68, 48), (50, 40), (40, 22)], blade))
    s.append(stroke([(72, 28), (67, 45)], 2.5, edge))
    s.append(poly([(42, -5), (60, -5), (48, -30)], blade))
    s.append(rect((52, 0), (22, 12), pal.get("hub", STEEL_DARK), 2, 3))
    return s, [("box", [2.02, 0.12], [0.03, 0], 0.5), ("box", [0.4, 0.52], [0.56, 0.18], 2)]


def make_scythe(pal):
    s = shaft(-96, 56, 5, pal.get("shaft", WOOD_DARK), pal.get("bands", ()))
    cx, cy = -16, -28
    outer, inner = [], []
    for i in range(13):
        t = i / 12.0
        a = math.radians(28 + 92 * t)
        ro = 84
        ri = 84 - 18 * (1 - t) ** 0.8
        outer.append((cx + ro * math.cos(a), cy + ro * math.sin(a)))
        inner.append((cx + ri * math.cos(a), cy + ri * math.sin(a)))
    s.append(poly(outer + list(reversed(inner[:-1])), pal["blade"]))
    s.append(stroke(outer[1:-1], 2.5, pal.get("edge", STEEL_LIGHT)))
    s.append(rect((56, 2), (14, 14), pal.get("hub", STEEL_DARK), 2, 3))
    return s, [("box", [1.56, 0.12], [-0.2, 0], 0.6), ("box", [0.9, 0.3], [0.04, 0.32], 1)]


def make_glaive(pal):
    s = shaft(-96, 38, 5, pal.get("shaft", "#a23b2a"), pal.get("bands", ()))
    blade = [(36, -8), (74, -10), (100, -2), (114, 18), (96, 20), (88, 12), (70, 12), (36, 10)]
    s.append(poly(blade, pal.get("blade", STEEL)))
    s.append(stroke([(40, -5), (74, -6), (98, 1), (110, 15)], 2.5, pal.get("edge", STEEL_LIGHT)))
    s.append(poly([(64, 11), (70, 24), (76, 12)], pal.get("blade", STEEL), 3))
    s.append(circle((36, 0), 10, "#00000000", 0))
    s[-1]["outline"] = {"width": 4, "color": pal.get("ring", GOLD)}
    return s, [("box", [1.32, 0.12], [-0.3, 0], 0.5), ("box", [0.78, 0.3], [0.74, 0.04], 2)]


def make_staff(pal):
    s = shaft(-92, 50, 5, pal.get("shaft", VIOLET_DARK), pal.get("bands", ()))
    claw = pal.get("claw", GOLD)
    s.append(poly([(48, 4), (60, 20), (78, 24), (66, 14), (56, 4)], claw, 3))
    s.append(poly(mirror_y([(48, 4), (60, 20), (78, 24), (66, 14), (56, 4)]), claw, 3))
    s.append(circle((70, 0), 16, pal["orb"]))
    s.append(poly([(71, 13), (63, -1), (69, -1), (66, -13), (78, 3), (72, 3), (76, 13)], pal.get("bolt", VOLT), 1.5))
    return s, [("box", [1.42, 0.1], [-0.21, 0], 0.5), ("circle", 0.2, [0.7, 0], 2)]


# ------------------------------------------------------------------ the weapons
# Entries 0-3 are the hand-made templates; the rest are generated. The index is the weapon
# number (saved in profiles: rows are only ever appended). Where a number takes part:
#   tier (the tint of its picture, the rows of game/profile/weapon_tiers.h): 0-14 plain,
#     15-20 blue, 21-24 purple, 25 and above red;
#   the in-fight offer of a weapon for a video (game/fight/reward_weapon_in_game.h): 15 .. 33;
#   the chests (kChestTypes in game/rewards/chests.h): the drawn chests -1 (0-14) and -2 (7-20),
#     the calendar's squares 5 (15-20) and 10 (18-24), the story bonus chests -20 (3) and -21 (6);
#   the shop's offer of the day, the weapons page and the crafting recipes read the catalogue, so
#     every number is offered there.
# Auras follow the stats: fire when fireDamage > 0, electric when stunCoeficient > 1.5, sun when
# chanceDisarm > 15 (the thresholds of game/fight/weapon_main.h, read into AURAS).

AURAS = {"fire": facts.value(facts.WEAPON_MAIN_H, "kFireAuraAbove"),
         "electric": facts.value(facts.WEAPON_MAIN_H, "kElectricAuraAbove"),
         "sun": facts.value(facts.WEAPON_MAIN_H, "kSunAuraAbove")}


def weapon_tiers():
    """The rarity tiers (game/profile/weapon_tiers.h): dicts with first, name and hex, the tint as
    the files write it ("#rrggbbaa", each part rounded half up)."""
    out = []
    for first, name, *rgba in facts.rows(facts.WEAPON_TIERS_H, "weapon-tier", 6):
        out.append({"first": first, "name": name,
                    "hex": "#" + "".join("%02x" % int(v * 255 + 0.5 + 1e-9) for v in rgba)})
    return out


HANDMADE = [("weaponSword", 20), ("weaponFlail", 15), ("weaponHammer", 40), ("weaponFireMace", 60)]


class RowError(SystemExit):
    """A weapon row that cannot be made: the generator stops with where it is and what is wrong
    (a SystemExit, so the message is all that is printed, even while the rows are read)."""


def _row_line():
    """The line of this file where the row being read starts (its W(...) call)."""
    here = os.path.abspath(__file__)
    for frame in inspect.stack()[2:]:
        if os.path.abspath(frame.filename) == here:
            return frame.lineno
    return 0


def _weapon_row(key, name, en, make, price, mass, drag, dmg, crit=10, critd=0.5, stun=1.0, disarm=5, life=0,
                fire=0, joint=None, ring=1.5):
    return dict(key=key, name=name, en=en, make=make, price=price, mass=mass, drag=drag, damage=dmg,
                chanceCrit=crit, critDamage=critd, stunCoeficient=stun, chanceDisarm=disarm, lifeSteal=life,
                fireDamage=fire, joint=joint, ring=ring)


def _number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


# What each argument of a row must be: (argument, field written, test, what it must be).
WEAPON_ARGS = [
    ("price", "price", lambda v: isinstance(v, int) and not isinstance(v, bool) and v > 0, "a whole number of gems above 0"),
    ("mass", "mass", lambda v: _number(v) and v > 0, "a body mass above 0"),
    ("drag", "drag", lambda v: _number(v) and v >= 0, "a linear drag of 0 or more"),
    ("dmg", "damage", lambda v: _number(v) and v > 0, "a damage above 0"),
    ("crit", "chanceCrit", lambda v: _number(v) and 0 <= v <= 100, "a percent, 0 to 100"),
    ("critd", "critDamage", lambda v: _number(v) and v >= 0, "0 or more"),
    ("stun", "stunCoeficient", lambda v: _number(v) and v >= 0, "0 or more"),
    ("disarm", "chanceDisarm", lambda v: _number(v) and 0 <= v <= 100, "a percent, 0 to 100"),
    ("life", "lifeSteal", lambda v: _number(v) and 0 <= v <= 100, "a percent, 0 to 100"),
    ("fire", "fireDamage", lambda v: _number(v) and v >= 0, "0 or more"),
    ("ring", "ring", lambda v: _number(v) and v > 0, "a scale above 0"),
]


def W(*args, **kw):
    """One generated weapon:

        W(key, name, en, make, price, mass, drag, dmg, crit=10, critd=0.5, stun=1.0, disarm=5, life=0,
          fire=0, joint=GRIP(x) or CHAIN(d), ring=1.5)

    key     the template's name, "weapon..." (its picture is "wpn_" + the rest, lower case)
    name    the Chinese name the game shows; en: the English name of the tables
    make    a function returning (shapes in file units, colliders) for the picture and the body:
            colliders ("box", [w, h], [x, y], density) or ("circle", r, [x, y], density), world units
    price   gems in the shop
    mass    the body's mass (a fighter's main body is about 1); drag: its linear drag
    dmg     damage per hit at speed 10 before the 0.7 factor (a hit deals speed / 10 * dmg * 0.7)
    crit    percent chance of a critical hit; critd: its extra multiplier (1.5 is added at start)
    stun    the stun factor a hit passes to the victim (1 plain; above 1.5: the electric aura)
    disarm  percent chance a hit makes the victim drop its weapon (above 15: the sun aura)
    life    percent of the damage dealt that heals the holder
    fire    the damage of the first burn tick; 0 = no burning (above 0: the fire aura)
    joint   required: how the holder's hand holds it, GRIP(anchor x) for a held weapon (world units
            from the middle, the grip at -x) or CHAIN(rope length) for a flail or nunchaku
    ring    the scale of the green ring around a free weapon

    A row that cannot be made stops the generator with its line, its key and what is wrong."""
    line = _row_line()
    key = args[0] if args and isinstance(args[0], str) else kw.get("key", "?")
    where = "tools/genarmoury/genarmoury.py:%d: weapon row %r" % (line, key)
    try:
        row = _weapon_row(*args, **kw)
    except TypeError as e:
        raise RowError("%s: %s" % (where, str(e).replace("_weapon_row() ", ""))) from None
    if not isinstance(row["key"], str) or not row["key"].startswith("weapon") or row["key"] == "weapon":
        raise RowError("%s: the key must be \"weapon\" and a name" % where)
    for arg in ("name", "en"):
        if not isinstance(row[arg], str) or not row[arg]:
            raise RowError("%s: %s must be a text" % (where, arg))
    if not callable(row["make"]):
        raise RowError("%s: make must be a function that draws the weapon" % where)
    for arg, field, ok, what in WEAPON_ARGS:
        if not ok(row[field]):
            raise RowError("%s: %s is %r; it must be %s" % (where, arg, row[field], what))
    j = row["joint"]
    if j is None:
        raise RowError("%s: no joint= (GRIP(anchor x) for a held weapon, CHAIN(rope length) for a chained one)"
                       % where)
    if not (isinstance(j, tuple) and len(j) == 3 and _number(j[1]) and j[1] > 0):
        raise RowError("%s: joint is %r; give GRIP(anchor x) or CHAIN(rope length)" % (where, j))
    row["line"] = line
    return row


# Joints: (anchor x, distance, maxDistanceOnly). Held weapons hang by the grip at 0.9; chained
# ones (flails, nunchaku) swing on a longer rope that only limits the distance.
GRIP = lambda x: ([x, 0], 0.9, False)
CHAIN = lambda d: ([0, 0], d, True)

WEAPONS = [
    # ---- plain (4-14)
    W("weaponDagger", "匕首", "Dagger", lambda: make_dagger({"blade": STEEL}), 18, 0.3, 0.15, 14,
      crit=30, critd=0.8, stun=0.5, disarm=4, joint=GRIP(-0.36), ring=1.2),
    W("weaponClub", "木棒", "Club", lambda: make_club({}), 12, 0.7, 0.35, 19.5, crit=5, stun=1.1, disarm=8,
      joint=GRIP(-0.52), ring=1.4),
    W("weaponAxe", "战斧", "Axe", lambda: make_axe({"blade": STEEL}), 30, 0.9, 0.3, 18, crit=15, stun=0.9,
      disarm=8, joint=GRIP(-0.6)),
    W("weaponSpear", "长矛", "Spear", lambda: make_spear({"tassel": RED}), 28, 0.6, 0.2, 17.5, crit=20, stun=0.7,
      disarm=6, joint=GRIP(-0.82), ring=2.0),
    W("weaponSickle", "镰刀", "Sickle", lambda: make_sickle({"blade": STEEL}), 26, 0.4, 0.2, 15.5, crit=25,
      critd=0.6, stun=0.6, disarm=6, life=5, joint=GRIP(-0.46), ring=1.2),
    W("weaponKatana", "武士刀", "Katana", lambda: make_katana({"blade": STEEL}), 45, 0.45, 0.18, 15.5, crit=30,
      critd=0.7, stun=0.6, disarm=6, joint=GRIP(-0.62), ring=1.9),
    W("weaponMace", "钉头锤", "Flanged mace", lambda: make_mace({}), 38, 1.0, 0.35, 22, crit=8, stun=1.3,
      disarm=10, joint=GRIP(-0.56)),
    W("weaponNunchaku", "双节棍", "Nunchaku", lambda: make_nunchaku({"stick": BLACK_LACQUER, "band": GOLD}), 35,
      0.5, 0.2, 17.5, crit=15, stun=1.0, disarm=8, joint=CHAIN(1.1), ring=1.1),
    W("weaponMorningStar", "晨星锤", "Morning star", lambda: make_flail_head({"ball": IRON, "spike": STEEL}),
      48, 1.0, 0.35, 27, crit=8, stun=1.2, disarm=8, joint=CHAIN(1.5), ring=1.2),
    W("weaponTrident", "三叉戟", "Trident", lambda: make_trident({}), 52, 0.8, 0.25, 16, crit=15, stun=0.9,
      disarm=12, joint=GRIP(-0.82), ring=2.0),
    W("weaponWarhammer", "战锤", "Warhammer", lambda: make_hammer({"head": STEEL_DARK}), 58, 1.5, 0.4, 20, crit=5,
      stun=1.4, disarm=12, joint=GRIP(-0.62)),
    # ---- blue (15-20)
    W("weaponDoubleAxe", "双刃斧", "Double axe", lambda: make_axe({"blade": STEEL}, double=True), 85, 1.2, 0.35, 22.5,
      crit=15, stun=1.1, disarm=10, joint=GRIP(-0.62)),
    W("weaponHalberd", "长戟", "Halberd", lambda: make_halberd({"bands": ((-40, STEEL_DARK),)}), 95, 1.0, 0.3, 20.5,
      crit=15, stun=1.0, disarm=14, joint=GRIP(-0.86), ring=2.1),
    W("weaponScythe", "死神镰刀", "Scythe", lambda: make_scythe({"blade": STEEL}), 105, 0.8, 0.25, 17, crit=25,
      critd=0.6, stun=0.8, disarm=8, life=10, joint=GRIP(-0.86), ring=2.0),
    W("weaponIceSword", "寒冰剑", "Ice sword",
      lambda: make_sword({"crystal": True, "blade": ICE, "core": ICE_LIGHT, "guard": ICE_DARK, "grip": NAVY,
                          "pommel": ICE}, 104, 9), 115, 0.6, 0.2, 20, crit=20, critd=0.6, stun=1.45, disarm=10,
      joint=GRIP(-0.6), ring=1.9),
    W("weaponFireSword", "烈焰剑", "Fire sword",
      lambda: make_sword({"flame": True, "blade": FLAME, "core": FLAME_CORE, "guard": "#7a2a1a", "grip": LEATHER,
                          "pommel": FLAME_RED}, 100, 9), 125, 0.55, 0.2, 14, crit=15, stun=0.8, disarm=8, fire=10,
      joint=GRIP(-0.6), ring=1.9),
    W("weaponGlaive", "偃月刀", "Glaive", lambda: make_glaive({}), 135, 0.9, 0.28, 22.5, crit=20, stun=0.9, disarm=12,
      joint=GRIP(-0.82), ring=2.1),
    # ---- purple (21-24)
    W("weaponLightningStaff", "雷电法杖", "Lightning staff", lambda: make_staff({"orb": SPARK}), 170, 0.6, 0.25, 20.5,
      crit=10, stun=2.0, disarm=10, joint=GRIP(-0.8), ring=1.9),
    W("weaponFireAxe", "炎魔斧", "Fire axe",
      lambda: make_axe({"blade": FLAME_RED, "flame": FLAME_CORE, "shaft": BLACK_LACQUER, "hub": "#7a2a1a",
                        "edge": FLAME_CORE, "bands": ((-60, FLAME), (-50, FLAME))}), 185, 1.1, 0.32, 16.5, crit=15,
      stun=1.1, disarm=10, fire=14, joint=GRIP(-0.6)),
    W("weaponVampireDagger", "吸血匕首", "Vampire dagger",
      lambda: make_dagger({"kris": True, "blade": CRIMSON, "fuller": "#5a1028", "guard": VIOLET_DARK, "gem": RED,
                           "grip": BLACK_LACQUER, "pommel": VIOLET_DARK}), 200, 0.3, 0.12, 17.5, crit=35, critd=0.8,
      stun=0.5, disarm=6, life=20, joint=GRIP(-0.36), ring=1.2),
    W("weaponThunderSpear", "雷霆长枪", "Thunder spear",
      lambda: make_spear({"blade": SPARK, "bolt": VOLT, "shaft": NAVY, "bands": ((-70, VOLT), (20, VOLT))}, 104),
      215, 0.7, 0.2, 24, crit=15, stun=1.8, disarm=8, joint=GRIP(-0.84), ring=2.0),
    # ---- red (25 and above)
    W("weaponSunHammer", "太阳神锤", "Sun hammer", lambda: make_sun_hammer({}), 300, 1.6, 0.4, 33.5, crit=8, stun=1.4,
      disarm=25, joint=GRIP(-0.62)),
    W("weaponDragonBlade", "龙牙刀", "Dragon blade",
      lambda: make_katana({"blade": "#d9dde6", "grip": CRIMSON, "wrap": GOLD, "guard": BLACK_LACQUER,
                           "flame": FLAME, "pommel": RED}), 320, 0.5, 0.15, 22, crit=30, critd=0.8, stun=0.8,
      disarm=8, fire=10, joint=GRIP(-0.62), ring=1.9),
    W("weaponStormFlail", "风暴流星锤", "Storm flail",
      lambda: make_flail_head({"ball": NAVY, "spike": SPARK, "bolt": VOLT, "ring": SPARK}, 28, 10, 16), 340,
      1.2, 0.3, 42, crit=10, stun=2.2, disarm=10, joint=CHAIN(1.7), ring=1.2),
    W("weaponFrostHalberd", "霜冻长戟", "Frost halberd",
      lambda: make_halberd({"blade": ICE, "edge": ICE_LIGHT, "hub": ICE_DARK, "shaft": NAVY,
                            "bands": ((-40, ICE), (-70, ICE))}), 360, 1.1, 0.28, 27, crit=15, stun=1.5, disarm=15,
      joint=GRIP(-0.86), ring=2.1),
    W("weaponInfernoStar", "地狱火晨星", "Inferno morning star",
      lambda: make_flail_head({"ball": "#7a2a1a", "spike": FLAME, "glow": FLAME_CORE, "ring": FLAME}, 28, 8, 20),
      380, 1.4, 0.35, 22.5, crit=8, stun=1.3, disarm=8, fire=20, joint=CHAIN(1.8), ring=1.3),
    W("weaponSunSpear", "烈日长枪", "Sun spear",
      lambda: make_spear({"blade": GOLD, "edge": GOLD_DARK, "sun": SUN, "shaft": GOLD_DARK,
                          "bands": ((-60, SUN), (-20, SUN))}, 106), 400, 0.8, 0.2, 27, crit=15, stun=1.0, disarm=22,
      joint=GRIP(-0.84), ring=2.0),
    W("weaponSoulScythe", "噬魂镰", "Soul scythe",
      lambda: make_scythe({"blade": VIOLET_DARK, "edge": TOXIC, "hub": PURPLE, "shaft": BLACK_LACQUER,
                           "bands": ((-30, PURPLE),)}), 420, 0.9, 0.22, 26, crit=25, critd=0.6, stun=0.9, disarm=10,
      life=25, joint=GRIP(-0.86), ring=2.0),
    W("weaponTitanHammer", "泰坦巨锤", "Titan hammer", lambda: make_hammer({"head": STEEL_DARK}, big=True), 440, 2.0,
      0.45, 35, crit=5, critd=0.6, stun=1.5, disarm=15, joint=GRIP(-0.66), ring=1.7),
    W("weaponThunderAxe", "雷神双斧", "Thunder double axe",
      lambda: make_axe({"blade": "#a9c6ff", "edge": ICE_LIGHT, "hub": NAVY, "shaft": NAVY, "deco": VOLT,
                        "bands": ((-60, SPARK), (-50, SPARK))}, double=True), 460, 1.4, 0.35, 33.5, crit=12,
      stun=2.0, disarm=18, joint=GRIP(-0.62)),
    W("weaponPhoenixSword", "凤凰剑", "Phoenix sword",
      lambda: make_sword({"flame": True, "blade": GOLD, "core": FLAME, "wings": True, "guard": FLAME_RED,
                          "gem": SUN, "grip": CRIMSON, "pommel": GOLD}, 108, 10), 480, 0.6, 0.18, 24, crit=20,
      stun=1.0, disarm=16, life=10, fire=12, joint=GRIP(-0.6), ring=1.9),
    W("weaponCelestialTrident", "天神三叉戟", "Celestial trident",
      lambda: make_trident({"blade": GOLD, "orb": SPARK, "shaft": WHITE, "bands": ((-60, GOLD), (-20, GOLD))}),
      500, 1.0, 0.25, 26, crit=15, stun=1.6, disarm=20, fire=8, joint=GRIP(-0.82), ring=2.0),
]

HIT_EFFECT = {"name": "effectHitWeapon", "components": [{
    "type": "ParticleSystem", "playOnAwake": True, "loop": False, "duration": 0.15, "emissionRate": 0,
    "burstCount": 8, "lifetime": 0.3, "speedMin": 2, "speedMax": 4, "spread": 360, "startSize": 0.25,
    "endSize": 0.05, "startColor": "#fff3c4", "endColor": "#fff3c400", "sprite": "spark", "sortingOrder": 6}]}


def sprite_name(w):
    return "wpn_" + w["key"][len("weapon"):].lower()


# Weapon physics shared by every weapon. Weapons are their own collision category: the fighters'
# limbs leave it out of their masks, so a swing passes the arms and legs and lands on the body or
# the head (both colliders of the main body), the parts whose hits count. Weapons float (the
# fighters hover too) and spring off what they strike, keeping much of their speed through the
# contact.
WEAPON_CATEGORY = 2
WEAPON_GRAVITY = 0.0
WEAPON_BOUNCE = 0.6
WEAPON_ANGULAR_DRAG = 0.5


def weapon_template(w, colliders):
    comps = [{"type": "Rigidbody2D", "mass": w["mass"], "linearDrag": w["drag"], "angularDrag": WEAPON_ANGULAR_DRAG,
              "gravityScale": WEAPON_GRAVITY, "continuous": True}]
    for c in colliders:
        if c[0] == "box":
            comps.append({"type": "BoxCollider2D", "size": c[1], "offset": c[2], "density": c[3],
                          "bounciness": WEAPON_BOUNCE, "collisionCategory": WEAPON_CATEGORY})
        else:
            comps.append({"type": "CircleCollider2D", "radius": c[1], "offset": c[2], "density": c[3],
                          "bounciness": WEAPON_BOUNCE, "collisionCategory": WEAPON_CATEGORY})
    anchor, distance, max_only = w["joint"]
    comps += [
        {"type": "DistanceJoint2D", "enabled": False, "anchor": anchor, "connectedAnchor": [0, 0],
         "autoConfigureDistance": False, "distance": distance, "maxDistanceOnly": max_only},
        {"type": "LineRenderer", "enabled": False, "startWidth": 0.05, "endWidth": 0.05, "startColor": "#5a606b",
         "endColor": "#5a606b", "sortingOrder": 2},
        {"type": "AudioSource", "clip": "hit", "playOnAwake": False},
        {"type": "WeaponMain", "weaponName": w["name"], "damage": w["damage"], "chanceDisarm": w["chanceDisarm"],
         "chanceCrit": w["chanceCrit"], "critDamage": w["critDamage"], "stunCoeficient": w["stunCoeficient"],
         "lifeSteal": w["lifeSteal"], "backDamage": 0, "fireDamage": w["fireDamage"]},
        {"type": "OnWeapon"},
    ]
    children = [
        {"name": "freeWeapon", "scale": [w["ring"], w["ring"]],
         "components": [{"type": "SpriteRenderer", "sprite": "white_ring", "color": "#7bd389aa", "sortingOrder": 2}]},
        HIT_EFFECT,
        {"name": "weap2", "components": [{"type": "SpriteRenderer", "sprite": sprite_name(w), "sortingOrder": 3}]},
    ]
    return {"root": {"name": w["key"], "tag": "WeaponFree", "components": comps, "children": children}}


# ------------------------------------------------------------------ skins

HANDMADE_SKINS = [  # (suffix, name, price, hp) of the plain colour skins, kept as they are
    ("white", "白衣", 0, 0), ("red", "赤焰", 500, 10), ("blue", "蓝海", 1000, 20), ("green", "青森", 1500, 30),
    ("yellow", "金光", 2500, 40), ("purple", "紫影", 4000, 50), ("orange", "橙风", 6000, 60),
    ("black", "黑夜", 9000, 80)]


def eye(x=12, y=6, r=4.5, color=INK):
    return circle((x, y), r, color, 0)


def face(color):
    return circle((0, 0), 28, color, 5)


def head_knight():
    return [face(STEEL), rect((16, 4), (20, 6), INK, 2, 0), stroke([(-22, 12), (22, 14)], 3, STEEL_DARK),
            capsule((-4, 26), (-16, 46), 6, RED, 3), circle((-2, -10), 3, STEEL_DARK, 0), circle((8, -12), 3, STEEL_DARK, 0)]


def head_ninja():
    return [face(BLACK_LACQUER), rect((14, 6), (26, 12), SKIN_TONE, 5, 0), eye(16, 6, 4),
            stroke([(-27, 14), (24, 16)], 7, RED), poly([(-24, 14), (-46, 4), (-40, 16)], RED, 3),
            poly([(-24, 12), (-44, -8), (-34, 4)], RED, 3)]


def head_samurai():
    return [face(SKIN_TONE), eye(14, 2, 4), stroke([(8, 9), (20, 10)], 2.5, INK),
            poly([(-30, 4), (30, 10), (26, 22), (0, 32), (-24, 28), (-34, 12)], CRIMSON, 4),
            stroke([(-32, 6), (30, 12)], 4, GOLD), poly([(-4, 30), (-22, 56), (-6, 40), (8, 58), (6, 30)], GOLD, 3),
            poly([(-28, 4), (-36, -22), (-22, -16), (-20, 2)], CRIMSON, 3)]


def head_pirate():
    return [face(SKIN_TONE), eye(14, 4), rect((8, 6), (12, 10), INK, 3, 0), stroke([(-24, 20), (22, 4)], 2.5, INK),
            stroke([(8, -14), (22, -12)], 2.5, INK),
            poly([(-40, 18), (-28, 26), (0, 50), (28, 26), (40, 18), (20, 26), (0, 34), (-20, 26)], BLACK_LACQUER, 4),
            poly([(-22, 24), (0, 46), (22, 24), (0, 30)], BLACK_LACQUER, 0), circle((0, 34), 4, WHITE, 2)]


def head_viking():
    return [face(SKIN_TONE), eye(14, 4), poly([(-4, -8), (26, -8), (20, -28), (0, -34), (-10, -24)], ORANGE, 4),
            arc((0, 6), 28, 10, 170, 14, STEEL_DARK, "butt", 4), stroke([(0, 20), (0, 34)], 5, STEEL),
            poly([(20, 26), (38, 36), (44, 58), (30, 44), (16, 34)], WHITE, 3),
            poly(mirror_y([(20, -26), (38, -36), (44, -58), (30, -44), (16, -34)]), WHITE, 3)]


def head_pharaoh():
    s = [poly([(-28, 22), (14, 28), (18, 10), (24, -6), (-4, -42), (-26, -40)], GOLD, 4)]
    for y in (-30, -18, -6, 6):
        s.append(stroke([(-22, y), (8, y + 6)], 4, BLUE))
    s += [circle((12, 0), 17, "#c98d5a", 4), eye(18, 4, 3.5), stroke([(14, 8), (26, 8)], 2.5, INK),
          rect((22, -18), (5, 12), GOLD, 2, 3), poly([(10, 26), (22, 34), (24, 24)], GOLD, 3)]
    return s


def head_clown():
    return [face(WHITE), circle((-22, 18), 12, RED, 3), circle((-26, -4), 11, ORANGE, 3), circle((-18, 26), 9, "#f5c84b", 3),
            circle((14, 10), 7, BLUE, 0), eye(14, 10, 3.5), circle((29, -2), 7, RED, 3),
            arc((14, -4), 11, 220, 320, 4, RED)]


def head_robot():
    return [capsule((0, 28), (0, 44), 3, STEEL_DARK, 3), circle((0, 46), 5, RED, 3),
            rect((0, 0), (56, 56), STEEL, 8, 5), rect((12, 6), (26, 12), INK, 4, 0), rect((16, 6), (8, 6), SPARK, 2, 0),
            rect((8, -14), (22, 6), STEEL_DARK, 2, 0), rect((-30, 0), (8, 20), STEEL_DARK, 2, 3)]


def head_zombie():
    return [face("#8fbf6a"), circle((13, 7), 6, "#f2f2d0", 2), eye(15, 6, 2.5), stroke([(-20, 16), (-6, 10)], 2, INK),
            stroke([(-18, 18), (-16, 8)], 2, INK), stroke([(-12, 16), (-10, 6)], 2, INK),
            poly([(4, -10), (24, -8), (20, -14), (6, -16)], "#5a3a3a", 0), poly([(-26, 10), (-14, 30), (-22, 24), (-30, 14)], "#4e7a3a", 3)]


def head_wizard():
    return [face(SKIN_TONE), eye(14, 6), poly([(-8, -6), (26, -8), (20, -34), (4, -40), (-14, -28)], WHITE, 4),
            poly([(-38, 16), (34, 22), (24, 30), (-30, 26)], NAVY, 4), poly([(-26, 24), (22, 28), (-28, 80)], BLUE, 4),
            poly([(-8, 44), (-6, 50), (0, 50), (-5, 53), (-3, 59), (-8, 55), (-13, 59), (-11, 53), (-16, 50), (-10, 50)], "#f5c84b", 0)]


def head_cowboy():
    return [face(SKIN_TONE), eye(14, 4), stroke([(6, -8), (20, -10)], 3, "#6e4a2e"),
            ellipse((0, 20), (44, 7), WOOD, 4), poly([(-22, 20), (-18, 42), (0, 38), (18, 42), (22, 20)], WOOD, 4),
            stroke([(-20, 24), (20, 24)], 4, INK)]


def head_luchador():
    return [face(FLAME_RED), poly([(8, 14), (24, 8), (20, 2), (6, 6)], WHITE, 0), eye(15, 7, 3.5),
            poly([(-26, -4), (0, 18), (-4, -22)], "#f5c84b", 0), poly([(-12, 26), (0, 10), (10, 26)], "#f5c84b", 0),
            rect((20, -12), (12, 6), SKIN_TONE, 3, 0), stroke([(-27, 8), (-14, -6)], 3, WHITE)]


def head_astronaut():
    return [circle((0, 0), 31, WHITE, 5), ellipse((10, 2), (17, 15), "#2a3550", 4), ellipse((15, 8), (5, 3), ICE_LIGHT, 0),
            rect((-28, 0), (8, 22), STEEL_DARK, 3, 3), capsule((-10, 28), (-14, 40), 2, STEEL_DARK, 2), circle((-14, 42), 3, RED, 2)]


def head_skeleton():
    return [face("#ece8dc"), ellipse((13, 6), (7, 8), INK, 0), poly([(22, -4), (26, -10), (20, -10)], INK, 0),
            rect((12, -18), (22, 6), INK, 2, 0), stroke([(8, -18), (8, -14)], 1.5, "#ece8dc"),
            stroke([(14, -18), (14, -14)], 1.5, "#ece8dc"), stroke([(-14, 18), (-4, 8)], 2, "#b8b3a4")]


def head_demon():
    return [poly([(-4, 22), (-16, 50), (8, 26)], "#f4f1ea", 3), poly([(14, 22), (24, 48), (24, 18)], "#f4f1ea", 3),
            face("#b3262c"), poly([(6, 12), (22, 6), (20, 2), (8, 6)], VOLT, 0), stroke([(2, 16), (22, 12)], 3, INK),
            arc((14, -6), 10, 200, 340, 3, INK), poly([(14, -14), (16, -20), (18, -14)], WHITE, 0)]


def head_panda():
    return [circle((-16, 22), 10, INK, 0), circle((10, 26), 10, INK, 0), face(WHITE),
            ellipse((13, 5), (7, 9), INK, 0), circle((14, 7), 2.5, WHITE, 0), ellipse((26, -6), (4, 3), INK, 0),
            arc((20, -12), 6, 240, 330, 2.5, INK)]


def head_emperor():
    return [face(SKIN_TONE), eye(14, 6), stroke([(10, -14), (22, -10)], 3, INK), poly([(12, -16), (22, -30), (2, -24)], "#3a2a1a", 0),
            poly([(-24, 18), (-26, 46), (-14, 34), (-4, 52), (6, 34), (18, 46), (22, 20)], GOLD, 4),
            circle((-4, 36), 4, RED, 2), circle((-22, 30), 3, BLUE, 2), circle((18, 30), 3, BLUE, 2)]


def body_plain(color, deco=()):
    return [capsule((0, -42), (0, 42), 22, color, 5)] + list(deco)


def belt(color=LEATHER, y=-18, buckle=GOLD):
    return [rect((0, y), (40, 9), color, 2, 0), rect((12, y), (10, 10), buckle, 2, 2)]


def limb(color, length, radius, end_color=None, end_kind=None, band=None):
    s = [capsule((0, -length), (0, length), radius, color, 4)]
    if band:
        s.append(rect((0, 0), (2 * radius + 2, 8), band, 2, 3))
    if end_kind == "glove":
        s.append(circle((0, -length - 2), radius + 2, end_color, 4))
    elif end_kind == "cuff":
        s.append(rect((0, -length + 10), (2 * radius + 4, 10), end_color, 3, 3))
    elif end_kind == "boot":
        s.append(poly([(-radius - 1, -length + 14), (radius + 1, -length + 14), (radius + 1, -length - 2),
                       (radius + 12, -length - 6), (radius + 12, -length - 14), (-radius - 1, -length - 14)],
                      end_color, 4))
    elif end_kind == "claw":
        s.append(circle((0, -length - 2), radius + 1, end_color, 4))
        for dx in (-6, 0, 6):
            s.append(poly([(dx - 2, -length - 10), (dx + 2, -length - 10), (dx + 3, -length - 20)], WHITE, 2))
    return s


def hand(color, end_color=None, end_kind=None, band=None):
    return limb(color, 28, 10, end_color, end_kind, band)


def leg(color, end_color=None, end_kind=None, band=None):
    return limb(color, 32, 12, end_color, end_kind, band)


def stripes(colors, ys):
    return [rect((0, y), (42, 8), c, 0, 0) for y, c in zip(ys, colors)]


SKINS = [
    # key, name, en, price, hp, head, body, hand, leg
    ("knight", "铁骑士", "Knight", 12000, 90, head_knight(),
     body_plain(STEEL_DARK, [rect((2, 10), (34, 50), STEEL, 10, 3), stroke([(2, 32), (2, -10)], 3, RED)] + belt()),
     hand(STEEL_DARK, STEEL, "glove", STEEL), leg(STEEL_DARK, STEEL, "boot")),
    ("ninja", "影忍", "Ninja", 15000, 100, head_ninja(),
     body_plain(BLACK_LACQUER, [stroke([(-14, 36), (16, -8)], 6, "#3b4152")] + belt(RED, -20, RED)),
     hand(BLACK_LACQUER, "#3b4152", "cuff"), leg(BLACK_LACQUER, "#3b4152", "boot")),
    ("samurai", "武士", "Samurai", 18000, 110, head_samurai(),
     body_plain("#3b4152", [rect((0, 16), (40, 8), CRIMSON, 0, 3), rect((0, 4), (40, 8), CRIMSON, 0, 3),
                            rect((0, -8), (40, 8), CRIMSON, 0, 3)] + belt(GOLD, -26, GOLD_DARK)),
     hand("#3b4152", CRIMSON, "cuff", CRIMSON), leg("#3b4152", BLACK_LACQUER, "boot", CRIMSON)),
    ("pirate", "海盗船长", "Pirate", 21000, 120, head_pirate(),
     body_plain(WHITE, stripes([RED, RED, RED], [22, 4, -14]) + [rect((-10, 8), (16, 70), NAVY, 6, 3)] + belt()),
     hand(WHITE, SKIN_TONE, "glove", RED), leg(NAVY, BLACK_LACQUER, "boot")),
    ("viking", "维京战士", "Viking", 24000, 130, head_viking(),
     body_plain("#7d5232", [ellipse((0, 36), (24, 12), "#c9b18c", 3), stroke([(-16, 30), (16, -20)], 5, LEATHER)] + belt()),
     hand(SKIN_TONE, "#c9b18c", "cuff", LEATHER), leg("#7d5232", "#c9b18c", "boot")),
    ("pharaoh", "法老", "Pharaoh", 28000, 140, head_pharaoh(),
     body_plain("#c98d5a", [poly([(-20, 40), (22, 40), (16, 20), (-16, 20)], GOLD, 3), stroke([(-18, 34), (18, 34)], 3, BLUE),
                            rect((0, -30), (42, 30), WHITE, 6, 3), rect((0, -18), (44, 8), GOLD, 2, 3)]),
     hand("#c98d5a", GOLD, "cuff", GOLD), leg("#c98d5a", GOLD, "boot")),
    ("clown", "小丑", "Clown", 32000, 150, head_clown(),
     body_plain("#f5c84b", [circle((6, 24), 6, RED, 0), circle((-8, 4), 6, BLUE, 0), circle((8, -16), 6, GREEN, 0),
                            circle((-6, -34), 6, PURPLE, 0), circle((14, 40), 8, RED, 3)]),
     hand(BLUE, WHITE, "glove"), leg(RED, "#f5c84b", "boot")),
    ("robot", "机甲", "Robot", 36000, 160, head_robot(),
     body_plain(STEEL, [rect((4, 14), (30, 26), STEEL_DARK, 4, 3), circle((-2, 18), 4, RED, 0), circle((10, 18), 4, TOXIC, 0),
                        rect((4, -24), (30, 8), STEEL_DARK, 2, 0), rect((4, -36), (30, 6), STEEL_DARK, 2, 0)]),
     hand(STEEL, STEEL_DARK, "glove", STEEL_DARK), leg(STEEL, STEEL_DARK, "boot", STEEL_DARK)),
    ("zombie", "僵尸", "Zombie", 40000, 170, head_zombie(),
     body_plain("#6a7a8c", [poly([(-22, -40), (-10, -52), (0, -42), (10, -54), (22, -40), (22, -30), (-22, -30)], "#8fbf6a", 0),
                            stroke([(-8, 20), (12, 10)], 2, INK), stroke([(-4, 24), (-2, 8)], 2, INK),
                            stroke([(4, 20), (6, 4)], 2, INK)]),
     hand("#8fbf6a", "#8fbf6a", "claw"), leg("#5a5f7a", "#8fbf6a", "glove")),
    ("wizard", "大法师", "Wizard", 45000, 180, head_wizard(),
     body_plain(BLUE, [poly([(-6, 50), (16, 46), (6, -10), (-2, -12)], WHITE, 3),
                       poly([(-2, 10), (0, 16), (6, 16), (1, 19), (3, 25), (-2, 21), (-7, 25), (-5, 19), (-10, 16), (-4, 16)], "#f5c84b", 0)]),
     hand(BLUE, SKIN_TONE, "glove", "#f5c84b"), leg(NAVY, "#6e4a2e", "boot")),
    ("cowboy", "牛仔", "Cowboy", 50000, 190, head_cowboy(),
     body_plain("#4a78b5", [poly([(-22, 40), (-4, 40), (-4, -30), (-22, -30)], WOOD, 0),
                            circle((10, 22), 6, GOLD, 3)] + belt(LEATHER, -26, GOLD)),
     hand("#4a78b5", "#b98a5a", "glove"), leg("#3b5f99", WOOD, "boot", LEATHER)),
    ("luchador", "摔角王", "Luchador", 56000, 200, head_luchador(),
     body_plain(SKIN_TONE, [rect((0, -32), (44, 26), FLAME_RED, 8, 3), rect((0, -22), (44, 6), "#f5c84b", 0, 0)]),
     hand(SKIN_TONE, FLAME_RED, "cuff", "#f5c84b"), leg(FLAME_RED, "#f5c84b", "boot")),
    ("astronaut", "宇航员", "Astronaut", 62000, 210, head_astronaut(),
     body_plain(WHITE, [rect((6, 14), (24, 20), STEEL_DARK, 4, 3), circle((0, 16), 3, RED, 0), circle((10, 16), 3, TOXIC, 0),
                        rect((-24, 10), (10, 50), STEEL_DARK, 4, 3)] + belt(STEEL_DARK, -24, ORANGE)),
     hand(WHITE, ORANGE, "glove", ORANGE), leg(WHITE, STEEL_DARK, "boot", ORANGE)),
    ("skeleton", "骷髅王", "Skeleton", 70000, 220, head_skeleton(),
     body_plain(BLACK_LACQUER, [stroke([(0, 40), (0, -40)], 6, "#ece8dc")] +
                [stroke([(-16, y), (16, y)], 4, "#ece8dc") for y in (28, 16, 4, -8)] +
                [ellipse((0, -30), (16, 8), "#ece8dc", 3)]),
     hand(BLACK_LACQUER, "#ece8dc", "glove", "#ece8dc"), leg(BLACK_LACQUER, "#ece8dc", "boot", "#ece8dc")),
    ("demon", "炎魔", "Demon", 80000, 235, head_demon(),
     body_plain("#b3262c", [poly([(-20, 30), (0, 4), (20, 30), (0, 16)], BLACK_LACQUER, 0),
                            poly([(-18, -10), (0, -40), (18, -10), (0, -22)], "#7a1a1f", 0)]),
     hand("#b3262c", BLACK_LACQUER, "claw"), leg("#7a1a1f", BLACK_LACQUER, "boot")),
    ("panda", "功夫熊猫", "Kung-fu panda", 90000, 250, head_panda(),
     body_plain(WHITE, [capsule((0, 30), (0, 44), 20, INK, 0), rect((0, -12), (44, 8), RED, 2, 0),
                        rect((12, -12), (8, 12), RED, 2, 2)]),
     hand("#3a3d46", "#3a3d46", "glove"), leg("#3a3d46", "#3a3d46", "boot")),
    ("emperor", "黄金帝王", "Golden emperor", 100000, 280, head_emperor(),
     body_plain(CRIMSON, [poly([(-22, 40), (22, 40), (22, 28), (-22, 28)], GOLD, 0), stroke([(4, 34), (4, -40)], 6, GOLD),
                          circle((4, 8), 7, RED, 3)] + belt(GOLD, -20, SUN)),
     hand(CRIMSON, GOLD, "glove", GOLD), leg(CRIMSON, GOLD, "boot", GOLD)),
]


def skin_sprites(key, head, body, hnd, lg):
    return {"head_" + key: {"shapes": head}, "body_" + key: {"shapes": body},
            "hand_" + key: {"shapes": hnd}, "leg_" + key: {"shapes": lg}}


# ------------------------------------------------------------------ the test scene


def text(name, pos, s, size=0.2, color="#eef2f7"):
    return {"name": name, "position": pos, "components": [
        {"type": "TextMesh", "text": s, "characterSize": size, "color": color, "sortingOrder": 10}]}


def armoury_scene(weapons_all, skins_all):
    objs = [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0.9, -10],
             "components": [{"type": "Camera", "orthographicSize": 10.4, "backgroundColor": "#272c38"}]}]
    tints = [(t["first"], t["hex"]) for t in weapon_tiers()]
    cols, cw, ch = 9, 3.9, 2.0
    x0, y0 = -cw * (cols - 1) / 2, 8.6
    for i, (key, icon, label) in enumerate(weapons_all):
        cx, cy = x0 + (i % cols) * cw, y0 - (i // cols) * ch
        tint = None
        for lo, c in tints:
            if i >= lo:
                tint = c
        cell = {"name": "w%d" % i, "position": [round(cx, 2), round(cy, 2)], "children": [
            {"name": "weap2", "position": [0, 0.25],
             "components": [{"type": "SpriteRenderer", "sprite": icon, "sortingOrder": 3}]},
            text("label", [0, -0.65], "%d %s" % (i, label), 0.22)]}
        if tint:  # the rarity tier, as the inventory tints the picture
            cell["children"].insert(0, {"name": "tier", "position": [0, -0.1], "scale": [cw - 0.2, ch - 0.15],
                                        "components": [{"type": "SpriteRenderer", "sprite": "white_square",
                                                        "color": tint, "sortingOrder": 0}]})
        objs.append(cell)
    scols, sw = 13, 2.7
    weapon_rows = -(-len(weapons_all) // cols)  # the skins start under the last row of weapons
    sx0, sy0 = -sw * (scols - 1) / 2, y0 - weapon_rows * ch - 1.6
    for i, (suffix, label) in enumerate(skins_all):
        cx, cy = sx0 + (i % scols) * sw, sy0 - (i // scols) * 3.6
        objs.append({"name": "s%d" % i, "position": [round(cx, 2), round(cy, 2)], "children": [
            {"name": "head", "position": [0.15, 0.95],
             "components": [{"type": "SpriteRenderer", "sprite": "head_" + suffix, "sortingOrder": 3}]},
            {"name": "body", "position": [0.15, 0],
             "components": [{"type": "SpriteRenderer", "sprite": "body_" + suffix, "sortingOrder": 2}]},
            {"name": "hand", "position": [-0.45, 0.05],
             "components": [{"type": "SpriteRenderer", "sprite": "hand_" + suffix, "sortingOrder": 4}]},
            {"name": "leg", "position": [0.75, -0.6],
             "components": [{"type": "SpriteRenderer", "sprite": "leg_" + suffix, "sortingOrder": 1}]},
            text("label", [0, -1.4], "%d %s" % (i, label), 0.22)]})
    return {"objects": objs}


# ------------------------------------------------------------------ output


def outputs(content):
    """Every file this script writes under `content`, by path, with its text."""
    seen = {k: "a hand-made weapon" for k, _ in HANDMADE}
    for w in WEAPONS:
        if w["key"] in seen:
            raise RowError("tools/genarmoury/genarmoury.py:%d: weapon row %r: the key is taken by %s"
                           % (w["line"], w["key"], seen[w["key"]]))
        seen[w["key"]] = "the row at line %d" % w["line"]
    assert len(HANDMADE) + len(WEAPONS) >= 34, "the in-fight offer draws weapon numbers up to 33"
    files = {}

    weapon_sprites = {}
    for w in WEAPONS:
        shapes, colliders = w["make"]()
        weapon_sprites[sprite_name(w)] = {"shapes": shapes}
        files[os.path.join(content, "templates", "fight", "weapons", w["key"] + ".json")] = \
            text_of(weapon_template(w, colliders))
    check_polygons(weapon_sprites)
    files[os.path.join(content, "sprites", "weapons2.json")] = sprite_file(
        "Generated by tools/genarmoury/genarmoury.py: the icons of the generated weapons. "
        "Long axis along +x, grip at -x, origin at the weapon's middle.", weapon_sprites)

    skin_spr = {}
    for (key, _n, _e, _p, _h, head, body, hnd, lg) in SKINS:
        skin_spr.update(skin_sprites(key, head, body, hnd, lg))
    check_polygons(skin_spr)
    files[os.path.join(content, "sprites", "skins.json")] = sprite_file(
        "Generated by tools/genarmoury/genarmoury.py: head, body, hand and leg of the generated "
        "skins. Limbs along y with the hand or foot at -y; the face looks along +x.", skin_spr)

    prices = [p for _, p in HANDMADE] + [w["price"] for w in WEAPONS]
    files[os.path.join(content, "templates", "profile", "_WeaponCollector.json")] = text_of({"root": {
        "name": "_WeaponCollector", "components": [{
            "type": "WeaponCollector",
            "Weapons": [k for k, _ in HANDMADE] + [w["key"] for w in WEAPONS],
            "weaponPrice": prices}]}})

    all_skins = [(s, n, p, h) for (s, n, p, h) in HANDMADE_SKINS] + [(k, n, p, h) for (k, n, _e, p, h, *_r) in SKINS]
    files[os.path.join(content, "templates", "profile", "_SkinCollector.json")] = text_of({"root": {
        "name": "_SkinCollector", "components": [{
            "type": "SkinCollector",
            "skinPrice": [s[2] for s in all_skins],
            "head": ["head_" + s[0] for s in all_skins],
            "body": ["body_" + s[0] for s in all_skins],
            "hand": ["hand_" + s[0] for s in all_skins],
            "leg": ["leg_" + s[0] for s in all_skins],
            "skinName": [s[1] for s in all_skins],
            "hpBonus": [s[3] for s in all_skins]}]}})

    handmade_icons = {"weaponSword": "weapon_sword", "weaponFlail": "weapon_flail", "weaponHammer": "weapon_hammer",
                      "weaponFireMace": "weapon_mace"}
    handmade_en = {"weaponSword": "Sword", "weaponFlail": "Flail", "weaponHammer": "Thunder hammer",
                   "weaponFireMace": "Fire mace"}
    weapons_all = [(k, handmade_icons[k], handmade_en[k]) for k, _ in HANDMADE] + \
                  [(w["key"], sprite_name(w), w["en"]) for w in WEAPONS]
    skins_all = [(s[0], s[0]) for s in HANDMADE_SKINS] + [(s[0], s[2]) for s in SKINS]
    files[os.path.join(content, "scenes", "ArmouryTest.json")] = text_of(armoury_scene(weapons_all, skins_all))
    return files


def print_table():
    """A table for whoever tunes the numbers."""
    def tier(i):
        return ([t["name"] for t in weapon_tiers() if i >= t["first"]] or ["plain"])[-1]
    for i, w in enumerate(WEAPONS, start=len(HANDMADE)):
        auras = [a for a, on in (("fire", w["fireDamage"] > AURAS["fire"]),
                                 ("electric", w["stunCoeficient"] > AURAS["electric"]),
                                 ("sun", w["chanceDisarm"] > AURAS["sun"])) if on]
        print("%2d %-22s %-6s %4d gems  dmg %4.1f  mass %.2f  drag %.2f  %s" % (
            i, w["en"], tier(i), w["price"], w["damage"], w["mass"], w["drag"], ",".join(auras)))


def main(argv):
    status = outputs_cli.run(argv, outputs, "tools/genarmoury/genarmoury.py", os.path.join(ROOT, "content"))
    if status == 0 and "--check" not in argv:
        print_table()
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
