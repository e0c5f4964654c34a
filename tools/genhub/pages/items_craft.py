"""The crafting sub-page of the items page ("200.Craft"): `mainCraftSystem` on the sub-page root,
the recipes on three list pages under "_CraftView", the selected recipe's costs and the craft
button.

RECIPES is the one table of what can be crafted and what it costs; each row becomes a recipe
object (tag "CraftItem", a `craftItem` with these fields).

How the costs were set: a fight pays, on the plain claim, 6 to 12 of every material after a story
win (3 to 6 after a defeat; 4 to 9 and 2 to 5 for a bot match won and lost), 1050 to 2100 gold
after an early story win and 3 to 6 gems; `flail sim` has fighters of equal level win about 45 %
of their fights, which last about 30 s. So a fight brings about INCOME (7 of each material,
1200 gold, 3 gems), and `fights(costs)` counts a recipe in fights of that income (its slowest
resource). The costs make a plain weapon take 3 to 5 fights, a blue one about 10, a purple one
about 20, a red one 40 to 75; a rune (fights pay 0.3 to 0.75 of each kind) 1.5 to 2 fights'
materials and a scroll (fights pay none; the daily reward and chests now and then) about 6.
Video claims pay three times as much. `python3 tools/genhub/pages/items_craft.py` prints the table."""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from style import (BACK, BACK2, CARD, CARD2, GOLD, GEM, GREEN, DIM, TEXT, INK, ORANGE, L_CARD, L_ITEM, L_LABEL,
                   L_MARK, L_BUTTON, obj, sprite, label, left_label, right_label, button, panel, frame, r2)
from spending_art import ICON, burst, icons

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))

PAGES = 3
PAGE_WIDTH = 20                # "_CraftView" moves to x = 20 x the list page; page k lies at x = -20 k
COLUMNS = [-5.1, -2.7, -0.3]   # the recipe cells of one list page, three across, two down
ROWS = [1.35, -1.2]
CELL = (2.2, 2.35)
LIST_X, LIST_Y, LIST_SIZE = -2.7, 0.05, (7.55, 5.6)
ARROW_Y = -3.25
PANEL_X, PANEL_W, PANEL_TOP, PANEL_H = 3.75, 5.6, 2.95, 5.3
MATERIALS = ["wood", "iron", "rock", "powder", "lava", "diamond"]   # the page's order of costs

# (list page, recipe object, makes: a weapon number or a saved resource key, costs)
RECIPES = [
    (0, "craftItemFirst", 0, {"wood": 20, "iron": 15, "gold": 1000}),
    (0, "craftClub", 5, {"wood": 25, "rock": 15, "gold": 800}),
    (0, "craftSpear", 7, {"wood": 25, "iron": 20, "gold": 1500}),
    (0, "craftKatana", 9, {"iron": 35, "powder": 15, "gold": 3000}),
    (0, "craftWaterRune", "waterRune", {"wood": 10, "rock": 10, "gold": 500}),
    (0, "craftLightningRune", "lightningRune", {"iron": 10, "powder": 10, "gold": 600}),
    (1, "craftDoubleAxe", 15, {"iron": 60, "rock": 40, "powder": 20, "gold": 8000}),
    (1, "craftIceSword", 18, {"iron": 70, "diamond": 30, "gold": 10000, "gem": 5}),
    (1, "craftFireSword", 19, {"iron": 70, "lava": 40, "powder": 30, "gold": 12000, "gem": 5}),
    (1, "craftSunRune", "sunRune", {"lava": 12, "diamond": 6, "gold": 900}),
    (1, "craftStarRune", "starRune", {"diamond": 10, "powder": 10, "gold": 1000}),
    (1, "craftFireRune", "fireRune", {"lava": 15, "powder": 10, "gold": 1000}),
    (2, "craftLightningStaff", 21, {"iron": 120, "powder": 80, "diamond": 60, "gold": 20000, "gem": 15}),
    (2, "craftVampireDagger", 23, {"iron": 120, "lava": 90, "diamond": 70, "gold": 25000, "gem": 20}),
    (2, "craftSunHammer", 25, {"iron": 250, "rock": 200, "lava": 150, "diamond": 120, "gold": 50000, "gem": 40}),
    (2, "craftDragonBlade", 26, {"iron": 300, "lava": 200, "powder": 150, "diamond": 150, "gold": 60000, "gem": 60}),
    (2, "craftCelestialTrident", 35, {"iron": 400, "lava": 250, "diamond": 250, "gold": 90000, "gem": 90}),
    (2, "craftScroll", "scrollUpgrade", {"wood": 40, "diamond": 20, "gold": 5000, "gem": 5}),
]
RESOURCE_NAMES = {"fireRune": "火焰符文", "starRune": "星辰符文", "sunRune": "太阳符文", "lightningRune": "闪电符文",
                  "waterRune": "流水符文", "scrollUpgrade": "强化卷轴"}
MATERIAL_NAMES = {"wood": "木材", "iron": "铁", "rock": "石头", "powder": "火药", "lava": "熔岩", "diamond": "钻石原石"}
TIER_COLOURS = [(15, "#3a7bd5"), (21, "#8e4ec6"), (25, "#e05a5a")]   # the inventory's rarity tiers


INCOME = {"material": 7, "gold": 1200, "gem": 3}   # what one fight brings, on the plain claim


def fights(costs):
    """How many fights of INCOME pay for `costs` (the slowest resource decides)."""
    return max(v / INCOME[k if k in INCOME else "material"] for k, v in costs.items())


def _catalogue():
    """The weapon catalogue's templates, by weapon number: (weapon name, icon sprite)."""
    with open(os.path.join(ROOT, "content", "templates", "profile", "_WeaponCollector.json"), encoding="utf-8") as f:
        names = json.load(f)["root"]["components"][0]["Weapons"]
    out = []
    for n in names:
        with open(os.path.join(ROOT, "content", "templates", "fight", "weapons", n + ".json"), encoding="utf-8") as f:
            root = json.load(f)["root"]
        title = next(c["weaponName"] for c in root["components"] if c["type"] == "WeaponMain")
        icon = next(c["sprite"] for ch in root["children"] if ch["name"] == "weap2"
                    for c in ch["components"] if c["type"] == "SpriteRenderer")
        out.append((title, icon))
    return out


def _tier(n):
    colour = CARD2
    for first, c in TIER_COLOURS:
        if n >= first:
            colour = c
    return colour


def recipe(ctx, catalogue, page, name, makes, costs, index):
    column, row = index % 3, index // 3
    x, y = COLUMNS[column] - PAGE_WIDTH * page, ROWS[row]
    resource = isinstance(makes, str)
    fields = {"type": "craftItem", "targetFirst": name == "craftItemFirst", "itsResource": resource,
              "identificator": makes if resource else str(makes)}
    for key in MATERIALS + ["gold", "gem"]:
        fields[key] = costs.get(key, 0)
    if resource:
        names = dict(RESOURCE_NAMES, **MATERIAL_NAMES)
        if makes not in names:
            raise ValueError("recipe %r: %r is not a rune, the scroll or a material" % (name, makes))
        title, picture, back = names[makes], sprite("icon", ICON[makes], (0, 0.22, -0.02), L_ITEM, scale=(1.6, 1.6)), CARD2
    else:
        title, icon = catalogue[makes]
        picture = sprite("icon", icon, (0, 0.22, -0.02), L_ITEM, rotation=30, scale=(0.72, 0.72))
        back = _tier(makes)
    kids = [panel(ctx, "bg", (0, 0, 0.05), CELL, CARD, L_CARD, children=[
                sprite("tier", ctx.panel_sprite(CELL[0] - 0.3, 0.12, "#ffffff", 0.06, None), (0, 0.95, -0.01),
                       L_CARD + 1, back)]),
            picture,
            label("name", (0, -0.78, -0.02), title, 0.26, TEXT, L_LABEL, True)]
    return obj(name, (x, y), [fields, {"type": "BoxCollider2D", "size": list(CELL)}], kids, tag="CraftItem")


def components(ctx):
    return [{"type": "mainCraftSystem", "createEffect": "craftEffect"}]


def costs_panel(ctx):
    kids = [panel(ctx, "costBg", (PANEL_X, PANEL_TOP - PANEL_H / 2), (PANEL_W, PANEL_H), CARD, L_CARD, header=GOLD),
            label("costTitle", (PANEL_X, PANEL_TOP - 0.36, -0.02), "所需材料", 0.34, INK, L_LABEL, True)]
    for i, key in enumerate(MATERIALS):
        col, row = i % 2, i // 2
        x0 = PANEL_X - PANEL_W / 2 + 0.55 + col * 2.75
        yy = PANEL_TOP - 1.15 - row * 0.8
        kids += [sprite("ico_" + key, ICON[key], (x0, yy, -0.02), L_ITEM),
                 left_label("t_" + key, (x0 + 0.38, yy, -0.02), "0 / 0", 0.28, TEXT, L_LABEL, True)]
    yy = PANEL_TOP - 3.55
    kids += [sprite("ico_gold", "ico_coins", (PANEL_X - 2.25, yy, -0.02), L_ITEM),
             left_label("t_goldNeed", (PANEL_X - 1.87, yy, -0.02), "0", 0.3, TEXT, L_LABEL, True),
             sprite("ico_gem", "ico_gem", (PANEL_X + 0.5, yy, -0.02), L_ITEM),
             left_label("t_gemNeed", (PANEL_X + 0.88, yy, -0.02), "0", 0.3, TEXT, L_LABEL, True),
             button(ctx, "b_craftItem", (PANEL_X, PANEL_TOP - PANEL_H + 0.6), (3.2, 0.8), "制作", GREEN, text_size=0.34)]
    return kids


def build(ctx):
    for name, shapes in icons().items():
        ctx.add_sprite(name, shapes)
    catalogue = _catalogue()
    counts = [0] * PAGES
    cells = []
    for page, name, makes, costs in RECIPES:
        if not 0 <= page < PAGES or counts[page] == len(COLUMNS) * len(ROWS):
            raise ValueError("recipe %r: list page %d is not one of 0..%d with room left (%d recipes a page)"
                             % (name, page, PAGES - 1, len(COLUMNS) * len(ROWS)))
        if not isinstance(makes, str) and not 0 <= makes < len(catalogue):
            raise ValueError("recipe %r: %r is not a weapon number of the catalogue" % (name, makes))
        cells.append(recipe(ctx, catalogue, page, name, makes, costs, counts[page]))
        counts[page] += 1
    return [
        panel(ctx, "listBg", (LIST_X, LIST_Y), LIST_SIZE, BACK2, L_CARD - 2),
        obj("_CraftView", (0, 0), None, cells),
        frame(ctx, "selectCraft", (0, 9999, -0.1), (CELL[0] + 0.16, CELL[1] + 0.16), GOLD, L_MARK + 2, 0.1, 0.24),
        button(ctx, "b_craftListL", (COLUMNS[0], ARROW_Y), (1.2, 0.62), None, CARD2, icon="ico_arrow_left"),
        label("t_craftListNum", (COLUMNS[1], ARROW_Y), "1 / 3", 0.32, TEXT, L_LABEL, True),
        button(ctx, "b_craftListR", (COLUMNS[2], ARROW_Y), (1.2, 0.62), None, CARD2, icon="ico_arrow"),
        obj("s_blacksmith", None, [{"type": "AudioSource", "clip": "anvil", "playOnAwake": False}]),
    ] + costs_panel(ctx)


def templates(ctx):
    # sparks from the anvil on the recipe crafted
    return {"craftEffect": burst("craftEffect", (1.5, 4), "#ffd27a", "#f08a3c00")}


if __name__ == "__main__":
    for page, name, makes, costs in RECIPES:
        print("page %d  %-22s %-14s %5.1f fights" % (page + 1, name, makes, fights(costs)))
