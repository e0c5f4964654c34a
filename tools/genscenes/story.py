"""The story campaign: the intro, the levels "1" ... "24", the recording scene and their props.
The number of levels and the late range (from which the hub and the end screens draw the level)
are read from game/match/mode_keys.h (`kStoryLevels`, `kFirstLateLevel`).

genscenes.py calls `scenes(g)` and `sprite_files(content, g)` with itself as `g`, so the arenas,
the fight screen and the object helpers are the same as every other fight scene's.

Every story level has: the story match controller (`StoryMode`), the player "HERO", its opponents
(a `StorySpawnEnemy` queue, bots placed in the arena, or groups a chain brings in, each bot with
`SetBotStoryMode`), the equipped weapon's spawn point `weaponRespawn`, the level label (template
"LevelLabel") and the shared fight screen. `deathForWin` is always the number of opponents.
One row of LEVELS below is one level: change the row and run genscenes.py.

Lessons: "1" carries the movement lesson (`TUTORIAL1new`: the goal is past x = -25 above y = 2,
the camera pans to the sword at (-14.5, 6.5)); "2" the drop-and-pickup lesson (`TUTORIAL2` on the
main camera).

Chains (row key "chain"):
  ambush  once the player has walked left past a line (`tutorialOne` over the player's body: a
          trigger area would fire for the opponents too, whose parts carry the same tag) a
          hidden group of opponents shows, some of them behind the player
  door    a gate holds the second wave: once the first opponents are down (`tutorialOne` over
          their bodies) the gate goes and the wave comes in
  rain    a trigger area (`triggerAction`) across the arena breaks the weapon rack: whoever runs
          under it first, weapons fall from the ceiling
  talk    past a line as for the ambush, a story panel shows, and tapping it away brings the
          group in

Story panels (row key "story") are `dialogTexts` panels on the camera shown when the level starts;
several panels chain through `nextObject`.
Bonus levels (BONUS): the chest or scroll dialog of the victory screen; see bonus_dialog().
"""
import copy
import os

import story_bonus  # the chest and scroll dialogs of the bonus levels
from common import facts

STORY_LEVELS = facts.value(facts.MODE_KEYS_H, "kStoryLevels")
FIRST_LATE_LEVEL = facts.value(facts.MODE_KEYS_H, "kFirstLateLevel")

LESSON_TITLE = {2: "第二课：武器"}  # the first lesson's camera climbs to the title's height: none there

# chest levels: (kind, chestType); the late scenes each carry the scroll chest, which checks the
# saved level itself ("20", "28", ...).
BONUS = {5: ("chest", -20), 10: ("chest", -21), 15: ("chest", -21)}
for _n in range(FIRST_LATE_LEVEL, STORY_LEVELS + 1):
    BONUS[_n] = ("scroll", None)

# One row per level from 3 on. Keys:
#   arena, width, centre    the arena kind (1 hall, 2 terrace, 3 dune, 4 cave, 5 cage), its width
#                           and centre x
#   variant                 the palette variant (VARIANTS) so the same arena looks different
#   title                   the arena's title text
#   hero                    the player's x
#   queue                   x positions of the opponents of the queue (the first is there at start)
#   placed                  x positions of opponents there from the start
#   chain                   one scripted chain (see above) with its own opponents
#   weapons                 free weapons: (template, x)
#   props                   scenery and blocks: (kind, x[, y])
#   story                   story panels shown at the start: [(speaker, text), ...]
#   foe                     the opponents: (lowest level, highest level, health, skin); from
#                           level 17 on the story roster's bonuses come on top (BONUSES_FROM)
#   unarmed                 the opponents bring no weapon and take one of the arena's
#   boss                    the last opponent is the champion: more health, a bigger body
# Every story level carries the weapon offer (it counts every story fight and opens in every third).
# The story roster's progress value (the level minus SetBotStoryMode's kLevelOffset, 16) counts
# from level 17: before it the opponents are what their row says, whatever level the player has
# reached.
BONUSES_FROM = facts.value(facts.header("game", "opponents", "set_bot_story_mode.h"), "kLevelOffset") + 1

# The lessons' opponents, as the `foe` of a LEVELS row.
LESSONS = {1: dict(foe=(2, 2, 20, 0), unarmed=True), 2: dict(foe=(2, 2, 20, 0))}

LEVELS = {
    3: dict(arena=1, width=40, variant="day", title="大厅", hero=-10, foe=(3, 4, 66, 0), unarmed=True, queue=[10], 
            weapons=[("weaponSword", -4), ("weaponClub", 4)], props=[("crate", -15), ("crate", 15), ("torch", -8, 2), ("torch", 8, 2)],
            story=[("师父", "想挑战钢铁冠军？\n先在大厅里证明你自己！"), ("师父", "打倒守门人，再去露台。")]),
    4: dict(arena=2, width=46, variant="dusk", title="露台", hero=-12, foe=(3, 4, 65, 0), unarmed=True, queue=[12], 
            weapons=[("weaponSpear", -3), ("weaponMace", 5)], props=[("lantern", -6, 3), ("lantern", 6, 3), ("crate", 0)]),
    5: dict(arena=3, width=48, variant="noon", title="沙丘", hero=-16, foe=(3, 4, 42, 0), unarmed=True, placed=[4, 16], 
            weapons=[("weaponScythe", -8), ("weaponHammer", 10)], props=[("palm", -20), ("palm", 21), ("rack", -12)]),
    6: dict(arena=4, width=56, variant="deep", title="冰洞", hero=18, foe=(4, 5, 43, 0), unarmed=True, placed=[-14], 
            chain=dict(kind="ambush", at=10, group=[24]),
            weapons=[("weaponIceSword", -12), ("weaponFlail", 6)], props=[("crystal", -22), ("crystal", 20)],
            story=[("探子", "冰洞里埋伏着冠军的手下。\n走到洞中央时小心身后！")]),
    7: dict(arena=5, width=26, variant="neon", title="铁笼", hero=-7, foe=(4, 5, 55, 0), unarmed=True, queue=[7, 7], 
            weapons=[("weaponDagger", 0)], props=[("spot", 0)]),
    8: dict(arena=1, width=48, variant="night", title="夜之大厅", hero=-16, foe=(4, 5, 53, 1), unarmed=True, placed=[-2], 
            chain=dict(kind="door", gate=10, group=[18]),
            weapons=[("weaponAxe", -9), ("weaponKatana", 4)], props=[("torch", -12, 2), ("banner", -4, 3.5)],
            story=[("守卫", "门后还有我的兄弟们。\n先过我这一关！")]),
    9: dict(arena=3, width=52, variant="dusk", title="日落沙丘", hero=-18, foe=(5, 6, 80, 1), unarmed=True, placed=[6, 16], 
            weapons=[("weaponTrident", -10), ("weaponSickle", 0), ("weaponClub", 10)], props=[("palm", -22), ("rack", 20)],
            story=[("说书人", "你的名声传开了。\n沙丘的守卫们排着队等你。")]),
    10: dict(arena=4, width=58, variant="ice", title="冰窟", hero=-20, foe=(5, 6, 78, 1), placed=[2, 22], 
             chain=dict(kind="rain", at=-8, drops=[("weaponHalberd", -4), ("weaponMorningStar", 0), ("weaponWarhammer", 4)]),
             weapons=[("weaponSpear", -14)], props=[("crystal", -24), ("rack", -8, 6.2)]),
    11: dict(arena=2, width=50, variant="night", title="月下露台", hero=-18, foe=(5, 6, 52, 2), unarmed=True, queue=[18, 18], 
             weapons=[("weaponMace", -6), ("weaponSword", 8)], props=[("lantern", -10, 3), ("lantern", 10, 3), ("plank", 0, 1.2)]),
    12: dict(arena=5, width=30, variant="red", title="红笼", hero=9, foe=(6, 7, 123, 2), unarmed=True, queue=[-9], 
             chain=dict(kind="talk", at=3, group=[11],
                        panel=("精英卫队", "冠军派来了他的精英卫队！\n背后也有人！")),
             weapons=[("weaponNunchaku", -3), ("weaponKatana", 4)], props=[("spot", -5), ("spot", 5)],
             story=[("说书人", "笼中之战。\n没有退路。")]),
    13: dict(arena=1, width=52, variant="dusk", title="柱厅", hero=-18, foe=(6, 7, 91, 2), unarmed=True, placed=[0, 12, 20], 
             weapons=[("weaponHammer", -10), ("weaponFlail", 6)], props=[("stone", -6, -2.8), ("stone", 8, -2.8), ("banner", 0, 3.5)]),
    14: dict(arena=3, width=56, variant="noon", title="热风沙丘", hero=-22, foe=(6, 7, 40, 3), queue=[20, 20], 
             weapons=[("weaponScythe", -12), ("weaponTrident", 12)], props=[("palm", -16), ("palm", 24), ("crate", 6)]),
    15: dict(arena=2, width=54, variant="dawn", title="晨曦露台", hero=-4, foe=(7, 8, 119, 3), unarmed=True, placed=[-22, 22], queue=[0], 
             weapons=[("weaponSpear", -10), ("weaponAxe", 10)], props=[("lantern", 0, 3)],
             story=[("师父", "两边的台阶上都有人。\n别被夹击！")]),
    16: dict(arena=4, width=60, variant="deep", title="深渊", hero=22, foe=(7, 8, 104, 3), unarmed=True, placed=[2], 
             chain=dict(kind="talk", at=12, group=[26, -26],
                        panel=("冠军的声音", "小家伙，走得太远了。\n让他们招待你！")),
             weapons=[("weaponHalberd", -14), ("weaponIceSword", 14)], props=[("crystal", 18), ("crystal", -18)]),
    17: dict(arena=5, width=28, variant="neon", title="霓虹笼", hero=-8, foe=(8, 9, 139, 4), unarmed=True, queue=[8, 8], 
             weapons=[("weaponDagger", 0)], props=[("spot", 0)]),
    18: dict(arena=1, width=54, variant="night", title="决斗大厅", hero=-20, foe=(8, 9, 59, 4), unarmed=True, placed=[-6, 4], 
             chain=dict(kind="door", gate=14, group=[21]),
             weapons=[("weaponKatana", -12), ("weaponMace", 8)], props=[("torch", -14, 2), ("torch", 0, 2), ("banner", -8, 3.5)],
             story=[("说书人", "冠军的大门就在眼前。\n门后是他最后的守卫。")]),
    19: dict(arena=2, width=52, variant="dusk", title="风之露台", hero=-20, foe=(8, 9, 81, 5), unarmed=True, queue=[18, 18], 
             chain=dict(kind="rain", at=-2, drops=[("weaponGlaive", -2), ("weaponFireSword", 2)]),
             weapons=[("weaponSword", -8)], props=[("lantern", -14, 3), ("rack", -2, 6.2)]),
    20: dict(arena=3, width=60, variant="dusk", title="风暴沙丘", hero=-24, foe=(8, 9, 126, 5), unarmed=True, queue=[22, 22], 
             weapons=[("weaponHammer", -14), ("weaponScythe", 0)], props=[("palm", -20), ("rack", 24), ("crate", 10)]),
    21: dict(arena=4, width=60, variant="ice", title="寒冰深处", hero=24, foe=(9, 10, 89, 6), unarmed=True, placed=[4, -24], 
             chain=dict(kind="ambush", at=14, group=[28]),
             weapons=[("weaponIceSword", -14), ("weaponFlail", 16)], props=[("crystal", -20), ("crystal", 6)],
             story=[("冠军的左右手", "想见冠军？\n先过我们这一关。")]),
    22: dict(arena=5, width=32, variant="red", title="血笼", hero=-10, foe=(9, 10, 95, 6), unarmed=True, queue=[10, 10, 10], 
             weapons=[("weaponNunchaku", 0)], props=[("spot", -6), ("spot", 6)]),
    23: dict(arena=1, width=56, variant="day", title="王座大厅", hero=-22, foe=(9, 10, 57, 7), unarmed=True, placed=[-4], 
             chain=dict(kind="door", gate=8, group=[16]),
             weapons=[("weaponAxe", -12), ("weaponWarhammer", 2), ("weaponMace", 20)],
             props=[("banner", -16, 3.5), ("banner", 0, 3.5), ("stone", -8, -2.8)]),
    24: dict(arena=5, width=34, variant="gold", title="冠军之笼", hero=-11, foe=(7, 8, 50, 4), unarmed=True, queue=[11, 11], boss=True, 
             weapons=[("weaponKatana", -4), ("weaponMace", 4)], props=[("spot", -8), ("spot", 8), ("spot", 0)],
             story=[("钢铁冠军", "终于来了，小家伙。"), ("钢铁冠军", "先打倒我的卫兵，\n再来见我！")]),
}

# Palette variants of the five arenas: the colours the arena boxes take.
VARIANTS = {
    "day": {}, "noon": {}, "neon": {},
    "night": {"outer": "#141722", "back": "#1d2233", "ground": "#1b1f2b", "line": "#6f7b96", "title": "#9aa6c4"},
    "dusk": {"outer": "#2a1a2c", "back": "#4a2c45", "ground": "#3a2634", "line": "#f2a65a", "title": "#ffc98b"},
    "dawn": {"outer": "#1f2638", "back": "#3c4d6b", "ground": "#4a3b2c", "line": "#ffd6a5", "title": "#ffe3c2"},
    "deep": {"outer": "#060d12", "back": "#0f222b", "ground": "#1a3a48", "line": "#6fc3e0", "title": "#7fd8f5"},
    "ice": {"outer": "#12202a", "back": "#224556", "ground": "#3c7088", "line": "#dff6ff", "title": "#e6fbff"},
    "red": {"outer": "#170808", "back": "#2c1010", "ground": "#3a1616", "line": "#ff5a4f", "title": "#ff8b7f"},
    "gold": {"outer": "#17120a", "back": "#2e2412", "ground": "#3d2f16", "line": "#ffd166", "title": "#ffe08a"},
}

# ------------------------------------------------------------------ props (sprites in story.json)

PROP_SIZE = {"crate": (1.6, 1.6), "plank": (6, 0.5), "stone": (3, 2.4), "gate": (0.8, 13)}


def art(g):
    a = {}
    wood, dark, ink = "#8a5a34", "#5e3b20", "#1d2330"
    a["story_crate"] = [g.s_rect((0, 0), (1.6, 1.6), wood, 0.06, (0.06, ink)),
                        g.s_stroke([(-0.7, -0.7), (0.7, 0.7)], 0.12, dark, "butt"),
                        g.s_stroke([(-0.7, 0.7), (0.7, -0.7)], 0.12, dark, "butt"),
                        g.s_rect((0, 0), (1.3, 1.3), "#00000000", 0, (0.05, dark))]
    a["story_plank"] = [g.s_rect((0, 0), (6, 0.5), wood, 0.08, (0.05, ink))] + \
                       [g.s_stroke([(x, -0.2), (x, 0.2)], 0.04, dark, "butt") for x in (-2, 0, 2)]
    a["story_stone"] = [g.s_rect((0, 0), (3, 2.4), "#6b7080", 0.12, (0.06, ink)),
                        g.s_stroke([(-1.4, 0.2), (1.4, 0.2)], 0.05, "#4b5060", "butt"),
                        g.s_stroke([(0, 0.2), (0, 1.1)], 0.05, "#4b5060", "butt"),
                        g.s_stroke([(-0.7, -1.1), (-0.7, 0.2)], 0.05, "#4b5060", "butt"),
                        g.s_stroke([(0.8, -1.1), (0.8, 0.2)], 0.05, "#4b5060", "butt")]
    a["story_gate"] = [g.s_rect((0, 0), (0.8, 13), "#3b3f4a", 0.05, (0.06, ink))] + \
                      [g.s_rect((0, y), (0.9, 0.25), "#8b93a1") for y in (-5, -2.5, 0, 2.5, 5)] + \
                      [g.s_circle((0, y), 0.12, "#c9d1e6") for y in (-3.75, -1.25, 1.25, 3.75)]
    a["story_torch"] = [g.s_rect((0, -0.6), (0.2, 1.2), dark), g.s_rect((0, 0.05), (0.45, 0.2), "#3b3f4a"),
                        g.s_poly([(-0.25, 0.15), (0, 0.95), (0.25, 0.15)], "#ff9f43"),
                        g.s_poly([(-0.12, 0.15), (0, 0.6), (0.12, 0.15)], "#ffe08a"),
                        g.s_circle((0, 0.4), 0.9, "#ff9f4318")]
    a["story_lantern"] = [g.s_stroke([(0, 0.9), (0, 0.45)], 0.04, ink), g.s_rect((0, 0), (0.55, 0.8), "#d94f3d", 0.2),
                          g.s_rect((0, 0.42), (0.35, 0.1), "#3b2a1a"), g.s_rect((0, -0.42), (0.35, 0.1), "#3b2a1a"),
                          g.s_circle((0, 0), 1.0, "#ffb34718")]
    a["story_rack"] = [g.s_rect((0, 0), (3.4, 0.2), dark), g.s_rect((-1.6, -0.8), (0.2, 1.8), dark),
                       g.s_rect((1.6, -0.8), (0.2, 1.8), dark)] + \
                      [g.s_stroke([(x, 0.9), (x, -1.4)], 0.08, "#b8c2d6") for x in (-0.9, 0, 0.9)]
    a["story_palm"] = [g.s_poly([(-0.15, -2.6), (0.15, -2.6), (0.35, 1.2), (0.05, 1.2)], "#7a5a3a"),
                       g.s_poly([(0.2, 1.2), (-1.6, 0.6), (-0.6, 1.5)], "#4f7d4a"),
                       g.s_poly([(0.2, 1.2), (1.9, 0.7), (0.9, 1.6)], "#4f7d4a"),
                       g.s_poly([(0.2, 1.2), (-0.9, 2.1), (0.3, 1.7)], "#5e9457"),
                       g.s_poly([(0.2, 1.2), (1.3, 2.2), (0.6, 1.5)], "#5e9457")]
    a["story_crystal"] = [g.s_poly([(-0.9, -1.2), (-1.1, 0.8), (-0.5, 2.2), (0, 0.6), (-0.1, -1.2)], "#bdf0ff"),
                          g.s_poly([(-0.1, -1.2), (0.2, 1.6), (0.8, 3.0), (1.2, 1.2), (1.1, -1.2)], "#7cc7e0"),
                          g.s_circle((0.2, 0.6), 1.8, "#bdf0ff14")]
    a["story_spot"] = [g.s_poly([(-0.3, 0), (0.3, 0), (3, -9), (-3, -9)], "#ffd16612"),
                       g.s_rect((0, 0.1), (0.9, 0.35), "#3a2a5a", 0.1), g.s_circle((0, -0.05), 0.2, "#ffd166")]
    a["story_banner"] = [g.s_poly([(-0.9, 1.8), (0.9, 1.8), (0.9, -1.5), (0, -0.8), (-0.9, -1.5)], "#b23a48", (0.08, "#5a1f29")),
                         g.s_poly([(0, 1.1), (0.45, 0.3), (0, -0.5), (-0.45, 0.3)], "#f2c14e")]
    # lesson pieces
    a["story_flag"] = [g.s_rect((0, 0), (0.12, 3.2), "#c9d1e6"), g.s_poly([(0.06, 1.55), (1.5, 1.1), (0.06, 0.6)], "#3fb56b", (0.05, ink))]
    a["story_arrow"] = [g.s_poly([(-1.6, -0.25), (0.6, -0.25), (0.6, -0.7), (1.6, 0), (0.6, 0.7), (0.6, 0.25), (-1.6, 0.25)],
                                 "#f5c84b", (0.06, ink))]
    # the finger's tip is the origin: the hand shows up and left of what it points at (a button
    # drawn over the world would cover a hand drawn on it)
    a["story_hand"] = [g.s_stroke([(-2.05, 1.55), (-1.35, 0.95)], 0.3, ink),
                       g.s_stroke([(-2.05, 1.55), (-1.35, 0.95)], 0.2, "#ffe0c2"),
                       g.s_circle((-2.45, 1.95), 0.62, ink), g.s_circle((-2.45, 1.95), 0.55, "#ffe0c2"),
                       g.s_stroke([(-2.9, 2.4), (-3.4, 2.9)], 0.5, "#3fb56b")]
    a["story_glow"] = [g.s_circle((0, 0), 1.6, "#ffd16630"), g.s_circle((0, 0), 1.1, "#ffd16650")]
    a["story_portrait"] = [g.s_circle((0, 0), 0.62, "#f4f1ea"), g.s_circle((0, 0), 0.54, "#3a435c"),
                           g.s_circle((0, 0.2), 0.19, "#f4f1ea"),
                           g.s_stroke([(-0.3, -0.42), (-0.22, -0.12), (0.22, -0.12), (0.3, -0.42)], 0.1, "#f4f1ea")]
    return a


def sprite_files(content, g):
    about = ("Generated by tools/genscenes/story.py: the story levels' props and lesson pieces. "
             "Pieces are drawn around their origin; 100 file units per world unit.")
    sprites = art(g)
    body = g.sheet_text(about, sprites)
    return {os.path.join(content, "sprites", "story.json"): body}


def prop(g, a, kind, x, y=None, i=0):
    """A scenery piece or a block to stand on, on the ground at x unless y is given."""
    name = "%s%d" % (kind, i)
    if kind in PROP_SIZE:
        w, h = PROP_SIZE[kind]
        cy = y if y is not None else a.ground(x) + h / 2
        return g.solid(name, (x, cy), (w, h), "story_" + kind, -4)
    if kind == "spot":
        return g.sprite_obj(name, "story_spot", [g.r2(x), g.r2(a.ceiling - 0.2), 4.4], -15)
    base = {"palm": 2.6, "crystal": 1.2, "rack": 1.5}.get(kind, 0)
    cy = y if y is not None else a.ground(x) + base
    return g.sprite_obj(name, "story_" + kind, [g.r2(x), g.r2(cy), 4.3], -14)


# ------------------------------------------------------------------ shared pieces


def sound(g, name, clip, play=False, loop=False):
    return g.obj(name, None, [{"type": "AudioSource", "clip": clip, "playOnAwake": play, "loop": loop, "volume": 0.6}])


def lesson_sounds(g):
    return [sound(g, "s_ambient", "ambient_loop", True, True), sound(g, "s_dialog", "dialog"),
            sound(g, "s_click", "click"), sound(g, "s_agressive", "aggressive_loop", False, True)]


def hint(g, name, position, lines, size=0.42, color="#ffffff", order=62, active=True, children=None):
    """A text on the screen (a child of the camera) or in the arena."""
    o = g.text(name, position, lines, size, color, order, True)
    if not active:
        o["active"] = False
    if children:
        o["children"] = children
    return o


def panel(g, name, speaker, text, next_object=None, hidden=False, finish=False):
    """A story panel on the camera: pauses the fight until tapped after 0.6 s."""
    d = {"type": "dialogTexts"}
    if next_object:
        d["nextObject"] = next_object
    if hidden:
        d["falseActive"] = True
    if finish:
        d["finishStage"] = True
    kids = [g.obj("shade", [0, 0, 0.02], [{"type": "SpriteRenderer", "sprite": "white_square", "sortingOrder": 54,
                                           "color": "#05060a90"}], scale=[40, 24]),
            g.obj("board", [0, -3.6, 0.01], [{"type": "SpriteRenderer", "sprite": "panel", "sortingOrder": 55}],
                  scale=[2.9, 0.75]),
            g.sprite_obj("portrait", "story_portrait", [-7.2, -3.6, 0], 56),
            g.text("t_speaker", [-5.9, -2.55, 0], speaker, 0.4, "#ffd166", 57, True),
            g.text("t_text", [0.6, -3.7, 0], text, 0.42, "#f4f1ea", 57),
            g.text("t_tap", [6.6, -4.75, 0], "点击继续", 0.26, "#c9d1e6", 57)]
    kids[3]["components"][0]["alignment"] = "Left"
    kids[3]["components"][0]["anchor"] = "MiddleLeft"
    return g.obj(name, [0, 0, 10], [d], kids)


def hero(g, a, x):
    return {"template": "Fighter", "name": "HERO", "position": a.stand(x)}


def story_bot(g, name, position, n, row, boss=False):
    """An opponent of level n from its row: the story roster's level range and skin, and its health
    (the scene's base, before the skin's bonus). Before BONUSES_FROM the roster adds nothing that
    grows with the level; an `unarmed` opponent brings no weapon and has to take one of the arena's."""
    lo, hi, hp, skin = row["foe"]
    roster = {"type": "SetBotStoryMode", "levelMin": lo, "levelMax": hi, "skin": skin}
    if n < BONUSES_FROM:
        roster["bonuses"] = False
    if row.get("unarmed"):
        roster["noweapon"] = True
    b = g.bot(name, position, roster, 0)
    if boss:
        hp += 60
    b["overrides"][""] = {"Stats": {"hp": hp}}
    return b


def variant(a, name):
    pal = dict(a.pal)
    pal.update(VARIANTS[name])
    a.pal = pal
    return a


def bonus_dialog(level, kind, chest_type):
    """The victory dialog of a bonus level: the chest (`NewWeaponBonus` with `chestType`) or the
    scroll (`NewWeaponBonusScroll`) that the victory screen shows first, from the rewards' builder
    (tools/genscenes/story_bonus.py). The dialog takes the victory itself at start, so the level's
    `victoryMainPrefab` stays the story end screen."""
    return story_bonus.bonus_dialog(kind, chest_type)


def bonus_marker(g, level):
    kind, chest_type = BONUS[level]
    label = kind if chest_type is None else "%s%d" % (kind, chest_type)
    return g.obj("storyBonus", [0, 9999], None, [g.obj(label)])


def story_scene(g, n, cam, fighters, players, deaths, pieces, arena_obj, queue=None, canvas=None, start=None,
                camera_extra=()):
    """A story level's objects in the order every fight scene keeps them."""
    cfg = {"type": "MainConfig", "StoryMode": True, "players": players, "deathForWin": deaths,
           "victoryMainPrefab": "VictoryScreenStory", "defeatMainPrefab": "DefeatScreen"}
    if start == "now":
        cfg["startFight"] = True
    else:
        cfg["startCountdown"] = 2
        cfg["countdownText"] = "/Main Camera/countdown"
    extra = [queue] if queue else []
    kids = cam["children"]
    if start == "now":  # no countdown: its text goes
        kids = [k for k in kids if k["name"] != "countdown"]
    cam["children"] = kids + list(camera_extra)
    g.pin_arena_title(cam, arena_obj)
    objs = [cam, {"name": "_MainConfig", "components": [cfg] + extra},
            {"name": "GameManager", "components": [{"type": "GameManager"}]}, arena_obj,
            {"template": "_SkinCollector"}, {"template": "_WeaponCollector"}]
    offer = [{"template": "rewardWeapon", "name": "rewardWeapon"}, {"template": "weaponHere"}]
    objs += fighters + pieces + offer + [{"template": "LevelLabel"}]
    if n in BONUS:
        dialog = bonus_dialog(n, *BONUS[n])
        if dialog is not None:
            objs.append(dialog)
        objs.append(bonus_marker(g, n))
    objs += g.screen()["effects"] + [canvas or g.screen()["canvas"], g.screen()["pauseMenu"]]
    return {"objects": objs}


# ------------------------------------------------------------------ the lessons


# The goal's x and the sword's view, which the lesson checks and pans to (game/tutorials/lesson_one.h).
LESSON_ONE_GOAL_X = facts.value(facts.LESSON_ONE_H, "kGoalX")
LESSON_ONE_SWORD = facts.value(facts.LESSON_ONE_H, "kSwordView")[:2]


def lesson_one(g):
    """Level 1: walk to the flag past x = -25 on the plank, the camera shows the sword, fight."""
    a = variant(g.Arena(1, 56, -14), "day")
    a.ceiling = 13.0
    gx, (sx, sy) = LESSON_ONE_GOAL_X, LESSON_ONE_SWORD
    a.tops = [(gx, gx + 6, 0.0), (sx - 3, sx + 3, 3.5)]  # the goal's plank from the goal on, the sword's
    hx = -36
    fighters = [hero(g, a, hx), story_bot(g, "Enemy1", a.stand(-6), 1, LESSONS[1])]
    pieces = [g.respawn(a.lie(hx + 1.5)),
              g.solid("goalPlank", (gx + 3, -0.25), (6, 0.5), "story_plank", -4),
              g.solid("swordPlank", (sx, 3.25), (6, 0.5), "story_plank", -4),
              g.sprite_obj("goalFlag", "story_flag", [-21, 1.6, 4.2], -5),
              g.weapon("weaponSword", [sx, 5]),  # on its plank, under the view
              g.weapon("weaponClub", a.lie(-9)),
              dict(g.sprite_obj("ARROW_move", "story_arrow", [-29, 0.5, 4], 20), rotation=20),
              hint(g, "tutorial1", [-33, 4.6, 4], "拖动屏幕左下方移动\n走到旗子那里！", 0.45, "#ffd166", 20),
              g.obj("weapSword", [sx, sy, 4],
                    [{"type": "SpriteRenderer", "sprite": "story_glow", "sortingOrder": 19, "color": "#ffffff"},
                     {"type": "AudioSource", "clip": "whoosh", "playOnAwake": False}],
                    [g.text("t_sword", [0, 1.9, 0], "武器！", 0.5, "#ffd166", 21, True)]),
              g.obj("lesson", None, [{"type": "TUTORIAL1new", "HeroBody": "/HERO/_BodyMain", "botBody": "/Enemy1",
                                      "weapSword": "/weapSword"}]),
              prop(g, a, "torch", -27, 2, 0), prop(g, a, "torch", -2, 2, 1)] + lesson_sounds(g)
    cam = g.camera(a, g.camera_start(a, hx))
    cam["components"].append({"type": "AudioSource", "clip": "aggressive_loop", "playOnAwake": False, "loop": True,
                              "volume": 0.6})
    # the tap prompt sits under the fight hint, so it goes when the hint is removed
    extra = [hint(g, "tutorial2", [0, 1.8, 10], "碰一下武器就能捡起来\n挥动武器击中敌人！", 0.55, "#ffffff", 62,
                  children=[hint(g, "tapToContin", [0, -4.4, 0], "点击屏幕继续", 0.4, "#ffd166", 62)])]
    canvas = copy.deepcopy(g.screen()["canvas"])
    for c in canvas["children"]:
        if c["name"] == "Joystick":
            for comp in c["components"]:
                if comp["type"] == "Joystick":
                    comp["hideOnRelease"] = True
    return story_scene(g, 1, cam, fighters, ["/HERO/_BodyMain", "/Enemy1/_BodyMain"], 1, pieces,
                       a.build(""), canvas=canvas, camera_extra=extra)


def lesson_two(g):
    """Level 2: drop the weapon with the button, pick up the one under the arrow, fight."""
    a = variant(g.Arena(2, 44), "dawn")
    hx = -8
    fighters = [hero(g, a, hx), story_bot(g, "BOT", a.stand(12), 2, LESSONS[2])]
    pieces = [g.respawn(a.lie(hx)),
              g.weapon("weaponHammer", a.lie(5)),
              g.obj("weaponArrow", a.lie(5), [{"type": "weaponArrow", "weapon": "/weaponHammer"}],
                    [g.sprite_obj("arrow", "marker_arrow", [0, 1.4, -0.5], 20)]),
              prop(g, a, "lantern", -4, 3, 0), prop(g, a, "crate", -16, None, 1)] + lesson_sounds(g)
    cam = g.camera(a, g.camera_start(a, hx))
    cam["components"].append({"type": "TUTORIAL2"})
    extra = [hint(g, "tutorial1", [0, 2.6, 10], "点击右下角的按钮\n可以扔掉手里的武器", 0.55, "#ffffff", 62,
                  children=[hint(g, "tapContin1", [0, -1.5, 0], "点击屏幕继续", 0.4, "#ffd166", 62)]),
             hint(g, "tutorial3", [0, 2.6, 10], "走到箭头那里\n捡起新的武器", 0.55, "#ffffff", 62,
                  children=[hint(g, "tapContin2", [0, -1.5, 0], "点击屏幕继续", 0.4, "#ffd166", 62)]),
             # On a screen of 2:1 or wider the lesson puts the hand at local ((ratio - 1) x -2, 0): the
             # anchor sits 2 units right of where the drop button shows on a 2:1 screen (orthographic
             # size 7, the button's middle 125 px from the lower right corner of 1440 x 720).
             g.obj("handAnchor", [13.57, -4.57, 10], None,
                   [g.sprite_obj("tapReleaseHand", "story_hand", [-2, 0, 0], 63)])]
    return story_scene(g, 2, cam, fighters, ["/HERO/_BodyMain", "/BOT/_BodyMain"], 1, pieces,
                       a.build(LESSON_TITLE[2]), camera_extra=extra)


# ------------------------------------------------------------------ levels 3 .. 24


def level(g, n):
    row = LEVELS[n]
    a = variant(g.Arena(row["arena"], row["width"], row.get("centre", 0)), row["variant"])
    hx = row["hero"]
    fighters = [hero(g, a, hx)]
    players = ["/HERO/_BodyMain"]
    pieces = [g.respawn(a.lie(hx + 1.5))]
    count = 0

    def add_bot(x, group=None, boss=False):
        nonlocal count
        count += 1
        name = "Enemy%d" % count
        b = story_bot(g, name, a.stand(x), n, row, boss)
        players.append(("/%s/%s/_BodyMain" % (group, name)) if group else "/%s/_BodyMain" % name)
        return b, name

    for x in row.get("placed", []):
        fighters.append(add_bot(x)[0])
    queue = None
    qx = row.get("queue", [])
    if qx:
        names = []
        for i, x in enumerate(qx):
            b, name = add_bot(x, boss=row.get("boss") and i == len(qx) - 1)
            fighters.append(b)
            names.append(name)
        queue = {"type": "StorySpawnEnemy", "Enemys": ["/%s/_BodyMain" % m for m in names],
                 "spawn1": "/spawn1", "spawn2": "/spawn2"}
        pieces += [g.obj("spawn1", a.stand(a.left + 3)), g.obj("spawn2", a.stand(a.right - 3))]

    chain = row.get("chain")
    if chain:
        kind = chain["kind"]
        if kind in ("ambush", "talk", "door"):
            group = "wave2"
            kids = []
            for x in chain["group"]:
                b, _ = add_bot(x, group)
                b["position"] = a.stand(x)
                kids.append(b)
            pieces.append(g.obj(group, None, None, kids, active=False))
        if kind == "ambush":
            pieces += line(g, a, "ambushLine", chain["at"], "/wave2")
        elif kind == "talk":
            pieces += line(g, a, "talkLine", chain["at"], "/Main Camera/midPanel")
        elif kind == "door":
            gate_x = chain["gate"]
            first = [p for p in players[1:]]
            pieces.append(g.solid("gate", (gate_x, (g.FLOOR + a.ceiling) / 2), (0.8, a.ceiling - g.FLOOR), "story_gate", -4))
            # every fighter in play is right of x = -999, so the line fires once the first
            # opponents are gone (a fallen fighter's main body is removed)
            pieces.append(g.obj("doorWatch", None, [{"type": "tutorialOne", "items": [p for p in first if "wave2" not in p],
                                                     "posX": -999, "nextObject": "/wave2", "destObject": "/gate"}]))
        elif kind == "rain":
            # weapons float where they are put (no gravity on weapons); these fall from the rack
            drops = [dict(g.weapon(t, [g.r2(x + chain["at"]), g.r2(a.ceiling - 1.2)]),
                          overrides={"": {"Rigidbody2D": {"gravityScale": 0.6}}}) for t, x in chain["drops"]]
            pieces.append(g.obj("weaponRain", None, None, drops, active=False))
            pieces.append(trigger(g, a, "rainTrigger", chain["at"], "/weaponRain"))

    for i, (t, x) in enumerate(row.get("weapons", [])):
        pieces.append(g.weapon(t, a.lie(x)))
    for i, p in enumerate(row.get("props", [])):
        pieces.append(prop(g, a, p[0], p[1], p[2] if len(p) > 2 else None, i))

    cam = g.camera(a, g.camera_start(a, hx))
    extra = []
    story = row.get("story", [])
    for i, (speaker, text) in enumerate(story):
        nxt = "/Main Camera/story%d" % (i + 1) if i + 1 < len(story) else None
        extra.append(panel(g, "story%d" % i, speaker, text, nxt, hidden=i > 0))
    if chain and chain["kind"] == "talk":
        speaker, text = chain["panel"]
        extra.append(panel(g, "midPanel", speaker, text, "/wave2", hidden=True))
    return story_scene(g, n, cam, fighters, players, count, pieces, a.build(row["title"]), queue,
                       camera_extra=extra)


def line(g, a, name, x, next_object):
    """The player's own cue: once the player's fighter is left of x (the level starts right of
    it), `tutorialOne` shows the next link and removes its warning sign."""
    sign = g.obj(name + "Sign", [g.r2(x), g.r2(a.ground(x) + 1.6)], None,
                 [g.sprite_obj("arrow", "story_arrow", [0, 0, 4.2], -5, scale=[0.6, 0.6], flip_x=True),
                  g.text("t_sign", [0, 0.8, 4.2], "危险", 0.35, "#ff8b7f", -5, True)])
    return [sign, g.obj(name, None, [{"type": "tutorialOne", "items": ["/HERO/_BodyMain"], "posX": x,
                                     "nextObject": next_object, "destObject": "/" + name + "Sign"}])]


def trigger(g, a, name, x, next_object):
    """An invisible area across the arena at x: the first fighter part to cross it fires."""
    h = a.ceiling - g.FLOOR
    return g.obj(name, [g.r2(x), g.r2((a.ceiling + g.FLOOR) / 2)],
                 [{"type": "BoxCollider2D", "size": [1, g.r2(h)], "isTrigger": True},
                  {"type": "triggerAction", "nextObject": next_object}])


# ------------------------------------------------------------------ intro and recording


def intro(g):
    a = variant(g.Arena(1, 30), "night")
    sheet = g.obj("fade", [0, 0, 9], [{"type": "SpriteRenderer", "sprite": "white_square", "sortingOrder": 90,
                                       "color": "#00000000"}, {"type": "firstBattleOff"}], scale=[40, 24])
    cam = {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1.5, -10],
           "components": [{"type": "Camera", "orthographicSize": g.CAMERA_SIZE, "backgroundColor": a.pal["outer"]}],
           "children": [sheet,
                        g.text("t_title", [0, 3.2, 10], "火柴人格斗", 1.3, "#ffd166", 60, True),
                        g.text("t_line1", [0, 1.2, 10], "钢铁冠军统治了所有的竞技场。", 0.5, "#f4f1ea", 60),
                        g.text("t_line2", [0, 0.2, 10], "一个无名的火柴人拿起了武器……", 0.5, "#f4f1ea", 60),
                        g.sprite_obj("sword", "weapon_sword", [0, -2.2, 10], 60)]}
    return {"objects": [cam, a.build("序章"), sound(g, "s_ambient", "ambient_loop", True, True),
                        prop(g, a, "torch", -6, 2, 0), prop(g, a, "torch", 6, 2, 1), prop(g, a, "banner", 0, 3.5, 2)]}


def clip_capture(g):
    """A staged brawl of four bot-driven fighters for recording: the camera follows the player's
    fighter (steered by a bot brain) on its own; no overlay, no label, nobody falls soon."""
    a = variant(g.Arena(3, 40), "dusk")
    names = ["HERO", "Bot1", "Bot2", "Bot3"]
    xs = [-10, -3, 4, 11]
    tough = {"Stats": {"hp": 3000, "regenHp": 20}}
    brain = {"type": "BOT", "Difficult": 10, "movePivot": "BotPivot", "CanDropWeapon": False}
    fighters = [{"template": "Fighter", "name": "HERO", "position": a.stand(xs[0]),
                 "overrides": {"": tough, "_BodyMain": {"+components": [brain]}}}]
    for name, x, w in zip(names[1:], xs[1:], ["weaponMace", "weaponKatana", "weaponScythe"]):
        b = g.bot(name, a.stand(x), None, 10)
        b["overrides"][""] = tough
        fighters.append(b)
    weapons = [g.weapon(w, a.lie(x + 1)) for w, x in zip(["weaponHammer", "weaponMace", "weaponKatana", "weaponScythe"], xs)]
    cam = g.camera(a, g.camera_start(a, xs[0]))
    cam["children"] = []
    # no end screens: the staged fight never ends (nobody falls soon and 99 is never reached)
    cfg = {"type": "MainConfig", "players": ["/%s/_BodyMain" % p for p in names], "deathForWin": 99,
           "startFight": True, "victoryMainPrefab": None, "defeatMainPrefab": None}
    objs = [cam, {"name": "_MainConfig", "components": [cfg]}, a.build(""), {"template": "_SkinCollector"},
            {"template": "_WeaponCollector"}] + fighters + weapons + \
        [prop(g, a, "palm", -15, None, 0), prop(g, a, "palm", 16, None, 1)] + g.screen()["effects"] + \
        [g.obj("Canvas"), g.obj("Joystick")]
    return {"objects": objs}


def scenes(g):
    if sorted(LEVELS) != list(range(3, STORY_LEVELS + 1)):
        raise SystemExit("tools/genscenes/story.py: LEVELS has the rows %s; the story levels are 1 .. kStoryLevels = %d "
                         "(game/match/mode_keys.h), the rows 3 .. %d" % (sorted(LEVELS), STORY_LEVELS, STORY_LEVELS))
    out = {"Intro": intro(g), "ClipCapture": clip_capture(g), "1": lesson_one(g), "2": lesson_two(g)}
    for n in sorted(LEVELS):
        out[str(n)] = level(g, n)
    return out
