#!/usr/bin/env python3
"""Writes the hub scene "MainMenu", its sprites and its templates from the page modules.

    python3 tools/genhub/genhub.py [--check] [content folder]

Output (under the content folder, default: the repository's content/):
  scenes/MainMenu.json                   the hub
  sprites/hub.json                       the hub's pictures (icons, buttons and panels made at
                                         the size they are shown)
  templates/menus/itemPrefab.json        an inventory slot
  templates/menus/*.json                 the pages' templates: upgradeWeaponPanel (the weapon upgrade
                                         popup), skinTile, ShopOffer, upgradeEffect, craftEffect

--check writes nothing: it exits with 1 and names every file that differs from what this script
would write (a file edited by hand, or a change here whose output was not committed).

The hub is laid out in the world. "Menu" is the root that moves: each page sits under it at the
x of the page table in style.py, and the hub brings a page into view by moving "Menu" to minus
that x while the camera stays. The top bar, the main tabs and the markers on them are roots of
their own, so they stay in view. Page modules live in pages/ (one per page or sub-page), each
with build(ctx) returning its objects in page-local coordinates; the shop and items pages hold a
container ("ShopMenu", "ItemMenus") the hub moves per sub-tab, the story page "storyView".
"""
import importlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, ".."))  # tools/: the generators' shared library tools/common/

import art  # noqa: E402
from common import facts  # noqa: E402
from common import outputs as outputs_cli  # noqa: E402
from common.outputs import sheet_text, text_of  # noqa: E402
from style import (PAGES, SHOP_SUBPAGES, ITEM_SUBPAGES, CAMERA_SIZE, TOP_BAR_Y, TOP_BAR_H, TAB_BAR_Y, TAB_BAR_H,
                   SUBTAB_Y, DECOR_HALF_WIDTH, L_BAR, L_BAR_ITEM, L_BAR_LABEL, L_BAR_MARK, L_MARK, L_ITEM, BACK,
                   CARD, CARD2, GOLD, TEXT, INK, GREEN, Ctx, obj, sprite, label, right_label, button, round_button,
                   panel, frame, r2, s_rect, s_circle, s_stroke)  # noqa: E402

# The hub's own components ("Menu" on "Menu", "itemSelected" on "itemsCharacteristics") go into
# the scene once the game has them.
MENU_COMPONENTS = True


def page(name):
    return importlib.import_module("pages." + name)


# The modules that write templates of their own (templates(ctx) -> {name: template}).
TEMPLATE_MODULES = ["items_character", "items_craft", "items_skins", "shop_offers", "upgrade_popup"]


# ------------------------------------------------------------------ the top bar and the tabs

MAIN_TABS = [  # (button, label, icon, x, label on a Russian device)
    ("b_shop", "商店", "ico_shop", -4.8, "Магазин"),
    ("b_story", "剧情", "ico_story", -1.6, "Сюжет"),
    ("b_online", "在线", "ico_online", 1.6, "Онлайн"),
    ("b_items", "物品", "ico_items", 4.8, "Вещи"),
]
TAB_SIZE = (3.0, 0.96)
OPEN_TAB = "b_story"          # the page the scene is saved with
COUNTERS = [  # (pill, text, icon, x, "+" button)
    ("goldPill", "t_gold", "icon_gold", -2.15, "b_buyMoney"),
    ("gemPill", "t_gem", "icon_gem", 0.2, None),
]
PILL_SIZE = (2.1, 0.62)
COUNTER_TEXT = 0.29           # room for the widest short count ("99.9万", "9999万") beside the icon
SIDE_BUTTONS = [  # (button, icon, x) in the top bar
    ("b_spinMenu", "ico_wheel", 1.85),
    ("b_achievements", "ico_trophy", 2.8),
    ("b_info", "ico_info", 3.75),
    ("b_sound", "ico_sound", 4.7),
]
SIDE_D = 0.8
# "redMarkerItems" is shown at a local spot and hidden at a height (game/menus/hub_layout.h) by the
# hub: its holder is placed so that the shown spot is the items tab's upper right corner.
ITEMS_MARKER_AT = (MAIN_TABS[3][3] + TAB_SIZE[0] / 2 - 0.15, TAB_BAR_Y + TAB_SIZE[1] / 2 - 0.05)
ITEMS_MARKER_LOCAL = facts.value(facts.HUB_LAYOUT_H, "kNewItemMarkerShown")[:2]
ITEMS_MARKER_HIDDEN_Y = facts.value(facts.HUB_LAYOUT_H, "kNewItemMarkerHiddenY")


def marker(name, position):
    """A red dot that breathes."""
    return obj(name, position, [{"type": "SpriteRenderer", "sprite": "red_dot", "sortingOrder": L_BAR_MARK,
                                 "color": "#ffffff"}, {"type": "ButtonZfix", "speed": 0.4, "scale": 1.25}],
               scale=[0.4, 0.4])


def top_bar(ctx):
    kids = [panel(ctx, "bar", (0, TOP_BAR_Y, 1), (2 * DECOR_HALF_WIDTH + 2, TOP_BAR_H), "#151a27", L_BAR, radius=0,
                  outline=None),
            sprite("edge", ctx.panel_sprite(2 * DECOR_HALF_WIDTH + 2, 0.06, GOLD_LINE, 0, None),
                   (0, TOP_BAR_Y - TOP_BAR_H / 2, 0.9), L_BAR + 1)]
    for pill, text, icon, x, plus in COUNTERS:
        w, h = PILL_SIZE
        parts = [sprite("icon", icon, (-w / 2 + 0.2, 0, -0.01), L_BAR_ITEM + 2, scale=(0.62, 0.62)),
                 right_label(text, (w / 2 - (0.6 if plus else 0.2), -0.02, -0.02), "0", COUNTER_TEXT, TEXT, L_BAR_LABEL, True)]
        if plus:
            parts.append(round_button(ctx, plus, (w / 2 - 0.2, 0, -0.01), 0.48, "ico_plus", GREEN, L_BAR_ITEM + 2))
        kids.append(obj(pill, (x, TOP_BAR_Y), [{"type": "SpriteRenderer", "sprite": ctx.panel_sprite(
            w, h, "#0b0e16", h * 0.45, "#3a435c"), "sortingOrder": L_BAR_ITEM, "color": "#ffffff"}], parts))
    for name, icon, x in SIDE_BUTTONS:
        extra = []
        if name == "b_spinMenu":
            extra = [marker("redMarkerSpin", (0.3, 0.3, -0.05))]
        if name == "b_achievements":
            # An achievement waiting to be collected puts the marker at local (1.7, -0.66) of its
            # holder (the button's top right); until then it waits out of view.
            extra = [obj("achiMarkerHolder", (0.3 - 1.7, 0.3 + 0.66, -0.05), None,
                         [marker("redMarkerAchi", (1.7, 999, 0))])]
        # the sound button is white: the hub tints it white, at full or 0.6 opacity, when pressed
        face = "#ffffff" if name == "b_sound" else CARD2
        kids.append(round_button(ctx, name, (x, TOP_BAR_Y), SIDE_D, icon, face, L_BAR_ITEM, children=extra))
    return obj("TopBar", None, None, kids)


GOLD_LINE = "#5f5234"   # the gold line at a third, over the bars (opaque)


def tab_bar(ctx):
    kids = [panel(ctx, "bar", (0, TAB_BAR_Y, 1), (2 * DECOR_HALF_WIDTH + 2, TAB_BAR_H), "#151a27", L_BAR, radius=0,
                  outline=None),
            sprite("edge", ctx.panel_sprite(2 * DECOR_HALF_WIDTH + 2, 0.06, GOLD_LINE, 0, None),
                   (0, TAB_BAR_Y + TAB_BAR_H / 2, 0.9), L_BAR + 1)]
    open_x = [x for name, _, _, x, _ in MAIN_TABS if name == OPEN_TAB][0]
    kids.append(obj("bg_buttonMain", (open_x, TAB_BAR_Y, 0.5), [
        {"type": "SpriteRenderer", "sprite": ctx.panel_sprite(TAB_SIZE[0] + 0.2, TAB_SIZE[1] + 0.18, GOLD, 0.34, None),
         "sortingOrder": L_BAR + 2, "color": "#ffffff"}]))
    for name, text, icon, x, rus in MAIN_TABS:
        extra, comps = [], []
        if name == "b_online":
            # online play opens after story level 10: until then the tab is grey and ignored
            extra = [marker("redMarkerOnline", (TAB_SIZE[0] / 2 - 0.15, TAB_SIZE[1] / 2 - 0.05, -0.05)),
                     obj("lock", (0, 0, -0.03), None, [
                         sprite("icon", "ico_lock", (-0.55, -0.2, -0.05), L_BAR_ITEM + 4, scale=(0.8, 0.8)),
                         label("line", (0.35, -0.3, -0.02), "第10关解锁", 0.2, GOLD, L_BAR_LABEL + 1)])]
            comps = [{"type": "unlockOnline", "texts": "TabBar/b_online/lock"}]
        kids.append(button(ctx, name, (x, TAB_BAR_Y), TAB_SIZE, text, CARD2, L_BAR_ITEM, text_size=0.4,
                           icon=icon, icon_at=(-0.75, 0), text_at=(0.35, 0.1 if comps else 0), components=comps,
                           children=extra, rus=rus))
    return obj("TabBar", None, None, kids)


# ------------------------------------------------------------------ pages

def sub_tabs(ctx, table, marker_name):
    """A row of four sub-page tabs with the marker the hub moves onto the pressed one."""
    xs = [-4.65, -1.55, 1.55, 4.65]
    kids = []
    for (module, root, tab, title, y), x in zip(table, xs):
        kids.append(button(ctx, tab, (x, SUBTAB_Y), (2.9, 0.7), title, CARD, text_size=0.32))
    kids.append(frame(ctx, marker_name, (xs[0], SUBTAB_Y), (3.04, 0.84), GOLD, L_MARK, 0.08, 0.26))
    return kids


def sub_page(ctx, module, root, y):
    m = page(module)
    comps = m.components(ctx) if hasattr(m, "components") else []
    return obj(root, (0, -y), comps, m.build(ctx))


def build_page(ctx, module, root, x):
    kids = []
    comps = []
    if module == "shop":
        kids += sub_tabs(ctx, SHOP_SUBPAGES, "shopButtonSelect")
        kids.append(obj("ShopMenu", (0, 0), None, [sub_page(ctx, m, r, y) for m, r, _, _, y in SHOP_SUBPAGES]))
    elif module == "items":
        kids += sub_tabs(ctx, ITEM_SUBPAGES, "itemButtonSelect")
        kids.append(obj("ItemMenus", (0, 0), None, [sub_page(ctx, m, r, y) for m, r, _, _, y in ITEM_SUBPAGES]))
    else:
        m = page(module)
        comps = m.components(ctx) if hasattr(m, "components") else []
        kids += m.build(ctx)
    return obj(root, (x, 0), comps, kids)


def menu_root(ctx):
    comps = []
    if ctx.menu_components:
        comps = [{"type": "Menu", "itemPrefab": "itemPrefab", "upgradeWeaponPanel": "upgradeWeaponPanel",
                  "introScene": "Intro"}]
    return obj("Menu", (0, 0), comps, [build_page(ctx, m, r, x) for m, r, x, _ in PAGES])


# ------------------------------------------------------------------ the screen-space controls

def canvas_field(ctx, name, x, width, placeholder, limit):
    return {"name": name, "position": [x, -10], "components": [
        {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "size": [width, 50], "pivot": [0, 1]},
        {"type": "UiImage", "sprite": ctx.ui_sprite(width, 50, 16), "color": "#0b0e16"},
        {"type": "InputField", "placeholder": placeholder, "characterLimit": limit, "fontSize": 26,
         "textColor": "#f4f1ea", "placeholderColor": "#6b7385"}]}


def friend_panel(ctx):
    """The friend match: the room code field, join and cancel, and the line that says how the
    room stands; shown by the online page's "好友对战" (FriendMatch on its holder)."""
    def ui_button(name, x, text, color, message):
        return {"name": name, "position": [x, -95], "components": [
            {"type": "UiRect", "size": [170, 60]},
            {"type": "UiImage", "sprite": ctx.ui_sprite(170, 60, 18), "color": color},
            {"type": "Button", "target": "/HubCanvas/friendMatch", "message": message}],
            "children": [{"name": "label", "components": [
                {"type": "UiText", "text": text, "fontSize": 30, "color": "#f4f1ea", "bold": True}]}]}
    field = {"name": "t_roomCode", "position": [0, 20], "components": [
        {"type": "UiRect", "size": [300, 64]},
        {"type": "UiImage", "sprite": ctx.ui_sprite(300, 64, 16), "color": "#0b0e16"},
        {"type": "InputField", "placeholder": "四位房间号", "characterLimit": 4, "fontSize": 34,
         "textColor": "#f4f1ea", "placeholderColor": "#6b7385"}]}
    panel = {"name": "friendPanel", "active": False, "components": [
        {"type": "UiRect", "size": [560, 340]},
        {"type": "UiImage", "sprite": ctx.ui_sprite(560, 340, 24), "color": "#1e2433"}],
        "children": [
            {"name": "title", "position": [0, 125], "components": [
                {"type": "UiRect", "size": [500, 50]},
                {"type": "UiText", "text": "好友对战", "fontSize": 34, "color": "#f4f1ea", "bold": True}]},
            {"name": "hint", "position": [0, 80], "components": [
                {"type": "UiRect", "size": [520, 34]},
                {"type": "UiText", "text": "两人输入同一个房间号", "fontSize": 22, "color": "#9aa1ad"}]},
            field,
            ui_button("b_friendJoin", -100, "加入", "#2f9e6e", "Join"),
            ui_button("b_friendCancel", 100, "取消", "#6b7385", "Cancel"),
            {"name": "t_friendStatus", "position": [0, -145], "components": [
                {"type": "UiRect", "size": [540, 34]},
                {"type": "UiText", "text": "", "fontSize": 22, "color": "#f2c14e"}]}]}
    return {"name": "friendMatch", "components": [{"type": "FriendMatch"}], "children": [panel]}


def hub_canvas(ctx):
    """The two text fields (the player's name and the gift-code field), the mode menu's opener
    and the developer button: the only screen-space controls of the hub."""
    opener = {"name": "b_modes", "position": [-12, -10], "components": [
        {"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "size": [104, 50], "pivot": [1, 1]},
        {"type": "UiImage", "sprite": ctx.ui_sprite(104, 50, 16), "color": "#8e4ec6"},
        {"type": "Button", "target": "/ModeMenu", "message": "Open"}],
        "children": [{"name": "label", "components": [
            {"type": "UiText", "text": "模式", "fontSize": 28, "color": "#f4f1ea", "bold": True}]}]}
    dev = {"name": "gamBtn", "components": [{"type": "gamBtn"}], "children": [
        {"name": "gmBtn", "position": [-12, -70], "components": [
            {"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "size": [104, 40], "pivot": [1, 1]},
            {"type": "UiImage", "sprite": ctx.ui_sprite(104, 40, 14), "color": "#6b7385"},
            {"type": "Button", "target": "/HubCanvas/gamBtn", "message": "onGmBtnClick"}],
         "children": [{"name": "label", "components": [
             {"type": "UiText", "text": "GM", "fontSize": 24, "color": "#f4f1ea", "bold": True}]}]}]}
    return {"name": "HubCanvas", "components": [
        {"type": "Canvas", "referenceWidth": 1280, "referenceHeight": 720, "sortingOrder": 10}],
        "children": [canvas_field(ctx, "InputField", 12, 200, "名字", 12), canvas_field(ctx, "InputField2", 222, 104, "礼包码", 16),
                     opener, dev, friend_panel(ctx)]}


def sounds():
    return [obj("s_click", None, [{"type": "AudioSource", "clip": "menu_tap", "playOnAwake": False}]),
            obj("s_skillUpgrade", None, [{"type": "AudioSource", "clip": "skill_upgrade", "playOnAwake": False}])]


def scene(ctx):
    # The camera's clear colour is the pages' ground: no screen-sized picture behind the pages
    # (the software renderer tests every pixel of a shape's box, so a full-screen one costs a
    # few milliseconds a frame).
    objs = [obj("Main Camera", (0, 0, -10), [{"type": "Camera", "orthographicSize": CAMERA_SIZE,
                                              "backgroundColor": BACK}], tag="MainCamera"),
            # the catalogues the inventory, the shop and the skins read
            {"template": "_SkinCollector"}, {"template": "_WeaponCollector"},
            menu_root(ctx),
            top_bar(ctx),
            tab_bar(ctx),
            obj("itemsMarkerHolder", (ITEMS_MARKER_AT[0] - ITEMS_MARKER_LOCAL[0], ITEMS_MARKER_AT[1] - ITEMS_MARKER_LOCAL[1]),
                None, [marker("redMarkerItems", (ITEMS_MARKER_LOCAL[0], ITEMS_MARKER_HIDDEN_Y, -0.05))]),
            obj("CheckInternet", None, [{"type": "CheckInternet"}])]
    objs += page("daily").build(ctx)
    objs += sounds()
    objs += [hub_canvas(ctx), page("mode_menu").build(ctx)]
    return {"objects": objs}


# ------------------------------------------------------------------ templates

SLOT_TURN = 45        # weapons lie diagonally in their slot
SLOT_SCALE = 0.8      # and at this size; the slot's children undo both


def item_prefab(ctx):
    from pages.items_weapons import SLOT
    inv = r2(1 / SLOT_SCALE)
    undo = {"rotation": -SLOT_TURN, "scale": [inv, inv]}
    kids = [dict(obj("bg", (0, 0, 0.05), [{"type": "SpriteRenderer", "sprite": ctx.panel_sprite(
                SLOT - 0.1, SLOT - 0.1, "#ffffff", 0.16, None), "sortingOrder": L_ITEM - 2, "color": CARD2}]), **undo),
            dict(obj("shine", (0, 0, 0.04), [{"type": "SpriteRenderer", "sprite": "hub_slot_shine",
                                              "sortingOrder": L_ITEM - 1, "color": "#ffffff"}]), **undo)]
    return {"root": {"name": "itemPrefab", "tag": "Item", "rotation": SLOT_TURN, "scale": [SLOT_SCALE, SLOT_SCALE],
                     "components": [{"type": "SpriteRenderer", "sprite": "weapon_sword", "sortingOrder": L_ITEM,
                                     "color": "#ffffff"},
                                    {"type": "CircleCollider2D", "radius": r2(SLOT / 2 / SLOT_SCALE)}],
                     "children": kids}}


# ------------------------------------------------------------------ sprites

def own_sprites():
    s = {}
    s.update(art.icons())
    s.update(art.scenes())
    s["ico_close"] = [s_stroke([(-0.16, -0.16), (0.16, 0.16)], 0.09, TEXT), s_stroke([(-0.16, 0.16), (0.16, -0.16)], 0.09, TEXT)]
    s["hub_equipped"] = [s_circle((0, 0), 0.2, GREEN, (0.035, INK)),
                         s_stroke([(-0.09, 0.0), (-0.02, -0.08), (0.1, 0.08)], 0.05, TEXT)]
    s["hub_slot_shine"] = [s_rect((0, 0.42), (1.0, 0.14), "#ffffff22", 0.07)]
    return s


# ------------------------------------------------------------------ writing

def outputs(content, menu_components=MENU_COMPONENTS):
    ctx = Ctx(menu_components)
    for name, shapes in own_sprites().items():
        ctx.add_sprite(name, shapes)
    files = {os.path.join(content, "scenes", "MainMenu.json"): text_of(scene(ctx)),
             os.path.join(content, "templates", "menus", "itemPrefab.json"): text_of(item_prefab(ctx))}
    # Templates of the pages: each module that has templates(ctx) names its own.
    for module in TEMPLATE_MODULES:
        for name, body in page(module).templates(ctx).items():
            files[os.path.join(content, "templates", "menus", name + ".json")] = text_of(body)
    about = ("Generated by tools/genhub/genhub.py: the hub's icons, illustrations, and its buttons and panels made "
             "at the size they are shown. 100 file units per world unit.")
    files[os.path.join(content, "sprites", "hub.json")] = sheet_text(about, dict(sorted(ctx.sprites.items())))
    return files


def main(argv):
    return outputs_cli.run(argv, outputs, "tools/genhub/genhub.py", os.path.join(ROOT, "content"))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
