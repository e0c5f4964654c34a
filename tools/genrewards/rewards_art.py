"""The rewards' pictures, for tools/genrewards/genrewards.py: resource pictures, chests, the wheel's
disc painted from the prize table (tools/common/rewards.py reads it from game/rewards/), and the
small icons of the calendar and achievements.

Shapes are in world units here and written with 100 file units per world unit."""
import math

from common.rewards import WHEEL_RADIUS, prizes, sector_span
from common.palette import INK, TEXT, GOLD, GOLD_DARK, GEM, GREEN, RED, PURPLE
from common.shapes import Shapes, r2, star

WOOD = "#8a5a33"
WOOD_DARK = "#5e3b20"
STEEL = "#c9d1dc"

# Outlines join round on the rewards' pictures; arcs end flat.
_SHAPES = Shapes(r2, join="round", arc_cap="butt")
P, rect, poly, circle, stroke, arc = _SHAPES.P, _SHAPES.rect, _SHAPES.poly, _SHAPES.circle, _SHAPES.stroke, _SHAPES.arc


def ol(w=0.04, c=INK):
    """An outline: (width in world units, colour)."""
    return (w, c)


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
            m = [poly(star((0, 0), 0.17, 0.07), color)]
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
    s["rw_spark"] = [poly(star((0, 0), 0.5, 0.16, 4, 90), "#ffffff")]
    return s
