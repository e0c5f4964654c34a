#!/usr/bin/env python3
"""Writes the rewards' templates and pictures.

    python3 tools/genrewards/genrewards.py [--check] [content folder]

Output (under the content folder, default: the repository's content/):
  sprites/rewards.json                   chests, resource pictures, the wheel's disc painted from
                                         the prize table (game/rewards/wheel_prizes.h), calendar,
                                         achievement and effect pictures
  templates/rewards/ChestOpenWeapon.json   the hub's weapon chest (calendar squares 5 and 10, the
                                           daily weapon chest)
  templates/rewards/ChestOpenResource.json the crafting-material chest
  templates/rewards/ChestOpenRunes.json    the rune chest
  templates/rewards/ChestOpenGems.json     the gem chest
  templates/rewards/ChestOpenScroll.json   the scroll chest of the shop
  templates/rewards/ChestOpenInGame.json   the weapon chest after some story victories
  templates/rewards/ChestOpenScrollInGame.json  the scroll chest taken with a video after a victory
  templates/rewards/DailyReward.json     the daily reward panel (the calendar's copies and the hub's
                                         own panel)
  templates/rewards/EffectSpin.json      the wheel's prize effect
  templates/profile/GetResourcesPlayMode.json  the end screens' reward panel: a row per resource kind
                                         with the kind's picture (the one the hub's reward panels and
                                         chests show), the amount, and the tripled amount beside it

--check writes nothing: it exits with 1 and names every file that differs from what this script
would write.

A chest's parts: "shade" (a full-screen dimmer whose collider keeps taps off the screen below),
"rays" (turning light), "chest" (the picture that slides away once it opens: ChestAnim), and the
two end panels "GetResorces" (a GetResources with one text per resource the chest pays) and
"GetWeapon" (its picture becomes the won weapon). Each panel's "b_destroyParent" closes the chest
(the hub and the match controller remove the button's grandparent, the chest).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, ".."))  # tools/: the generators' shared library tools/common/

from common import outputs as outputs_cli  # noqa: E402
from common.outputs import sheet_text, text_of  # noqa: E402
from common.scene import obj  # noqa: E402
from common.shapes import r2, vec  # noqa: E402
import rewards_art as art  # noqa: E402
from common.rewards import KINDS, KIND_BY_KEY, RUNES, CRAFTS  # noqa: E402
from common.palette import TEXT, DIM, GOLD, GREEN, RED, PURPLE, BACK, BACK2, CARD  # noqa: E402
from rewards_art import rect, ol  # noqa: E402

# Drawing layers: over the hub's popups (70) and the fight's end screens (28..40).
L_SHADE, L_RAYS, L_CHEST, L_PANEL, L_ITEM, L_TEXT = 80, 81, 82, 84, 86, 88


def spr(sprite, order, color="#ffffff"):
    return {"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": order, "color": color}


def text(s, size, color=TEXT, order=L_TEXT, bold=True):
    return {"type": "TextMesh", "text": s, "characterSize": r2(size), "sortingOrder": order, "color": color, "bold": bold}


class Sheet:
    """The pictures of this file, with buttons and panels made at the size they are shown."""

    def __init__(self):
        self.sprites = dict(art.sprites())

    def button(self, w, h):
        name = "rw_btn_%gx%g" % (w, h)
        rad = min(h * 0.32, 0.3)
        self.sprites[name] = [rect((0, -0.06), (w, h), "#9aa1ad", rad), rect((0, 0), (w, h), "#ffffff", rad, ol(0.05)),
                              rect((0, h * 0.24), (w - 2 * rad, h * 0.2), "#ffffff55", h * 0.1)]
        return name

    def panel(self, w, h, fill=BACK2, header=None):
        name = "rw_panel_%gx%g_%s" % (w, h, fill.lstrip("#")) + ("_h" + header.lstrip("#") if header else "")
        shapes = [rect((0, 0), (w, h), fill, 0.25, ol(0.06))]
        if header:
            shapes.append(rect((0, h / 2 - 0.42), (w - 0.3, 0.6), header, 0.2))
        self.sprites[name] = shapes
        return name


def button(sheet, name, position, size, label, color, icon=None):
    kids = []
    if icon:
        kids.append(obj("icon", (-size[0] / 2 + 0.45, 0, -0.01), [spr(icon, L_ITEM + 2)]))
    kids.append(obj("label", (0.2 if icon else 0, 0, -0.02), [text(label, min(0.4, size[1] * 0.42), TEXT, L_TEXT + 2)]))
    return obj(name, position, [spr(sheet.button(*size), L_ITEM, color), {"type": "BoxCollider2D", "size": vec(size)}],
               kids, tag="Button")


def shade():
    # Covers any screen (a fight camera shows 14 units high); its collider blocks taps below.
    return obj("shade", (0, 0, 0.5), [spr("rw_shade", L_SHADE, "#05070ccc"), {"type": "BoxCollider2D", "size": [1, 1]}],
               scale=(40, 24))


def amount_rows(keys, prefix, width=8.4, top=0.8):
    """A picture and a text per resource, in rows of up to five; the texts are named prefix+field."""
    rows = []
    per_row = 5 if len(keys) > 6 else max(1, len(keys))
    step = width / per_row
    for i, key in enumerate(keys):
        _, field, picture, _ = KIND_BY_KEY[key]
        col, row = i % per_row, i // per_row
        n_in_row = min(per_row, len(keys) - row * per_row)
        x = (col - (n_in_row - 1) / 2) * step
        y = top - row * 1.62
        rows.append(obj(prefix + field + "Slot", (x, y, -0.01), [spr("rw_square", L_PANEL + 1, CARD)], [
            obj("picture", (0, 0.12, -0.01), [spr(picture, L_ITEM)], scale=(1.3, 1.3)),
            obj(prefix + field, (0, -0.5, -0.02), [text("0", 0.34, TEXT)])]))
    return rows


def resource_fields(keys, prefix, panel_path):
    f = {}
    for key in keys:
        field = KIND_BY_KEY[key][1]
        f[field] = "%s/%s%sSlot/%s%s" % (panel_path, prefix, field, prefix, field)
    return f


def resource_panel(sheet, keys, prefix, title):
    panel = obj("GetResorces", (0, 0, -0.5), [spr(sheet.panel(9.4, 5.6, BACK, GREEN), L_PANEL)], [
        obj("title", (0, 2.38, -0.02), [text(title, 0.42, TEXT)])] + amount_rows(keys, prefix) + [
        button(sheet, "b_destroyParent", (0, -2.0, -0.03), (3.0, 0.9), "收下", GREEN)])
    panel["components"].append(dict({"type": "GetResources"}, **resource_fields(keys, prefix, "GetResorces")))
    return panel


WEAPON_SCALE = 2.4  # the won weapon's picture is the panel's own, drawn large


def undo_scale(o):
    """An object under the weapon panel, placed and sized as if the panel were not scaled."""
    k = 1.0 / WEAPON_SCALE
    p = o.get("position", [0, 0, 0])
    o["position"] = [r2(p[0] * k), r2(p[1] * k)] + ([r2(p[2])] if len(p) > 2 else [])
    o["scale"] = [r2(k), r2(k)]
    return o


def weapon_panel(sheet, buttons, title):
    # The panel object's own picture is replaced by the won weapon's; the card sits behind it.
    kids = [obj("card", (0, -0.3, 0.05), [spr(sheet.panel(7.0, 5.4, BACK, RED), L_PANEL)]),
            obj("title", (0, 2.0, -0.02), [text(title, 0.42, TEXT)])] + buttons
    return obj("GetWeapon", (0, 0.3, -0.5), [spr("rw_spark", L_ITEM)], [undo_scale(k) for k in kids],
               scale=(WEAPON_SCALE, WEAPON_SCALE))


def chest_root(name, picture, panels, in_game=False, scale=1.0):
    return obj(name, None, [{"type": "ChestAnimOpen", "ChestAnim": "chest", "GetResorces": "GetResorces",
                             "GetWeapon": "GetWeapon", "isGetInGame": in_game},
                            {"type": "AudioSource", "clip": "chest", "playOnAwake": True}],
               [shade(), obj("rays", (0, 0.3, 0.2), [spr("rw_rays", L_RAYS), {"type": "rotateZ"}]),
                obj("chest", (0, 0.2, 0), [spr(picture, L_CHEST),
                                           {"type": "rotatePingPongZ", "maxTime": 0.25, "speed": 60}]),
                obj("sparkle", (0, 0.4, -0.1), [{"type": "ParticleSystem", "emissionRate": 18, "lifetime": 0.9,
                                                 "speedMin": 1.2, "speedMax": 2.6, "startSize": 0.22, "endSize": 0.04,
                                                 "startColor": "#fff2c4", "endColor": "#f2c14e00", "sprite": "rw_spark",
                                                 "sortingOrder": L_RAYS + 2}])] + panels,
               scale=(scale, scale))


def hub_chest(sheet, name, picture, keys, prefix, title):
    """A chest of the hub: its resource panel shows `keys`; its weapon panel an OK button."""
    res = resource_panel(sheet, keys, prefix, title) if keys else obj("GetResorces", (0, 0, -0.5), [{"type": "GetResources"}])
    weap = weapon_panel(sheet, [button(sheet, "b_destroyParent", (0, -2.3, -0.03), (3.0, 0.9), "好的", GREEN)], "获得新武器!")
    return {"root": chest_root(name, picture, [res, weap])}


def in_game_chest(sheet):
    weap = weapon_panel(sheet, [button(sheet, "b_equip", (-1.7, -2.3, -0.03), (3.0, 0.9), "装备", GREEN),
                                button(sheet, "b_destroyParent", (1.7, -2.3, -0.03), (3.0, 0.9), "稍后", PURPLE)],
                        "获得新武器!")
    res = obj("GetResorces", (0, 0, -0.5), [{"type": "GetResources"}])
    return {"root": chest_root("ChestOpenInGame", "rw_chest_weapon", [res, weap], True, 1.35)}


def scroll_chest(sheet):
    panel = obj("GetWeapon", (0, 0, -0.5), [spr(sheet.panel(7.6, 5.2, BACK, GOLD), L_PANEL)], [
        obj("title", (0, 2.18, -0.02), [text("升级卷轴", 0.42, "#1b2030")]),
        obj("picture", (0, 0.5, -0.01), [spr("rw_scroll", L_ITEM)], scale=(2.4, 2.4)),
        obj("hint", (0, -0.8, -0.02), [text("看视频免费领取一张升级卷轴", 0.3, DIM, L_TEXT, False)]),
        button(sheet, "b_receiveScroll", (-1.8, -1.8, -0.03), (3.2, 0.9), "领取", GREEN, "rw_video"),
        button(sheet, "b_destroyParent2", (1.8, -1.8, -0.03), (3.2, 0.9), "不用了", PURPLE)])
    root = obj("ChestOpenScrollInGame", None, [{"type": "ChestAnimScrollInGame", "ChestAnim": "chest", "GetWeapon": "GetWeapon"}],
               [shade(), obj("rays", (0, 0.3, 0.2), [spr("rw_rays", L_RAYS), {"type": "rotateZ"}]),
                obj("chest", (0, 0.2, 0), [spr("rw_chest_scroll", L_CHEST)]), panel], scale=(1.35, 1.35))
    return {"root": root}


def daily_panel(sheet):
    """The daily reward panel: every resource of the day's bundle, the plain claim
    ("b_destroyParent2", claims once) and the video claim ("b_receive2dailyRew", three times over).
    Its own collider keeps taps off whatever lies below it."""
    keys = [k[0] for k in KINDS]
    panel_comp = dict({"type": "GetResources", "ShowReward": False, "buttonOk": "b_destroyParent2"},
                      **{KIND_BY_KEY[k][1]: "contents/%s%sSlot/%s%s" % ("t_day", KIND_BY_KEY[k][1], "t_day", KIND_BY_KEY[k][1])
                         for k in keys})
    # Shown at the world origin: its parts lie at z -5 and nearer, over the hub and its calendar.
    kids = [obj("shade", (0, 0, -5.0), [spr("rw_shade", L_SHADE, "#05070ccc"), {"type": "BoxCollider2D", "size": [1, 1]}],
                scale=(40, 24)),
            obj("window", (0, 0, -5.2), [spr(sheet.panel(11.6, 8.2, BACK, GOLD), L_PANEL)]),
            obj("title", (0, 3.66, -5.3), [text("每日奖励", 0.46, "#1b2030")]),
            obj("hint", (0, 3.0, -5.3), [text("每天第一次打开游戏都能领取", 0.28, DIM, L_TEXT, False)])]
    contents = obj("contents", (0, 0, -5.3), None, amount_rows(keys, "t_day", 10.6, 1.9))
    kids += [contents,
             button(sheet, "b_destroyParent2", (-2.6, -3.2, -5.4), (3.6, 1.0), "领取", GREEN),
             button(sheet, "b_receive2dailyRew", (2.6, -3.2, -5.4), (3.6, 1.0), "三倍领取", PURPLE, "rw_video")]
    return {"root": obj("DailyReward", None, [panel_comp], kids)}


def effect_spin():
    """The prize burst: gold sparks and a flash, removed by the wheel when the screen unblocks."""
    return {"root": obj("EffectSpin", None, None, [
        obj("flash", (0, 0, -0.2), [spr("rw_rays", L_RAYS, "#fff2c4"), {"type": "rotateZ"}], scale=(0.3, 0.3)),
        obj("sparks", (0, 0, -0.3), [{"type": "ParticleSystem", "loop": False, "duration": 0.6, "burstCount": 40,
                                      "emissionRate": 30, "lifetime": 1.2, "speedMin": 1.5, "speedMax": 4,
                                      "startSize": 0.3, "endSize": 0.05, "startColor": "#ffd166",
                                      "endColor": "#f2c14e00", "gravity": [0, -2], "sprite": "rw_spark",
                                      "sortingOrder": L_TEXT + 4}])])}


# The end screens' reward panel (in front of a fight camera, over the fight's own layers 28..29).
PLAY_BG, PLAY_ICON, PLAY_TEXT, PLAY_LABEL = 30, 31, 32, 33
PLAY_COLUMNS = [(-2.6, ["gold", "gem", "fireRune", "starRune", "sunRune", "lightningRune", "waterRune"]),
                (0.6, ["scrollUpgrade", "wood", "rock", "iron", "powder", "lava", "diamond"])]
PLAY_TOP, PLAY_STEP = 2.1, 0.62
PLAY_BUTTONS_Y = -2.45
# The currencies show the hub's counter icons; every other kind its reward picture, at this size.
PLAY_CURRENCY_ICON = {"gold": ("icon_gold", 0.42), "gem": ("icon_gem", 0.42)}
PLAY_PICTURE_SCALE = 0.8


def play_mode_panel():
    """"GetResourcesPlayMode": what a fight pays, drawn by its GetResources. Each kind has a
    picture "<field>Icon", its amount "<field>" and, on the tripled claim button "b_receive2",
    the tripled amount "<field>2" (at the same place on the panel, beside the amount)."""
    def line(name, position, size, color, anchor=True):
        t = {"type": "TextMesh", "text": "0" if anchor and color == "#ffffff" else "", "characterSize": size}
        if anchor:
            t.update({"anchor": "MiddleLeft", "alignment": "Left"})
        t.update({"color": color, "sortingOrder": PLAY_TEXT})
        return {"name": name, "position": [r2(position[0]), r2(position[1])], "components": [t]}

    rows, tripled, fields = [], [], {}
    for x, keys in PLAY_COLUMNS:
        for i, key in enumerate(keys):
            _, field, picture, _ = KIND_BY_KEY[key]
            y = PLAY_TOP - i * PLAY_STEP
            sprite, scale = PLAY_CURRENCY_ICON.get(key, (picture, PLAY_PICTURE_SCALE))
            rows.append({"name": field + "Icon", "position": [r2(x), r2(y)], "scale": [scale, scale],
                         "components": [{"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": PLAY_ICON}]})
            rows.append(line(field, (x + 0.35, y), 0.32, "#ffffff"))
            tripled.append(line(field + "2", (x + 1.55, y - PLAY_BUTTONS_Y), 0.28, "#00ff00"))
            fields[field] = "resurcesContain/" + field
    fields["buttonOk"] = "resurcesContain/b_exit"
    fields["buttonReward"] = "resurcesContain/b_receive2"

    def claim(name, label, color=None):
        renderer = {"type": "SpriteRenderer", "sprite": "button", "sortingOrder": PLAY_ICON}
        if color:
            renderer = {"type": "SpriteRenderer", "sprite": "button", "color": color, "sortingOrder": PLAY_ICON}
        text = {"name": "label", "components": [{"type": "TextMesh", "text": label, "characterSize": 0.34,
                                                 "color": "#ffffff", "sortingOrder": PLAY_LABEL}]}
        return {"name": name, "tag": "Button", "position": [0.0, PLAY_BUTTONS_Y],
                "components": [renderer, {"type": "BoxCollider2D", "size": [2.6, 0.8]}], "children": [text]}

    ok = claim("b_exit", "领取")
    reward = claim("b_receive2", "领取 x3", "#3fb950")
    reward["children"][0]["position"] = [0, 0]
    reward["children"] += tripled
    return {"root": {"name": "GetResourcesPlayMode",
                     "components": [dict({"type": "GetResources", "ShowReward": True}, **fields)],
                     "children": [{"name": "resurcesBg", "scale": [7.4, 6.6], "components": [
                         {"type": "SpriteRenderer", "sprite": "white_rounded", "color": [0, 0, 0.08, 0.85],
                          "sortingOrder": PLAY_BG}]},
                                  {"name": "resurcesContain", "children": rows + [ok, reward]}]}}


def outputs(content):
    sheet = Sheet()
    t = os.path.join(content, "templates", "rewards")
    files = {
        os.path.join(t, "ChestOpenWeapon.json"): hub_chest(sheet, "ChestOpenWeapon", "rw_chest_weapon", [], "", ""),
        os.path.join(t, "ChestOpenResource.json"): hub_chest(sheet, "ChestOpenResource", "rw_chest_resource", CRAFTS,
                                                             "t_chestC", "资源宝箱"),
        os.path.join(t, "ChestOpenRunes.json"): hub_chest(sheet, "ChestOpenRunes", "rw_chest_runes", RUNES, "t_chestR",
                                                          "符文宝箱"),
        os.path.join(t, "ChestOpenGems.json"): hub_chest(sheet, "ChestOpenGems", "rw_chest_gems", ["gem"], "t_chestG",
                                                         "钻石宝箱"),
        os.path.join(t, "ChestOpenScroll.json"): hub_chest(sheet, "ChestOpenScroll", "rw_chest_scroll", ["scrollUpgrade"],
                                                           "t_chestS", "升级卷轴"),
        os.path.join(t, "ChestOpenInGame.json"): in_game_chest(sheet),
        os.path.join(t, "ChestOpenScrollInGame.json"): scroll_chest(sheet),
        os.path.join(t, "DailyReward.json"): daily_panel(sheet),
        os.path.join(t, "EffectSpin.json"): effect_spin(),
        os.path.join(content, "templates", "profile", "GetResourcesPlayMode.json"): play_mode_panel(),
    }
    files = {p: text_of(d) for p, d in files.items()}
    about = ("Generated by tools/genrewards/genrewards.py: chests, resource pictures, the prize wheel painted from "
             "game/rewards/wheel_prizes.h, calendar and achievement pictures. 100 file units per world unit.")
    files[os.path.join(content, "sprites", "rewards.json")] = sheet_text(about, dict(sorted(sheet.sprites.items())))
    return files


def main(argv):
    return outputs_cli.run(argv, outputs, "tools/genrewards/genrewards.py", os.path.join(ROOT, "content"))

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
