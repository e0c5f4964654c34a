"""The hub's pictures that are not plain boxes: icons for the tabs and buttons, the
mode cards' illustrations. Flat fills with an ink outline, as the fights' art. Sizes in world
units (about 0.6 across for an icon)."""
import math

from common.shapes import star
from style import (INK, GOLD, GOLD_DARK, GEM, GREEN, RED, ORANGE, PURPLE, BLUE, TEAL, TEXT, DIM, BACK2, CARD,
                   s_rect, s_poly, s_circle, s_stroke, s_arc)

O = (0.035, INK)     # the outline of icons
STEEL = "#c9d1dc"
STEEL_DARK = "#7d8796"
WOOD = "#8a5a34"
SKIN = "#f4d0a4"


def sword(x0, y0, x1, y1, scale=1.0, blade=STEEL):
    """A sword from its pommel (x0, y0) to its tip (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    L = math.hypot(dx, dy)
    ux, uy = dx / L, dy / L
    nx, ny = -uy, ux

    def at(t, s):
        return (x0 + ux * t + nx * s, y0 + uy * t + ny * s)
    g = 0.22 * L
    w = 0.06 * scale
    return [
        s_poly([at(g, -w), at(L - 0.1 * L, -w), at(L, 0), at(L - 0.1 * L, w), at(g, w)], blade, O),
        s_stroke([at(g, -0.13 * scale), at(g, 0.13 * scale)], 0.07 * scale, GOLD_DARK),
        s_stroke([at(0.04 * L, 0), at(g, 0)], 0.07 * scale, WOOD),
        s_circle(at(0.02 * L, 0), 0.05 * scale, GOLD),
    ]


def stick_figure(c, s, color, arm=20):
    """A fighter as the fights draw it: round head, a bar body, limbs as strokes."""
    x, y = c
    w = 0.09 * s
    return [
        s_stroke([(x, y + 0.1 * s), (x - 0.28 * s, y - 0.55 * s)], w, color),
        s_stroke([(x, y + 0.1 * s), (x + 0.28 * s, y - 0.55 * s)], w, color),
        s_stroke([(x, y + 0.55 * s), (x - 0.4 * s, y + 0.55 * s - math.sin(math.radians(arm)) * 0.4 * s)], w, color),
        s_stroke([(x, y + 0.55 * s), (x + 0.4 * s, y + 0.2 * s)], w, color),
        s_rect((x, y + 0.42 * s), (0.2 * s, 0.7 * s), color, 0.08 * s, O),
        s_circle((x, y + 0.98 * s), 0.22 * s, color, O),
    ]


def icons():
    a = {}
    a["ico_shop"] = [  # a shopping bag
        s_arc((0, 0.12), 0.15, 0, 180, 0.05, INK),
        s_poly([(-0.26, 0.14), (0.26, 0.14), (0.3, -0.26), (-0.3, -0.26)], ORANGE, O),
        s_rect((0, -0.06), (0.36, 0.06), "#ffffff55", 0.03)]
    a["ico_story"] = sword(-0.26, -0.26, 0.28, 0.28) + [  # crossed swords
        shape for shape in sword(0.26, -0.26, -0.28, 0.28)]
    a["ico_online"] = stick_figure((-0.16, -0.3), 0.34, BLUE) + stick_figure((0.16, -0.3), 0.34, RED)
    a["ico_items"] = [  # a backpack
        s_rect((0, -0.04), (0.46, 0.5), WOOD, 0.1, O),
        s_rect((0, -0.12), (0.3, 0.2), "#a8743f", 0.05, O),
        s_arc((0, 0.2), 0.12, 0, 180, 0.05, INK),
        s_rect((0, 0.1), (0.46, 0.06), "#6d4628")]
    a["ico_info"] = [s_circle((0, 0), 0.27, BLUE, O), s_rect((0, -0.05), (0.08, 0.22), TEXT, 0.03),
                     s_circle((0, 0.13), 0.045, TEXT)]
    wheel = [s_circle((0, 0), 0.28, GOLD, O)]
    for i in range(6):
        a0 = i * 60
        col = [RED, GREEN, BLUE, PURPLE, ORANGE, TEAL][i]
        pts = [(0, 0)] + [(0.24 * math.cos(math.radians(a0 + t)), 0.24 * math.sin(math.radians(a0 + t)))
                          for t in range(0, 61, 15)]
        wheel.append(s_poly(pts, col))
    wheel += [s_circle((0, 0), 0.06, TEXT, O), s_poly([(-0.06, 0.36), (0.06, 0.36), (0, 0.22)], TEXT, O)]
    a["ico_wheel"] = wheel
    a["ico_trophy"] = [
        s_poly([(-0.2, 0.24), (0.2, 0.24), (0.16, 0.02), (0.05, -0.06), (-0.05, -0.06), (-0.16, 0.02)], GOLD, O),
        s_arc((-0.2, 0.12), 0.09, 90, 270, 0.04, GOLD_DARK), s_arc((0.2, 0.12), 0.09, -90, 90, 0.04, GOLD_DARK),
        s_rect((0, -0.12), (0.08, 0.14), GOLD_DARK), s_rect((0, -0.22), (0.26, 0.07), GOLD, 0.02, O)]
    speaker = [s_poly([(-0.22, -0.09), (-0.1, -0.09), (0.04, -0.22), (0.04, 0.22), (-0.1, 0.09), (-0.22, 0.09)],
                      BACK2, O),
               s_arc((0.06, 0), 0.12, -50, 50, 0.045, BACK2), s_arc((0.06, 0), 0.22, -50, 50, 0.045, BACK2)]
    a["ico_sound"] = speaker
    a["ico_plus"] = [s_rect((0, 0), (0.24, 0.07), TEXT, 0.03), s_rect((0, 0), (0.07, 0.24), TEXT, 0.03)]
    a["ico_arrow"] = [s_poly([(-0.14, 0.3), (0.2, 0), (-0.14, -0.3)], TEXT, O)]
    a["ico_arrow_left"] = [s_poly([(0.14, 0.3), (0.14, -0.3), (-0.2, 0)], TEXT, O)]
    a["ico_gift"] = [s_rect((0, -0.08), (0.44, 0.34), RED, 0.04, O), s_rect((0, 0.13), (0.52, 0.12), "#ff7b7b", 0.03, O),
                     s_rect((0, -0.02), (0.09, 0.46), GOLD), s_arc((-0.07, 0.24), 0.07, 0, 200, 0.04, GOLD),
                     s_arc((0.07, 0.24), 0.07, -20, 180, 0.04, GOLD)]
    a["ico_camera"] = [s_rect((0, 0), (0.48, 0.48), PURPLE, 0.14, O), s_circle((0, 0), 0.12, "#00000000", (0.045, TEXT)),
                       s_circle((0.14, 0.14), 0.03, TEXT)]
    a["ico_doc"] = [s_poly([(-0.18, -0.26), (0.18, -0.26), (0.18, 0.16), (0.08, 0.26), (-0.18, 0.26)], TEXT, O)] + \
                   [s_rect((0, y), (0.24, 0.035), DIM) for y in (0.08, -0.02, -0.12)]
    a["ico_shield"] = [s_poly([(0, 0.28), (0.22, 0.2), (0.2, -0.06), (0, -0.28), (-0.2, -0.06), (-0.22, 0.2)], TEAL, O),
                       s_stroke([(-0.08, 0.0), (-0.01, -0.08), (0.1, 0.08)], 0.05, TEXT)]
    a["ico_mail"] = [s_rect((0, 0), (0.5, 0.34), TEXT, 0.04, O), s_stroke([(-0.22, 0.13), (0, -0.03), (0.22, 0.13)], 0.04, INK)]
    a["ico_grid"] = [s_rect((x, y), (0.18, 0.18), c, 0.04, O) for (x, y), c in
                     zip([(-0.11, 0.11), (0.11, 0.11), (-0.11, -0.11), (0.11, -0.11)], [RED, GREEN, BLUE, GOLD])]
    a["ico_star"] = [s_poly(star((0, 0), 0.28, 0.12), GOLD, O)]
    a["ico_skull"] = [s_circle((0, 0.06), 0.24, TEXT, O), s_rect((0, -0.18), (0.26, 0.16), TEXT, 0.04, O),
                      s_circle((-0.09, 0.06), 0.065, INK), s_circle((0.09, 0.06), 0.065, INK),
                      s_poly([(-0.03, -0.06), (0.03, -0.06), (0, 0.0)], INK)]
    a["ico_target"] = [s_circle((0, 0), 0.28, TEXT, O), s_circle((0, 0), 0.19, RED), s_circle((0, 0), 0.1, TEXT),
                       s_circle((0, 0), 0.04, RED)]
    a["ico_fist"] = [s_rect((0, 0.02), (0.4, 0.34), SKIN, 0.1, O)] + \
                    [s_stroke([(x, 0.18), (x, 0.02)], 0.025, "#c89a6a") for x in (-0.1, 0.0, 0.1)] + \
                    [s_rect((0, -0.22), (0.28, 0.14), BLUE, 0.03, O)]
    a["ico_anvil"] = [s_poly([(-0.3, 0.12), (0.3, 0.12), (0.22, 0.0), (0.1, -0.02), (0.1, -0.14), (0.2, -0.24),
                              (-0.2, -0.24), (-0.1, -0.14), (-0.1, -0.02), (-0.24, 0.02)], STEEL_DARK, O)]
    a["ico_shirt"] = [s_poly([(-0.1, 0.26), (0.1, 0.26), (0.28, 0.14), (0.2, 0.0), (0.14, 0.04), (0.14, -0.26),
                              (-0.14, -0.26), (-0.14, 0.04), (-0.2, 0.0), (-0.28, 0.14)], GREEN, O)]
    a["ico_character"] = stick_figure((0, -0.28), 0.44, GOLD)
    a["ico_chest"] = [s_rect((0, -0.08), (0.5, 0.3), WOOD, 0.04, O), s_rect((0, 0.12), (0.5, 0.16), "#a8743f", 0.08, O),
                      s_rect((0, 0.0), (0.1, 0.12), GOLD, 0.02, O)]
    a["ico_coins"] = [s_circle((-0.08, -0.06), 0.18, GOLD, O), s_circle((0.1, 0.06), 0.18, GOLD, O),
                      s_circle((0.1, 0.06), 0.11, "#00000000", (0.03, GOLD_DARK))]
    a["ico_gem"] = [s_poly([(-0.26, 0.08), (-0.14, 0.22), (0.14, 0.22), (0.26, 0.08), (0, -0.26)], GEM, O),
                    s_poly([(-0.14, 0.22), (0.14, 0.22), (0.08, 0.08), (-0.08, 0.08)], "#a8e6f7")]
    a["ico_video"] = [s_rect((0, 0), (0.5, 0.36), RED, 0.08, O), s_poly([(-0.07, 0.1), (0.12, 0), (-0.07, -0.1)], TEXT)]
    a["ico_lock"] = [s_arc((0, 0.06), 0.13, 0, 180, 0.06, STEEL), s_rect((0, -0.08), (0.36, 0.28), GOLD, 0.05, O),
                     s_circle((0, -0.06), 0.04, INK)]
    a["ico_hand"] = [  # a pointing hand, the fingertip at the origin, the palm below
        s_rect((0, -0.3), (0.14, 0.42), SKIN, 0.06, O),
        s_rect((0.06, -0.62), (0.42, 0.4), SKIN, 0.12, O),
        s_rect((0.06, -0.86), (0.34, 0.14), BLUE, 0.04, O)]
    a["ico_edit"] = [s_poly([(-0.2, -0.2), (-0.16, -0.06), (0.1, 0.2), (0.2, 0.1), (-0.06, -0.16)], GOLD, O)]
    return a


def scenes():
    """Illustrations of the mode cards: a duel, a horde, a dummy; a wheel; a chest."""
    a = {}
    # Story: two fighters facing off on a ledge under a moon.
    a["art_story"] = [s_circle((1.75, 1.25), 0.38, "#f4e7b0"), s_circle((1.89, 1.35), 0.32, CARD),
                      s_rect((0, -1.05), (4.2, 0.3), "#3b2f24", 0.08, O)] + \
        stick_figure((-0.9, -0.35), 1.0, BLUE, 50) + stick_figure((0.9, -0.35), 1.0, RED, 50) + \
        sword(-0.5, 0.3, 0.25, 1.05, 1.2) + sword(0.5, 0.3, -0.25, 1.05, 1.2)
    # Survival: one fighter against a wave of shadows.
    a["art_survival"] = [s_rect((0, -1.05), (4.2, 0.3), "#2c5262", 0.08, O)] + \
        stick_figure((0.9, -0.46), 0.8, "#4a5068") + stick_figure((1.5, -0.51), 0.7, "#3d4358") + \
        stick_figure((0.3, -0.4), 0.9, "#565d78") + stick_figure((-1.1, -0.35), 1.0, GOLD, 60) + \
        sword(-0.75, 0.4, 0.0, 1.05, 1.2)
    # Training: a fighter and a straw dummy.
    a["art_training"] = [s_rect((0, -1.05), (4.2, 0.3), "#3a4154", 0.08, O),
                         s_rect((0.9, -0.45), (0.12, 1.0), WOOD),
                         s_rect((0.9, 0.05), (0.7, 0.12), WOOD),
                         s_rect((0.9, -0.15), (0.46, 0.72), "#d9b46a", 0.16, O),
                         s_circle((0.9, 0.5), 0.24, "#d9b46a", O),
                         s_circle((0.9, -0.1), 0.14, RED), s_circle((0.9, -0.1), 0.06, TEXT)] + \
        stick_figure((-0.9, -0.35), 1.0, GREEN, 40) + sword(-0.5, 0.4, 0.3, 0.75, 1.2)
    # Bot matches: a duel, a brawl of five, five with bare fists.
    a["art_duel"] = stick_figure((-0.45, -0.5), 0.8, BLUE, 50) + stick_figure((0.45, -0.5), 0.8, RED, 50) + \
        sword(-0.2, 0.1, 0.35, 0.6, 0.9) + sword(0.2, 0.1, -0.35, 0.6, 0.9)
    a["art_brawl"] = []
    for i, (x, c) in enumerate([(-0.8, RED), (-0.4, GREEN), (0, BLUE), (0.4, ORANGE), (0.8, PURPLE)]):
        a["art_brawl"] += stick_figure((x, -0.5 + 0.12 * (i % 2)), 0.6, c, 40 + 20 * (i % 2))
    a["art_fists"] = []
    for i, (x, c) in enumerate([(-0.8, RED), (-0.4, GREEN), (0, BLUE), (0.4, ORANGE), (0.8, PURPLE)]):
        a["art_fists"] += stick_figure((x, -0.5 + 0.12 * (i % 2)), 0.6, c, 70)
    # The prize wheel: twelve coloured sectors, a rim with bulbs, a hub.
    wheel = [s_circle((0, 0), 2.6, GOLD_DARK, (0.06, INK)), s_circle((0, 0), 2.4, INK)]
    cols = [RED, GOLD, BLUE, GREEN, PURPLE, ORANGE]
    for i in range(12):
        a0 = i * 30
        pts = [(0, 0)] + [(2.3 * math.cos(math.radians(a0 + t)), 2.3 * math.sin(math.radians(a0 + t)))
                          for t in range(0, 31, 6)]
        wheel.append(s_poly(pts, cols[i % 6]))
    for i in range(12):
        t = math.radians(i * 30 + 15)
        wheel.append(s_circle((2.5 * math.cos(t), 2.5 * math.sin(t)), 0.07, "#fff6c8"))
    wheel += [s_circle((0, 0), 0.45, TEXT, (0.05, INK)), s_circle((0, 0), 0.18, GOLD)]
    a["art_wheel"] = wheel
    a["art_wheel_pointer"] = [s_poly([(-0.3, 0.25), (0.3, 0.25), (0, -0.45)], RED, (0.05, INK))]
    return a
