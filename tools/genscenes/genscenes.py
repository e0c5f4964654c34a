#!/usr/bin/env python3
"""Writes the fight scenes and the arena art from shared pieces.

    python3 tools/genscenes/genscenes.py [--check] [content folder]

Output (under the content folder, default: the repository's content/):
  scenes/TrainingRoom.json, scenes/StoryQueueTest.json
  for each arena N of the arena table game/match/arenas.h:
  scenes/NSurvival.json
  scenes/Nmultiplayer1v1.json, Nmultiplayer5.json, Nmultiplayer5nw.json
  scenes/NVersus.json                     two players on one device
  sprites/arenas.json                     the arenas' scenery pieces
  templates/opponents/SurvivalBot.json    the survival stream's bot, built like the scenes' bots
  the story campaign (tools/genscenes/story.py): scenes/Intro.json, scenes/1.json ... scenes/24.json,
  scenes/ClipCapture.json, sprites/story.json

--check writes nothing: it exits with 1 and names every file that differs from what this script
would write (a scene edited by hand, or a generator change whose output was not committed).

The fight screen every scene shares (the camera's overlay texts, the effect templates the fight
code looks up by name, the overlay canvas with joystick and buttons, the pause menu) lives in
screen.json beside this script: change it there once and run the script.

Arena N is used by the scenes whose name starts with the digit N:
  1 hall     flat floor between walls (the training room is a narrower hall)
  2 terrace  raised ledges along both walls over a flat floor
  3 dune     a low hill in the middle of the floor
  4 cave     wide, with a stepped pit in the middle
  5 cage     narrow and low, with cut corners
Every arena is closed all round (floor, walls, ceiling), so nothing can leave it.

Units: world units; the floor's flat parts are at y = -4. Sprites in arenas.json use 100 file
units per world unit.
"""
import json
import math
import os
import re
import sys

# tools/ on the path: the generators' shared library tools/common/
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from common import facts  # noqa: E402
from common import outputs as outputs_cli  # noqa: E402
from common.outputs import sheet_text, text_of  # noqa: E402
from common.scene import object_maker, renderer, textmesh  # noqa: E402
from common.shapes import Shapes, one_decimal, rounded  # noqa: E402
import story  # noqa: E402  the story campaign: tools/genscenes/story.py

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))

FLOOR = -4.0
CAMERA_SIZE = 7               # orthographic half height of the fight camera
CAMERA_HALF_WIDTH = 12.45     # at 16:9
CAMERA_EDGE = 1.6             # how much of the frame beyond a wall the camera may show
LEDGE_TOP = 0.5               # the terrace's ledges: 9 units long, 0.8 thick
PIT = [(-9, 0), (-7.5, -1.5), (-6.5, -1.5), (-5, -3), (5, -3), (6.5, -1.5), (7.5, -1.5), (9, 0)]
                              # the cave's stepped pit, from the floor's level
FIGHTER_LIFT = 2.5            # a fighter's root above the ground it stands on
WEAPON_LIFT = 1.5             # a free weapon's centre above the ground
SURVIVAL_CENTRE = -27.0       # the survival stream sends the next bot to "resp2" when the player
                              # is left of x = -27, else to "resp1": centred there, the bot always
                              # enters on the far side of the arena

# ------------------------------------------------------------------ palettes

PALETTES = {
    1: {"outer": "#272c38", "back": "#323848", "ground": "#2a2f3c", "line": "#8b93a1", "dim": "#3d4455",
        "deco": "#3a4154", "deco2": "#444c61", "glow": "#5a6a8c", "title": "#8b93a1"},
    2: {"outer": "#14211c", "back": "#1f3a34", "ground": "#3b2f24", "line": "#a8d08d", "dim": "#2e4a3f",
        "deco": "#28473d", "deco2": "#335a4b", "glow": "#f4e7b0", "title": "#a8d08d", "grass": "#6fa85a",
        "wood": "#6e4a2e"},
    3: {"outer": "#2b1a24", "back": "#5a3446", "ground": "#b8814a", "line": "#f2c14e", "dim": "#7a4656",
        "deco": "#7d4a52", "deco2": "#9a5a58", "glow": "#ffb347", "title": "#ffd9a0", "sand": "#d9a15f",
        "cactus": "#4f7d4a"},
    4: {"outer": "#0c1820", "back": "#15303c", "ground": "#2c5262", "line": "#9fe3ff", "dim": "#244656",
        "deco": "#1d3d4b", "deco2": "#2a5668", "glow": "#bdf0ff", "title": "#9fe3ff", "ice": "#7cc7e0"},
    5: {"outer": "#100b18", "back": "#1d1430", "ground": "#2a1f40", "line": "#ff4fd8", "dim": "#3a2a5a",
        "deco": "#33264f", "deco2": "#4a3670", "glow": "#7af0ff", "title": "#ff9bea"},
}

# ------------------------------------------------------------------ small scene-object helpers

obj = object_maker(list)   # positions as given


def sprite_obj(name, sprite, position, order, color="#ffffff", scale=None, flip_x=False, flip_y=False):
    r = renderer(sprite, order, color)
    if flip_x:
        r["flipX"] = True
    if flip_y:
        r["flipY"] = True
    o = obj(name, position, [r])
    if scale is not None:
        o["scale"] = list(scale)
    return o


def box(name, centre, size, color, order, z=4):
    """A plain tinted rectangle (scenery only, no collider)."""
    return sprite_obj(name, "white_square", [r2(centre[0]), r2(centre[1]), z], order, color,
                      scale=[r2(size[0]), r2(size[1])])


# How deep the arena's floor, walls and ceiling are solid behind their lines: a body squeezed or
# pulled past a bare line would be pushed out behind it and fly off into the void.
WALL_DEPTH = 2


def edge(name, points, width, color, order=-3, friction=0.8):
    """A line of the arena, solid on the right of the way its points run (outside the arena)."""
    pts = [[r2(x), r2(y)] for x, y in points]
    return obj(name, None, [
        {"type": "EdgeCollider2D", "points": pts, "thickness": WALL_DEPTH, "friction": friction},
        {"type": "LineRenderer", "positions": pts, "startWidth": width, "endWidth": width,
         "startColor": color, "endColor": color, "sortingOrder": order}])


def solid(name, centre, size, sprite, order=-3, flip_x=False, friction=0.8):
    """A block fighters stand on: a box collider with its picture drawn at the same size."""
    o = obj(name, [r2(centre[0]), r2(centre[1])], [{"type": "BoxCollider2D", "size": [r2(size[0]), r2(size[1])],
                                                    "friction": friction}])
    pic = renderer(sprite, order)
    if flip_x:
        pic["flipX"] = True
    o["components"].append(pic)
    return o


def text(name, position, s, size, color, order=0, bold=False):
    return obj(name, position, [textmesh(s, size, color, order, bold)])


def r2(v):
    return rounded(v, 2)


# ------------------------------------------------------------------ arena art (file units, 100 per world unit)
# One decimal in the file and round outline joins: the arenas' own look.

_SHAPES = Shapes(one_decimal, join="round")
P, s_rect, s_poly, s_circle, s_stroke, s_arc = (_SHAPES.P, _SHAPES.rect, _SHAPES.poly, _SHAPES.circle,
                                               _SHAPES.stroke, _SHAPES.arc)


def art():
    """Every scenery sprite of the arenas, by name."""
    a = {}
    p = PALETTES[1]
    # Hall: stone columns with arched windows between them.
    a["hall_pillar"] = [s_rect((0, -5.6), (1.6, 0.5), p["deco2"]), s_rect((0, 0), (1.1, 11), p["deco"]),
                        s_rect((0, 5.6), (1.6, 0.5), p["deco2"]), s_rect((-0.25, 0), (0.18, 10), p["deco2"])]
    a["hall_window"] = [s_poly([(-1.4, -2.5), (1.4, -2.5), (1.4, 1.5)] +
                               [(1.4 * math.cos(math.radians(t)), 1.5 + 1.4 * math.sin(math.radians(t)))
                                for t in range(10, 180, 10)] + [(-1.4, 1.5)], p["glow"], (0.12, p["deco2"])),
                        s_stroke([(0, -2.5), (0, 2.9)], 0.12, p["deco2"], "butt"),
                        s_stroke([(-1.4, 0.2), (1.4, 0.2)], 0.12, p["deco2"], "butt")]
    a["hall_banner"] = [s_poly([(-1, 2), (1, 2), (1, -1.6), (0, -0.9), (-1, -1.6)], "#8e4ec6", (0.1, "#4b3a6b")),
                        s_circle((0, 0.7), 0.45, "#f2c14e")]
    # Terrace: wooden ledges with grass, evening hills, trees, a low moon.
    p = PALETTES[2]
    tufts = [s_poly([(x - 0.15, 0.4), (x, 0.62), (x + 0.15, 0.4)], p["grass"]) for x in
             [-4.1 + 0.55 * i for i in range(16)]]
    a["terrace_ledge"] = [s_rect((0, 0), (9, 0.8), p["wood"], 0.08, (0.06, "#3f2a1a")),
                          s_rect((0, 0.3), (9, 0.22), p["grass"])] + tufts + \
                         [s_stroke([(-4.5 + 1.5 * i, -0.35), (-4.5 + 1.5 * i, 0.18)], 0.05, "#3f2a1a", "butt")
                          for i in range(1, 6)]
    a["terrace_hills"] = [s_poly([(-10, -3), (-10, 1.4), (-6, 2.4), (-2, 1), (2.5, 3.2), (7, 1.2), (10, 1.4),
                                  (10, -3)], p["deco"]),
                          s_poly([(-10, -3), (-10, -1), (-4, 0.4), (1, -0.8), (6, 0.8), (10, -0.6), (10, -3)],
                                 p["deco2"])]
    a["terrace_tree"] = [s_rect((0, -1.6), (0.4, 3.2), "#2a3a2c"), s_circle((0, 0.8), 1.6, "#2f5a45"),
                         s_circle((-0.9, 0.1), 1.1, "#2f5a45"), s_circle((0.9, 0.2), 1.1, "#37664f")]
    a["terrace_moon"] = [s_circle((0, 0), 1.3, p["glow"]), s_circle((0.45, 0.3), 1.05, p["back"])]
    # Dune: a sandy hill, a setting sun with bands, mesas and cacti.
    p = PALETTES[3]
    a["dune_hill"] = [s_poly([(-9, 0), (-4, 2), (4, 2), (9, 0), (9, -0.4), (-9, -0.4)], p["sand"]),
                      s_stroke([(-6, 0.9), (-3.5, 1.6)], 0.08, "#e8b878"), s_stroke([(2, 1.7), (5, 1.2)], 0.08,
                                                                                   "#e8b878")]
    a["dune_sun"] = [s_circle((0, 0), 3.2, p["glow"]), s_circle((0, 0), 2.4, "#ffd166")] + \
                    [s_rect((0, y), (7, 0.22), p["back"]) for y in (-1.4, -0.6, 0.2)]
    a["dune_mesa"] = [s_poly([(-6, -2), (-4.5, 1.6), (-1.5, 1.8), (-0.8, 0.2), (2.5, 0.4), (3.5, -2)], p["deco"]),
                      s_poly([(0.5, -2), (1.4, 0.9), (4.8, 1.1), (6, -2)], p["deco2"])]
    a["dune_cactus"] = [s_rect((0, 0), (0.55, 3), p["cactus"], 0.27), s_rect((-0.7, 0.3), (0.4, 1.2), p["cactus"], 0.2),
                        s_rect((-0.45, -0.2), (0.7, 0.35), p["cactus"], 0.17), s_rect((0.65, 0.6), (0.4, 1), p["cactus"], 0.2),
                        s_rect((0.4, 0.2), (0.6, 0.35), p["cactus"], 0.17)]
    # Cave: a stepped pit of ice, crystals, icicles.
    p = PALETTES[4]
    a["cave_pit"] = [s_poly([(PIT[0][0], 0.05)] + PIT[1:-1] + [(PIT[-1][0], 0.05)], p["back"]),
                     s_poly(PIT + [(PIT[-1][0], -6), (PIT[0][0], -6)], p["ground"]),
                     s_stroke([(-5, -3.35), (-3.2, -3.7), (-1.5, -3.3)], 0.06, p["ice"]),
                     s_stroke([(1.8, -3.4), (4.2, -3.8)], 0.06, p["ice"])]
    a["cave_rocks"] = [s_poly([(-10, -2), (-10, 0.8), (-8.5, 1.6), (-7.6, 4.2), (-6.8, 1.4), (-4.5, 2.2), (-2.6, 0.9),
                               (-1.2, 3.1), (-0.4, 1.0), (2.2, 1.8), (3.6, 5.0), (4.5, 1.5), (6.8, 2.4), (8.6, 1.0),
                               (10, 0.8), (10, -2)], p["deco"]),
                       s_poly([(-10, -2), (-10, -0.4), (-6, 0.6), (-3, -0.2), (1, 0.9), (5.5, -0.1), (10, -0.4),
                               (10, -2)], p["deco2"])]
    a["cave_crystal"] = [s_poly([(-0.5, -1), (-0.7, 0.6), (-0.3, 1.4), (0.1, 0.5), (0, -1)], p["ice"]),
                         s_poly([(0, -1), (0.2, 1.1), (0.6, 2.1), (0.9, 0.9), (0.8, -1)], p["glow"]),
                         s_poly([(0.7, -1), (1.2, 0.2), (1.5, -1)], p["ice"])]
    a["cave_icicles"] = [s_poly([(x - w, 0), (x, -h), (x + w, 0)], c) for x, w, h, c in
                         [(-3, 0.35, 1.4, p["deco2"]), (-1.8, 0.25, 0.8, p["ice"]), (-0.6, 0.4, 1.9, p["deco2"]),
                          (0.7, 0.3, 1.0, p["ice"]), (1.9, 0.45, 1.6, p["deco2"]), (3.1, 0.25, 0.7, p["ice"])]]
    # Cage: chain-link mesh, posts, cut corners, spotlights.
    p = PALETTES[5]
    # The wires a metre apart on both slants, each cut at the tile's edge where the next tile's
    # goes on (a wire drawn past the tile would only be drawn again by its neighbour). They lie
    # on the tile's ground, so their soft edges fade into it, drawn opaque: the software renderer
    # (video export) draws some 900 such thin slanted pieces in a view of the cage.
    mesh = []
    for i in range(-3, 4):
        x0, x1 = max(-2, i - 2), min(2, i + 2)
        mesh.append(s_stroke([(x0, x0 - i), (x1, x1 - i)], 0.05, p["deco2"], "butt", over=p["back"]))
        mesh.append(s_stroke([(x0, i - x0), (x1, i - x1)], 0.05, p["deco2"], "butt", over=p["back"]))
    a["cage_mesh"] = [s_rect((0, 0), (4, 4), p["back"])] + mesh
    a["cage_post"] = [s_rect((0, 0), (0.5, 10), p["dim"]), s_rect((0, 0), (0.16, 10), p["deco2"])] + \
                     [s_rect((0, y), (0.7, 0.25), p["line"]) for y in (-4.6, 4.6)]
    a["cage_corner"] = [s_poly([(0, 0), (1.5, 0), (0, 1.5)], p["outer"]),
                        s_poly([(0, 0), (1.2, 0), (0, 1.2)], p["dim"])]
    a["cage_light"] = [s_poly([(-0.3, 0), (0.3, 0), (2.2, -8), (-2.2, -8)], "#7af0ff14"),
                       s_rect((0, 0.1), (0.9, 0.35), p["dim"], 0.1), s_circle((0, -0.05), 0.2, p["glow"])]
    return a


# ------------------------------------------------------------------ arenas


class Arena:
    """One arena placed at centre x `c`, `width` wide: its scene objects and where things go."""

    def __init__(self, kind, width, c=0.0):
        self.kind, self.width, self.c = kind, float(width), float(c)
        self.left, self.right = self.c - width / 2.0, self.c + width / 2.0
        self.ceiling = 6.0 if kind == 5 else 9.0
        self.pal = PALETTES[kind]
        self.floor = self.floor_points()
        self.tops = []  # (x0, x1, y) of blocks to stand on
        if kind == 2:
            self.tops = [(self.left, self.left + 9, LEDGE_TOP), (self.right - 9, self.right, LEDGE_TOP)]

    # The floor from the left wall to the right wall, as a chain.
    def floor_points(self):
        L, R, c = self.left, self.right, self.c
        if self.kind == 3:
            return [(L, FLOOR), (c - 9, FLOOR), (c - 4, FLOOR + 2), (c + 4, FLOOR + 2), (c + 9, FLOOR), (R, FLOOR)]
        if self.kind == 4:
            # The steps' risers are slanted, so a fighter sliding along the floor climbs out.
            return [(L, FLOOR)] + [(c + x, FLOOR + y) for x, y in PIT] + [(R, FLOOR)]
        if self.kind == 5:
            return [(L, FLOOR + 1.5), (L + 1.5, FLOOR), (R - 1.5, FLOOR), (R, FLOOR + 1.5)]
        return [(L, FLOOR), (R, FLOOR)]

    def bottom(self):
        return min(y for _, y in self.floor)

    def ground(self, x):
        """The height a fighter standing at x stands on: the floor, or a block above it."""
        best = None
        for (x0, y0), (x1, y1) in zip(self.floor, self.floor[1:]):
            if x0 != x1 and min(x0, x1) <= x <= max(x0, x1):
                y = y0 + (y1 - y0) * (x - x0) / (x1 - x0)
                best = y if best is None else max(best, y)
        for x0, x1, y in self.tops:
            if x0 <= x <= x1:
                best = max(best, y)
        return best

    def stand(self, x):
        return [r2(x), r2(self.ground(x) + FIGHTER_LIFT)]

    def lie(self, x):
        return [r2(x), r2(self.ground(x) + WEAPON_LIFT)]

    def camera_bounds(self):
        lo = self.left + CAMERA_HALF_WIDTH - CAMERA_EDGE
        hi = self.right - CAMERA_HALF_WIDTH + CAMERA_EDGE
        if lo > hi:
            lo = hi = self.c
        min_y = self.bottom() + CAMERA_SIZE - 1.5
        max_y = max(min_y, self.ceiling - CAMERA_SIZE + 1)
        return r2(lo), r2(hi), r2(min_y), r2(max_y)

    def spread(self, n, margin=4.0):
        """n x positions evenly across the floor, `margin` clear of the walls."""
        span = self.width - 2 * margin
        return [self.left + margin + span * (i + 0.5) / n for i in range(n)]

    def build(self, title, title_y=None):
        """The arena's objects; its title near the ceiling unless `title_y` says where (a scene
        that pins it to its camera moves it there)."""
        L, R, c, top, pal = self.left, self.right, self.c, self.ceiling, self.pal
        mid, height = (FLOOR + top) / 2, top - FLOOR
        kids = [box("outerFrame", (c, mid), (self.width + 40, height + 30), pal["outer"], -20, 6),
                box("backWall", (c, mid + 0.5), (self.width + 2, height + 1), pal["back"], -19, 5)]
        kids += self.scenery()
        kids.append(box("ground", (c, FLOOR - 6), (self.width + 2, 12), pal["ground"], -13))
        if self.kind == 4:
            kids.append(sprite_obj("pit", "cave_pit", [r2(c), FLOOR, 4], -12))
        if self.kind == 3:
            kids.append(sprite_obj("hill", "dune_hill", [r2(c), FLOOR, 4], -12))
        if self.kind == 5:
            for name, x, y, fx, fy in (("cornerLB", L, FLOOR, False, False), ("cornerRB", R, FLOOR, True, False),
                                       ("cornerLT", L, top, False, True), ("cornerRT", R, top, True, True)):
                kids.append(sprite_obj(name, "cage_corner", [r2(x), r2(y), 4], -12, flip_x=fx, flip_y=fy))
        if self.kind == 2:
            for name, (x0, _x1, y), flip in zip(("LedgeLeft", "LedgeRight"), self.tops, (False, True)):
                kids.append(solid(name, (x0 + 4.5, y - 0.4), (9, 0.8), "terrace_ledge", -4, flip))
        # The frame beyond the walls and above the ceiling, so a wide screen shows scenery, not void.
        kids += [box("frameLeft", (L - 10, mid), (20, height + 30), pal["outer"], -11),
                 box("frameRight", (R + 10, mid), (20, height + 30), pal["outer"], -11),
                 box("frameTop", (c, top + 7.5), (self.width + 40, 15), pal["outer"], -11)]
        cut = 1.5 if self.kind == 5 else 0
        kids += [edge("Floor", self.floor, 0.2, pal["line"]),
                 edge("WallLeft", [(L, top - cut), (L, FLOOR + cut)], 0.16, pal["line"]),
                 edge("WallRight", [(R, FLOOR + cut), (R, top - cut)], 0.16, pal["line"]),
                 edge("Ceiling", [(R, top - cut)] + ([(R - cut, top), (L + cut, top)] if cut else []) +
                      [(L, top - cut)], 0.1, pal["dim"])]
        if title_y is None:
            # The fight's own title: pinned to the camera by the scene (pin_arena_title), so that it
            # never passes under the pause button or behind the end screen's title.
            kids.append(text(ARENA_TITLE, [r2(c), r2(top - 1.4), 4], title, 0.6, pal["title"], -2))
        else:
            kids.append(text("title", [r2(c), r2(title_y), 4], title, 0.6, pal["title"], -2))
        return obj("Arena", None, None, kids)

    def scenery(self):
        """The background pieces of the arena, drawn behind everything that moves."""
        L, R, c, top, pal = self.left, self.right, self.c, self.ceiling, self.pal
        out = []

        def tile(name, sprite, start, stop, step, y):
            """A backdrop piece repeated from start to stop, behind the near scenery."""
            x, i = start, 0
            while x < stop:
                out.append(sprite_obj("%s%d" % (name, i), sprite, [r2(x), r2(y), 4.7], -17))
                x += step
                i += 1
        k = self.kind
        if k == 1:
            n = max(2, int(round(self.width / 7.5)))
            step = self.width / n
            for i in range(n + 1):
                out.append(sprite_obj("pillar%d" % i, "hall_pillar", [r2(L + step * i), r2(FLOOR + 5.6), 4.5], -18))
            for i in range(n):
                x = L + step * (i + 0.5)
                if n % 2 == 1 and i == n // 2:
                    out.append(sprite_obj("banner", "hall_banner", [r2(x), r2(FLOOR + 6.5), 4.5], -18))
                else:
                    out.append(sprite_obj("window%d" % i, "hall_window", [r2(x), r2(FLOOR + 6), 4.6], -18))
        elif k == 2:
            out.append(sprite_obj("moon", "terrace_moon", [r2(c + self.width * 0.22), r2(top - 3), 4.8], -18))
            tile("hills", "terrace_hills", L + 10, R + 10, 20, FLOOR + 3)
            for i, x in enumerate(self.spread(max(2, int(self.width // 9)), 6)):
                out.append(sprite_obj("tree%d" % i, "terrace_tree", [r2(x + (i % 2) * 1.5), r2(FLOOR + 3.2), 4.5], -16))
        elif k == 3:
            out.append(sprite_obj("sun", "dune_sun", [r2(c - self.width * 0.18), r2(FLOOR + 7.5), 4.8], -18))
            tile("mesa", "dune_mesa", L + 6, R, 13, FLOOR + 2)
            for i, x in enumerate(self.spread(max(2, int(self.width // 12)), 3)):
                if abs(x - c) > 10:
                    out.append(sprite_obj("cactus%d" % i, "dune_cactus", [r2(x), r2(FLOOR + 1.5), 4.5], -16))
        elif k == 4:
            tile("rocks", "cave_rocks", L + 10, R + 10, 20, FLOOR + 2)
            for i, x in enumerate(self.spread(max(3, int(self.width // 6)), 2)):
                out.append(sprite_obj("icicles%d" % i, "cave_icicles", [r2(x), r2(top), 4.5], -16))
                if abs(x - c) > 9:
                    out.append(sprite_obj("crystal%d" % i, "cave_crystal", [r2(x + 1), r2(FLOOR + 1), 4.5], -16,
                                          flip_x=i % 2 == 1))
        elif k == 5:
            i = 0
            y = FLOOR + 2
            while y < top + 2:
                x = L + 2
                while x < R + 2:
                    out.append(sprite_obj("mesh%d" % i, "cage_mesh", [r2(x), r2(y), 4.8], -18))
                    x += 4
                    i += 1
                y += 4
            for i, x in enumerate([L + 0.25, c - self.width / 4, c + self.width / 4, R - 0.25]):
                out.append(sprite_obj("post%d" % i, "cage_post", [r2(x), r2(FLOOR + 5), 4.6], -17))
            for i, x in enumerate([c - self.width / 4, c + self.width / 4]):
                out.append(sprite_obj("light%d" % i, "cage_light", [r2(x), r2(top - 0.2), 4.4], -15))
        return out


# ------------------------------------------------------------------ the fight screen

SCREEN = None


def screen():
    global SCREEN
    if SCREEN is None:
        with open(os.path.join(HERE, "screen.json"), encoding="utf-8") as f:
            SCREEN = json.load(f)
    return SCREEN


def camera(arena, position, kill_count=False):
    min_x, max_x, min_y, max_y = arena.camera_bounds()
    kids = [dict(k) for k in screen()["cameraChildren"]]
    if kill_count:
        kids.insert(1, screen()["killCount"])
    return {"name": "Main Camera", "tag": "MainCamera", "position": [r2(position[0]), r2(position[1]), -10],
            "components": [
                {"type": "Camera", "orthographicSize": CAMERA_SIZE,
                 "backgroundColor": arena.pal["outer"]},
                {"type": "CameraMovement", "hero": "/HERO/_BodyMain", "minX": min_x, "maxX": max_x,
                 "minY": min_y, "maxY": max_y},
                {"type": "CameraShake"}],
            "children": kids}


def camera_start(arena, hero_x):
    min_x, max_x, min_y, _ = arena.camera_bounds()
    return [min(max(hero_x, min_x), max_x), min_y]


def main_config(players, mode=None, countdown=3, extra=()):
    # a won story level offers the next one; other modes restart or leave; a fight without a mode
    # (the training room) pays nothing, so its end screens have no reward panel
    victory = "VictoryScreenStory" if mode == "StoryMode" else "VictoryScreen"
    defeat = "DefeatScreen"
    if not mode:
        victory, defeat = "VictoryScreenTraining", "DefeatScreenTraining"
    mc = {"type": "MainConfig", "players": ["/%s/_BodyMain" % p for p in players],
          "victoryMainPrefab": victory, "defeatMainPrefab": defeat,
          "startCountdown": countdown, "countdownText": "/Main Camera/countdown"}
    if mode:
        mc[mode] = True
    return {"name": "_MainConfig", "components": [mc] + list(extra)}


def bot(name, position, roster, difficulty=1, throws=True):
    """A bot fighter: the fighter template driven by the bot brain, with the given roster.

    Which bots throw: every bot of a fight with weapons, except the training room's (the player's
    first opponent, in a room too narrow for the 22 to 27 units a throw needs). The bots of the
    fights without weapons have nothing to throw. Every bot carries the pointer that shows the
    player where it is once it is more than 20 units away (off screen)."""
    adds = [{"type": "BOT", "Difficult": difficulty, "movePivot": "BotPivot", "CanDropWeapon": throws}]
    if roster:
        adds.append(roster)
    o = {"template": "Fighter", "name": name}
    if position is not None:
        o["position"] = position
    o["overrides"] = {
        "_BodyMain": {"Controll": {"bot": True}, "SpriteRenderer": {"sprite": "body_red"}, "+components": adds,
                      "+children": [{"template": "arrowEnemy"}]},
        "HEAD/head": {"SpriteRenderer": {"sprite": "head_red"}}}
    return o


def survival_bot():
    """The bot the survival stream creates (template "SurvivalBot")."""
    return {"root": bot("SurvivalBot", None, {"type": "SetBotSurvival"}, 0)}


# The arena's title in a fight: pinned to the camera at its upper left, under the story level's
# corner label, clear of the pause button (upper right), the level label and the end screen's
# title (the middle) on every screen from 4:3 (half width 9.33) to 2:1.
ARENA_TITLE = "arenaTitle"
PINNED_TITLE_AT = [-9.0, 4.8, 10]
PINNED_TITLE_SIZE = 0.42
# The fight's titles draw over the end screen (its shade is 28) and under every panel that shades
# the fight while it shows: the pause menu (38), the story dialogs, the weapon offer, the chests.
# The level label (templates/presentation/LevelLabel.json) sits in the same two places.
TITLE_ORDER, TITLE_SHADOW_ORDER = 37, 36


def pin_arena_title(cam, arena_obj):
    """Moves the arena's title from the arena onto the camera (see PINNED_TITLE_AT)."""
    kids = arena_obj.get("children", [])
    titles = [k for k in kids if k["name"] == ARENA_TITLE]
    if not titles:
        return
    arena_obj["children"] = [k for k in kids if k["name"] != ARENA_TITLE]
    t = dict(titles[0])
    if not t["components"][0]["text"]:
        return
    # Light on a dark shadow, as the level label: readable over any arena's sky.
    mesh = dict(t["components"][0], characterSize=PINNED_TITLE_SIZE, anchor="UpperLeft", alignment="Left",
                color="#f4f1ea")
    shadow = dict(mesh, color="#1b1e26")
    t["position"] = list(PINNED_TITLE_AT)
    t["components"] = [mesh, {"type": "OnTextLayer", "Order": TITLE_ORDER}]
    x, y, z = PINNED_TITLE_AT
    behind = {"name": ARENA_TITLE + "Shadow", "position": [r2(x + 0.04), r2(y - 0.04), z],
              "components": [shadow, {"type": "OnTextLayer", "Order": TITLE_SHADOW_ORDER}]}
    cam["children"] = list(cam.get("children", [])) + [behind, t]


def scene(cam, config, arena_obj, fighters, pieces):
    """The objects in the order every fight scene keeps them."""
    pin_arena_title(cam, arena_obj)
    objs = [cam, config, {"name": "GameManager", "components": [{"type": "GameManager"}]}, arena_obj,
            {"template": "_SkinCollector"}, {"template": "_WeaponCollector"}]
    objs += fighters + pieces + screen()["effects"] + [screen()["canvas"], screen()["pauseMenu"]]
    return {"objects": objs}


def weapon(template, position):
    return {"template": template, "position": position}


def respawn(position):
    return {"name": "weaponRespawn", "position": position, "components": [{"type": "weaponRespawn"}]}


# ------------------------------------------------------------------ the scenes

MULTI_WIDTH = {1: 44, 2: 46, 3: 48, 4: 56, 5: 26}
SURVIVAL_WIDTH = {1: 64, 2: 64, 3: 64, 4: 68, 5: 30}
FREE_WEAPONS = {
    1: ["weaponSword", "weaponHammer", "weaponFlail", "weaponAxe"],
    2: ["weaponSpear", "weaponMace", "weaponSword", "weaponClub"],
    3: ["weaponScythe", "weaponHammer", "weaponTrident", "weaponSickle"],
    4: ["weaponHalberd", "weaponFlail", "weaponIceSword", "weaponMorningStar"],
    5: ["weaponDagger", "weaponNunchaku", "weaponKatana", "weaponMace"],
}
MULTI_TITLE = {"multiplayer1v1": "单挑", "multiplayer5": "混战", "multiplayer5nw": "徒手混战"}


def training_room():
    a = Arena(1, 30)
    fighters = [{"template": "Fighter", "name": "HERO", "position": [-4, -1.5]},
                bot("Bot1", [4, -1.5], None, throws=False)]
    pieces = [respawn([-2.5, -2.5]), weapon("weaponSword", [-1, -2.5]), weapon("weaponHammer", [1.5, -2.5])]
    return scene(camera(a, [0, 1.5]), main_config(["HERO", "Bot1"]), a.build("训练室"), fighters, pieces)


def story_queue_test():
    a = Arena(1, 40)
    enemies = ["Enemy1", "Enemy2", "Enemy3"]
    fighters = [{"template": "Fighter", "name": "HERO", "position": [-4, -1.5]}]
    fighters += [bot(n, [6 + 3 * i, -1.5], {"type": "SetBotStoryMode"}, 0) for i, n in enumerate(enemies)]
    queue = {"type": "StorySpawnEnemy", "Enemys": ["/%s/_BodyMain" % n for n in enemies],
             "spawn1": "/spawn1", "spawn2": "/spawn2"}
    pieces = [obj("spawn1", [-16, -1.5]), obj("spawn2", [16, -1.5]), respawn([-5.5, -2.5]),
              weapon("weaponSword", [-2.5, -2.5])]
    return scene(camera(a, [0, 1.5]), main_config(["HERO"] + enemies, "StoryMode", 3, [queue]), a.build("剧情"),
                 fighters, pieces)


def survival(n):
    a = Arena(n, SURVIVAL_WIDTH[n], SURVIVAL_CENTRE)
    hx = a.c - 4
    fighters = [{"template": "Fighter", "name": "HERO", "position": a.stand(hx)}]
    pieces = [obj("resp1", a.stand(a.left + 3)), obj("resp2", a.stand(a.right - 3)),
              respawn(a.lie(hx + 1.5)), weapon(FREE_WEAPONS[n][0], a.lie(hx - 2.5))]
    stream = {"type": "survivalRespawn", "botPrefab": "SurvivalBot"}
    return scene(camera(a, camera_start(a, hx), kill_count=True), main_config(["HERO"], "survival", 1, [stream]),
                 a.build("生存"), fighters, pieces)


def multiplayer(n, variant):
    a = Arena(n, MULTI_WIDTH[n])
    five = variant != "multiplayer1v1"
    armed = variant != "multiplayer5nw"
    roster = {"type": "SetBotParams"}
    if five:
        roster["mode5"] = True
    if not armed:
        roster["noweapon"] = True
    if five:
        xs = a.spread(5, 3.0 if n == 5 else 4.0)
        order = [1, 0, 2, 3, 4]  # the player second from the left: opponents on both sides
        spots = [xs[i] for i in order]
    else:
        spots = [a.c - a.width * 0.22, a.c + a.width * 0.22]
    hx = spots[0]
    names = ["HERO"] + ["Bot%d" % i for i in range(1, len(spots))]
    fighters = [{"template": "Fighter", "name": "HERO", "position": a.stand(hx)}]
    fighters += [bot(name, a.stand(x), dict(roster), throws=armed) for name, x in zip(names[1:], spots[1:])]
    pieces = []
    if armed:
        # The player's own weapon just beside the player, the free ones between the fighters.
        if five:
            xs = sorted(spots)
            gaps = [(x0 + x1) / 2 for x0, x1 in zip(xs, xs[1:])]
            mine = min(g for g in gaps if g > hx)
            pieces.append(respawn(a.lie(mine)))
            free = [g for g in gaps if g != mine]
        else:
            pieces.append(respawn(a.lie(hx + 1.5)))
            free = [a.c - a.width * 0.06, a.c + a.width * 0.06]
        for w, x in zip(FREE_WEAPONS[n], free):
            pieces.append(weapon(w, a.lie(x)))
    return scene(camera(a, camera_start(a, hx)), main_config(names, "multiplayerMode"),
                 a.build(MULTI_TITLE[variant]), fighters, pieces)


VERSUS_ROUNDS = 3    # rounds to win a versus match
VERSUS_WEAPON = "weaponSword"  # the same free weapon beside each player
VERSUS_SCORE_Y = 5.6  # the score's height over the camera's centre, at the start size
VERSUS_MARGIN = 3    # world units the versus camera keeps between each fighter and the frame's edge
VERSUS_FADE_MARGIN = 24   # canvas units around a drop button within which a fighter's part fades it
VERSUS_FADED_ALPHA = 0.3  # a drop button's alpha, of its own, while a fighter shows behind it


def arena_rows():
    """The rows of the arena table game/match/arenas.h, (digit, name), in the table's order: the
    game's hub draws and steps through the same rows. Each digit needs its palette, widths and
    free weapons here."""
    rows = facts.arenas()
    for digit, _ in rows:
        for table, what in ((PALETTES, "PALETTES"), (SURVIVAL_WIDTH, "SURVIVAL_WIDTH"), (MULTI_WIDTH, "MULTI_WIDTH"),
                            (FREE_WEAPONS, "FREE_WEAPONS")):
            if digit not in table:
                raise SystemExit("%s: arena %d has no row in %s of tools/genscenes/genscenes.py"
                                 % (os.path.relpath(facts.ARENAS_H, ROOT), digit, what))
    return rows


def versus_canvas():
    """The fight overlay with two sets of controls: the first player's stick on the left half
    (W A S D, the first gamepad) and drop button in the lower left corner, the second's stick on
    the right half (the arrows, the second gamepad) and drop button in the lower right corner;
    each drop button names its player's drop key above it once a keyboard key was pressed (on a
    touch screen no key is named), and fades while either fighter shows behind it (a fighter
    pinned at a wall stands in a lower corner)."""
    canvas = json.loads(json.dumps(screen()["canvas"]))
    kids = {k["name"]: k for k in canvas["children"]}
    first = kids["Joystick"]
    first["components"][1]["keySet"] = 1
    second = json.loads(json.dumps(first))
    second["name"] = "Joystick2"
    second["components"][0].update({"anchorMin": [0.5, 0], "anchorMax": [1, 0.75]})
    second["components"][1]["keySet"] = 2
    drop2 = json.loads(json.dumps(kids["ButtonReleaseWeap"]))
    drop2["name"] = "ButtonReleaseWeap2"
    button2 = drop2["children"][0]
    button2["name"] = "releaseButton2"
    next(c for c in button2["components"] if c["type"] == "Button")["target"] = "/HERO2/_BodyMain"
    drop1 = kids["ButtonReleaseWeap"]
    drop1["components"][0].update({"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0]})
    drop1["position"] = [40, 40]
    canvas["children"] = [first, second] + [k for k in canvas["children"] if k["name"] != "Joystick"] + [drop2]
    for drop, keys in ((drop1, "E"), (drop2, "右Ctrl 或 /")):  # each player's drop key, over the button
        drop["components"].append({"type": "UiFadeOver", "targets": ["/HERO", "/HERO2"],
                                   "margin": VERSUS_FADE_MARGIN, "fadedAlpha": VERSUS_FADED_ALPHA})
        drop["children"][0]["children"].append(
            {"name": "t_dropKey", "position": [0, 6],
             "components": [{"type": "UiRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 0],
                             "size": [240, 36]},
                            {"type": "UiText", "text": keys, "fontSize": 28, "bold": True, "color": "#ffffff"},
                            {"type": "KeyboardHint"}]})
    return canvas


def versus_camera(a):
    """The fight camera following both players: it frames the two, zooming out until the view
    spans the arena from wall to wall (at 16:9, with the usual edge beyond each wall) and no
    further."""
    cam = camera(a, [a.c, a.camera_bounds()[2]])
    follow = next(c for c in cam["components"] if c["type"] == "CameraMovement")
    widest = (a.width / 2 + CAMERA_EDGE) * CAMERA_SIZE / CAMERA_HALF_WIDTH
    follow.update({"hero2": "/HERO2/_BodyMain", "maxSize": r2(max(CAMERA_SIZE, widest)),
                   "frameMargin": VERSUS_MARGIN})
    return cam


def versus(n, name):
    """Two players on one device in arena n, the 1v1 arena's width."""
    a = Arena(n, MULTI_WIDTH[n])
    x1, x2 = a.c - a.width * 0.22, a.c + a.width * 0.22
    players = {"profileStats": False}
    fighters = [
        {"template": "Fighter", "name": "HERO", "position": a.stand(x1),
         "overrides": {"_BodyMain": {"Controll": dict(players)}}},
        {"template": "Fighter", "name": "HERO2", "position": a.stand(x2),
         "overrides": {"_BodyMain": {"Controll": dict(players, joystickName="Joystick2",
                                                       releaseButtonName="ButtonReleaseWeap2"),
                                     "SpriteRenderer": {"sprite": "body_red"}},
                       "HEAD/head": {"SpriteRenderer": {"sprite": "head_red"}}}}]
    pieces = [weapon(VERSUS_WEAPON, a.lie(x1 + 1.5)), weapon(VERSUS_WEAPON, a.lie(x2 - 1.5))]
    cam = versus_camera(a)
    cam["children"] += [text("versusScore", [0, VERSUS_SCORE_Y, 10], "0 : 0", 0.9, "#ffffff", 60, True),
                        text("versusWinner", [0, 1.5, 10], "", 1.4, "#ffd166", 60, True)]
    # no end screens: a round restarts the arena, the match ends on the winner's name
    config = main_config(["HERO", "HERO2"], "versusMode")
    mc = config["components"][0]
    del mc["victoryMainPrefab"], mc["defeatMainPrefab"]
    mc.update({"roundsToWin": VERSUS_ROUNDS, "scoreText": "/Main Camera/versusScore",
               "winnerText": "/Main Camera/versusWinner"})
    # the arena's title stays under the score, which is lowest in the world at the start size
    title_y = min(a.ceiling - 1.4, a.camera_bounds()[2] + VERSUS_SCORE_Y - 1)
    out = scene(cam, config, a.build("双人对战 · " + name, title_y), fighters, pieces)
    out["objects"] = [versus_canvas() if o is screen()["canvas"] else o for o in out["objects"]]
    return out


def all_scenes():
    out = {"TrainingRoom": training_room(), "StoryQueueTest": story_queue_test()}
    for n, name in arena_rows():
        out["%dVersus" % n] = versus(n, name)
        out["%dSurvival" % n] = survival(n)
        for v in ("multiplayer1v1", "multiplayer5", "multiplayer5nw"):
            out["%d%s" % (n, v)] = multiplayer(n, v)
    out.update(story.scenes(sys.modules[__name__]))
    return out


# ------------------------------------------------------------------ writing

def sprite_text(sprites):
    about = ("Generated by tools/genscenes/genscenes.py: the scenery of the five arenas. "
             "Pieces are drawn around their origin; 100 file units per world unit.")
    return sheet_text(about, sprites)


def outputs(content):
    files = {os.path.join(content, "sprites", "arenas.json"): sprite_text(art()),
             os.path.join(content, "templates", "opponents", "SurvivalBot.json"): text_of(survival_bot())}
    files.update(story.sprite_files(content, sys.modules[__name__]))
    for name, data in all_scenes().items():
        files[os.path.join(content, "scenes", name + ".json")] = text_of(data)
    return files


def main(argv):
    return outputs_cli.run(argv, outputs, "tools/genscenes/genscenes.py", os.path.join(ROOT, "content"))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
