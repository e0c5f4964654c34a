"""The mode menu: a screen-space overlay over the hub, opened by the "模式" button of the top
bar and closed by its own close button. `MainMenu` on its root switches its four tab panels,
tints the chosen tab or option and starts the chosen single-player mode (training loads
"TrainingRoom"; the story and survival fights, which need the hub's mode keys, start from the
hub's own story page).

The overlay's objects share names with hub buttons ("b_shop", "b_character" ...): `MainMenu`
looks its objects up inside the overlay only, and the overlay is switched off while closed, so
the hub's lookups by name never see it.

Canvas units: a 1280 x 720 reference, origin at the lower left, y up."""

from common import facts
from pages.shop_offers import OFFER_X, offers_in_words

PANEL_W, PANEL_H = 1040, 600
TAB_W, TAB_H = 210, 64
# The tabs, the options and where they stand, and their tints, are those MainMenu uses
# (game/menus/hub_layout.h).
MODE_TABS = facts.rows(facts.HUB_LAYOUT_H, "mode-tab", 2)
CHAR_TABS = facts.rows(facts.HUB_LAYOUT_H, "mode-character-tab", 2)
OPTIONS = facts.rows(facts.HUB_LAYOUT_H, "mode-option", 4)   # (name, label, icon, x)
OPTION_Y = facts.value(facts.HUB_LAYOUT_H, "kOptionRowY")     # the options' row
CHOSEN_Y = facts.value(facts.HUB_LAYOUT_H, "kChosenOptionY")  # the chosen one's
START_OPTION = "bb_training"   # matches the scene setting sceneName
OPTION_SIZE = 116
# The options' local positions are those MainMenu sets; their holder centres the row of three
# in the story panel.
OPTIONS_CENTRE_X = 107


def _tint(name):
    """A tint of the header as the file writes it: [r, g, b], alpha 1 left out."""
    rgba = facts.value(facts.HUB_LAYOUT_H, name)
    if rgba[3] != 1:
        raise SystemExit("game/menus/hub_layout.h: %s must be opaque (alpha 1)" % name)
    return list(rgba[:3])


NOT_CHOSEN_TAB = _tint("kTabNotChosen")
CHOSEN_TAB = _tint("kTabChosen")
NOT_CHOSEN_CHAR = _tint("kCharacterNotChosen")
CHOSEN_CHAR = _tint("kCharacterChosen")
NOT_CHOSEN_OPTION = _tint("kOptionNotChosen")
CHOSEN_OPTION = _tint("kOptionChosen")
WEAPONS_SHOWN = ["weapon_sword", "weapon_axe", "weapon_hammer", "weapon_mace", "weapon_spear", "weapon_flail",
                 "wpn_katana", "wpn_trident", "wpn_halberd", "wpn_scythe"]


def rect(anchor=(0.5, 0.5), size=(100, 100), pivot=(0.5, 0.5), anchor_max=None):
    return {"type": "UiRect", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "size": list(size), "pivot": list(pivot)}


def rounded(ctx, w, h, radius=18):
    return ctx.ui_sprite(w, h, radius)


def image(color, sprite="white_rounded", raycast=True):
    c = {"type": "UiImage", "sprite": sprite, "color": color}
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(s, size, color="#f4f1ea", bold=True, align=None):
    t = {"type": "UiText", "text": s, "fontSize": size, "color": color, "bold": bold}
    if align:
        t["alignment"] = align
    return t


def node(name, position, components, children=None, active=None):
    o = {"name": name, "position": list(position), "components": components}
    if children:
        o["children"] = children
    if active is not None:
        o["active"] = active
    return o


def fill(name, children=None):
    return node(name, (0, 0), [rect((0, 0), (0, 0), anchor_max=(1, 1))], children)


def caption(s, size, color="#f4f1ea"):
    return node("label", (0, 0), [rect((0, 0), (0, 0), anchor_max=(1, 1)), text(s, size, color)])


def press(target, message, arg=None):
    b = {"type": "Button", "target": target, "message": message}
    if arg is not None:
        b["argType"] = "string"
        b["argument"] = arg
    return b


def tab(ctx, name, title, x, y, tint, message):
    """A tab of the overlay, calling `message` with its own name."""
    return node(name, (x, y), [rect(size=(TAB_W, TAB_H)), image(tint, rounded(ctx, TAB_W, TAB_H)),
                               press("/ModeMenu", message, name)],
                [caption(title, 30, "#1b2030")])


def panel_story(ctx):
    holder = []
    for name, title, icon, x in OPTIONS:
        chosen = name == START_OPTION
        tint = CHOSEN_OPTION if chosen else NOT_CHOSEN_OPTION
        holder.append(node(name, (x, CHOSEN_Y if chosen else OPTION_Y),
                           [rect((0, 0), (OPTION_SIZE, OPTION_SIZE)), image(tint, rounded(ctx, OPTION_SIZE, OPTION_SIZE, 24)),
                            press("/ModeMenu", "SingleType", name)], [
            node("icon", (0, 4), [rect(size=(76, 76)), image("#ffffff", icon, False)]),
            node(name + "2", (0, -88), [rect(size=(150, 44)), text(title, 30, tint)])]))
    return [
        node("caption", (-170, 112), [rect((0.5, 0.5), (420, 40)), text("单人模式", 28, "#aab2c0", False)]),
        node("options", (-170 - OPTIONS_CENTRE_X, 0), [rect((0.5, 0), (0, 0), (0.5, 0))], holder),
        node("b_startGame", (250, 40), [rect((0.5, 0.5), (260, 96)), image("#3fb56b", rounded(ctx, 260, 96, 28)), press("/ModeMenu", "StartGame")],
             [caption("开始", 40)]),
        node("hint", (250, -50), [rect((0.5, 0.5), (400, 40)), text("剧情和无尽模式请在剧情页开始", 22, "#aab2c0", False)]),
    ]


def panel_info(lines):
    return [node("line%d" % i, (0, 60 - 56 * i), [rect(size=(820, 48)), text(s, 30, "#f4f1ea", False)])
            for i, s in enumerate(lines)]


def panel_items(ctx):
    tabs = [tab(ctx, name, title, -230 + 230 * i, 170, CHOSEN_CHAR if name == "b_weapon" else NOT_CHOSEN_CHAR,
                "CharacterMode")
            for i, (name, title) in enumerate(CHAR_TABS)]
    weapons = [node("w%d" % i, (-360 + 180 * (i % 5), 60 - 130 * (i // 5)),
                    [rect(size=(150, 110)), image("#2e3548", rounded(ctx, 150, 110))],
                    [node("pic", (0, 0), [rect(size=(120, 80)), image("#ffffff", w, False)])])
               for i, w in enumerate(WEAPONS_SHOWN)]
    return tabs + [
        node("charInfo", (0, -10), [rect(size=(820, 48)), text("角色升级与制作在主页的物品页", 28, "#aab2c0", False)]),
        node("ScrollViewWeapon", (0, -20), [rect(size=(900, 290)), image("#242a3a", rounded(ctx, 900, 290, 24))], weapons),
    ]


def build(ctx):
    """The overlay's root ("ModeMenu") with its canvas and the `MainMenu` component."""
    panels = [
        ("panelShop", panel_info(["商店每日刷新%s件武器" % offers_in_words(), "宝箱, 金币与钻石也在商店"])),
        ("panelStory", panel_story(ctx)),
        ("panelOnline", panel_info(["单挑, 混战, 徒手混战", "在主页的在线页面开始对战"])),
        ("panelItems", panel_items(ctx)),
    ]
    body = node("body", (0, -40), [rect(size=(PANEL_W - 40, PANEL_H - 160))],
                [node(name, (0, 0), [rect((0, 0), (0, 0), anchor_max=(1, 1))], kids) for name, kids in panels])
    tabs = [tab(ctx, name, title, -345 + 230 * i, PANEL_H / 2 - 110, CHOSEN_TAB if name == "b_story" else NOT_CHOSEN_TAB,
                "ModeType")
            for i, (name, title) in enumerate(MODE_TABS)]
    window = node("window", (0, 0), [rect(size=(PANEL_W, PANEL_H)), image("#2e3548", rounded(ctx, PANEL_W, PANEL_H, 30))], [
        node("title", (0, PANEL_H / 2 - 40), [rect(size=(600, 56)), text("模式选择", 38)]),
        node("b_closeModes", (PANEL_W / 2 - 44, PANEL_H / 2 - 44),
             [rect(size=(64, 64)), image("#e05a5a", rounded(ctx, 64, 64, 16)), press("/ModeMenu", "Close")], [caption("X", 34)]),
    ] + tabs + [body])
    shade = node("modePanel", (0, 0), [rect((0, 0), (0, 0), anchor_max=(1, 1)), image("#000000b0", "white_square")],
                 [window], active=False)
    comps = [{"type": "Canvas", "referenceWidth": 1280, "referenceHeight": 720, "sortingOrder": 20},
             {"type": "MainMenu", "sceneName": "TrainingRoom", "overlay": "modePanel",
              "GameModes": ["modePanel/window/body/" + name for name, _ in panels]}]
    return {"name": "ModeMenu", "components": comps, "children": [shade]}
