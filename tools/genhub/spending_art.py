"""The pictures of the spending pages: the crafting materials, the five runes and the upgrade
scroll, as icons about 0.6 across in the hub's flat style (an ink outline, flat fills), the skill
signs and the effects' bursts. Every name starts with "spend_" so no other page's sprite can collide."""
import math

from common.shapes import star as _star
from style import INK, GOLD, GOLD_DARK, RED, ORANGE, PURPLE, BLUE, TEAL, TEXT, L_MARK, s_rect, s_poly, s_circle, s_stroke

O = (0.035, INK)


def _rune(fill, mark):
    """A rune stone: a rounded slab of the kind's colour with its sign on it."""
    return [s_poly([(-0.2, -0.27), (0.2, -0.27), (0.26, 0.0), (0.16, 0.27), (-0.16, 0.27), (-0.26, 0.0)], fill, O)] + mark


def icons():
    a = {}
    # crafting materials
    a["spend_wood"] = [s_rect((0, -0.1), (0.52, 0.18), "#8a5a34", 0.07, O), s_rect((0, 0.1), (0.52, 0.18), "#a8743f", 0.07, O),
                       s_circle((0.22, 0.1), 0.06, "#d9b27c")]
    a["spend_iron"] = [s_poly([(-0.28, -0.12), (0.2, -0.12), (0.28, 0.06), (-0.2, 0.06)], "#9aa6b4", O),
                       s_poly([(-0.2, 0.06), (0.28, 0.06), (0.22, 0.18), (-0.14, 0.18)], "#c9d1dc", O)]
    a["spend_rock"] = [s_poly([(-0.27, -0.18), (0.25, -0.2), (0.28, 0.04), (0.08, 0.24), (-0.16, 0.18), (-0.28, 0.0)],
                              "#7d8796", O), s_stroke([(-0.1, 0.0), (0.06, -0.08)], 0.03, INK)]
    a["spend_powder"] = [s_poly([(-0.22, -0.24), (0.22, -0.24), (0.16, 0.12), (-0.16, 0.12)], "#3b3f4a", O),
                         s_rect((0, 0.17), (0.2, 0.1), "#8b93a1", 0.03, O), s_stroke([(0, 0.22), (0.08, 0.3)], 0.03, ORANGE)]
    a["spend_lava"] = [s_circle((0, -0.02), 0.24, "#c0392b", O), s_circle((-0.07, 0.05), 0.08, ORANGE),
                       s_circle((0.09, -0.08), 0.05, GOLD)]
    a["spend_diamond"] = [s_poly([(-0.24, 0.06), (-0.12, 0.2), (0.12, 0.2), (0.24, 0.06), (0, -0.26)], "#e8f6ff", O),
                          s_stroke([(-0.24, 0.06), (0.24, 0.06)], 0.025, "#9fc7e0")]
    # runes and the scroll
    a["spend_fireRune"] = _rune(RED, [s_poly([(0, 0.16), (0.09, -0.04), (0.0, -0.14), (-0.09, -0.04)], GOLD)])
    a["spend_starRune"] = _rune(PURPLE, [s_poly(_star((0, 0), 0.14, 0.06), GOLD)])
    a["spend_sunRune"] = _rune(GOLD_DARK, [s_circle((0, 0), 0.08, "#fff3b0")] +
                               [s_stroke([(0.11 * math.cos(t), 0.11 * math.sin(t)), (0.16 * math.cos(t), 0.16 * math.sin(t))],
                                         0.03, "#fff3b0") for t in [i * math.pi / 4 for i in range(8)]])
    a["spend_lightningRune"] = _rune(BLUE, [s_poly([(0.04, 0.17), (-0.08, -0.01), (0.0, -0.01), (-0.04, -0.17),
                                                    (0.08, 0.03), (0.0, 0.03)], "#fff3b0")])
    a["spend_waterRune"] = _rune(TEAL, [s_poly([(0, 0.15), (0.08, -0.02), (0.0, -0.12), (-0.08, -0.02)], "#d9f7ff")])
    a["spend_scrollUpgrade"] = [s_rect((0, 0), (0.42, 0.36), "#f3e2b8", 0.04, O),
                                s_rect((-0.22, 0), (0.08, 0.44), "#c99a2e", 0.04, O), s_rect((0.22, 0), (0.08, 0.44), "#c99a2e", 0.04, O),
                                s_stroke([(-0.1, 0.08), (0.1, 0.08)], 0.03, INK), s_stroke([(-0.1, -0.04), (0.06, -0.04)], 0.03, INK)]
    return a


# The icon of each resource kind the pages show, by saved key.
ICON = {k: "spend_" + k for k in ["wood", "iron", "rock", "powder", "lava", "diamond", "fireRune", "starRune", "sunRune",
                                  "lightningRune", "waterRune", "scrollUpgrade"]}


def skill_icons():
    """One small sign per character skill, by saved key."""
    heart = [(0, -0.24), (-0.24, 0.02), (-0.2, 0.18), (-0.08, 0.22), (0, 0.12), (0.08, 0.22), (0.2, 0.18), (0.24, 0.02)]
    a = {}
    a["spend_skill_maxHp"] = [s_poly(heart, RED, O)]
    a["spend_skill_stunLess"] = [s_circle((0, 0), 0.22, GOLD, O), s_stroke([(-0.1, 0.04), (0.0, 0.1), (0.1, 0.0), (0.0, -0.1)], 0.04, INK)]
    a["spend_skill_lifeSteal"] = [s_poly([(0, 0.24), (0.16, -0.04), (0.1, -0.2), (-0.1, -0.2), (-0.16, -0.04)], "#c0392b", O)]
    a["spend_skill_speed"] = [s_poly([(-0.2, 0.2), (0.02, 0.2), (0.02, -0.06), (0.24, -0.06), (0.24, -0.22), (-0.2, -0.22)], BLUE, O),
                              s_stroke([(-0.34, 0.1), (-0.24, 0.1)], 0.04, TEXT), s_stroke([(-0.34, -0.04), (-0.24, -0.04)], 0.04, TEXT)]
    a["spend_skill_backDamage"] = [s_poly([(0, 0.26), (0.22, 0.18), (0.2, -0.06), (0, -0.26), (-0.2, -0.06), (-0.22, 0.18)], TEAL, O),
                                   s_stroke([(-0.08, -0.06), (0.08, 0.1)], 0.05, TEXT)]
    a["spend_skill_chanceRevive"] = [s_circle((0, 0), 0.22, PURPLE, O), s_rect((0, 0), (0.07, 0.26), TEXT, 0.02),
                                     s_rect((0, 0.05), (0.2, 0.07), TEXT, 0.02)]
    a["spend_skill_regenHp"] = [s_poly(heart, "#3fb56b", O), s_rect((0, 0.0), (0.16, 0.05), TEXT, 0.02),
                                s_rect((0, 0.0), (0.05, 0.16), TEXT, 0.02)]
    a["spend_skill_critDamage"] = [s_poly(_star((0, 0), 0.26, 0.1, 6), ORANGE, O)]
    return a


def burst(name, speed, start, end):
    """An effect template: one burst of sparks that fade out, removed by the page after a while."""
    return {"root": {"name": name, "components": [
        {"type": "ParticleSystem", "loop": False, "duration": 0.3, "emissionRate": 0, "burstCount": 26,
         "lifetime": 0.75, "speedMin": speed[0], "speedMax": speed[1], "angle": 90, "spread": 360, "startSize": 0.17,
         "endSize": 0.04, "startColor": start, "endColor": end, "sortingOrder": L_MARK + 6}]}}
