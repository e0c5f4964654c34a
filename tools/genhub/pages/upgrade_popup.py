"""The weapon upgrade popup, the template "upgradeWeaponPanel": `weaponUpgradePanel` on its root.
The hub puts a copy on the weapons sub-page at (0, 0) and sends it "SetUpgradePanel" with the
selected item's id.

A shade over the whole screen catches presses outside the window. In the window: the item's
picture "weaponIconUpgrade"; the five runes and the scroll as buttons tagged "Rune" (named as the
popup's code knows them) with what one upgrade adds and the counts "t_fireRune".."t_waterRune",
"t_scrollRune" under them; "runeSelectBg" frames the chosen one; "upgradeButtonPanel" (out of
view until a rune is chosen) holds "bb_upgrade" and its gold price "t_runeCost"; the quick scroll
upgrade "bb_upgradeScroll" with its icon "bb_upgradeScrollIco" and its count "t_scrollUpgrade"; "b_close" (also tagged "Rune")
closes the popup; "s_upgradeWeapon" is its sound."""
from style import (BACK2, CARD, CARD2, GOLD, GREEN, ORANGE, RED, DIM, TEXT, INK, L_POPUP, obj, sprite, label,
                   left_label, button, round_button, panel, frame, r2)
from spending_art import ICON, icons

WINDOW = (9.6, 6.6)
RUNES = [  # (object, saved key, name, what one upgrade adds)
    ("rune_fire", "fireRune", "火焰", "火焰伤害+3"),
    ("rune_star", "starRune", "星辰", "暴击+2%"),
    ("rune_lightning", "lightningRune", "闪电", "眩晕+0.15"),
    ("rune_sun", "sunRune", "太阳", "缴械+2%"),
    ("rune_water", "waterRune", "流水", "重量+1"),
    ("scroll_upgrade", "scrollUpgrade", "卷轴", "伤害+5 暴击+1"),
]
RUNE_STEP, RUNE_Y, RUNE_SIZE = 1.5, 0.55, 1.2
BOTTOM_Y = -2.3
O = L_POPUP + 2   # the window's contents draw from here up


def templates(ctx):
    for name, shapes in icons().items():
        ctx.add_sprite(name, shapes)
    w, h = WINDOW
    kids = [label("title", (0, h / 2 - 0.36, -0.02), "武器升级", 0.4, INK, O + 1, True),
            sprite("weaponIconUpgrade", "weapon_sword", (-3.4, 1.75, -0.03), O + 1, rotation=30, scale=(0.85, 0.85)),
            label("hint", (1.1, 1.75, -0.02), "选择一种符文, 每次升级武器 +1 级", 0.26, DIM, O)]
    x0 = -RUNE_STEP * (len(RUNES) - 1) / 2
    for i, (name, key, title, what) in enumerate(RUNES):
        x = r2(x0 + i * RUNE_STEP)
        kids += [button(ctx, name, (x, RUNE_Y, -0.05), (RUNE_SIZE, RUNE_SIZE), None, CARD2, O, tag="Rune",
                        icon=ICON[key], children=[label("name", (0, -0.42, -0.02), title, 0.2, TEXT, O + 3, True)]),
                 label("what_" + key, (x, RUNE_Y - 0.85, -0.02), what, 0.18, DIM, O),
                 label("t_scrollRune" if key == "scrollUpgrade" else "t_" + key, (x, RUNE_Y - 1.2, -0.02), "0/2", 0.26,
                       TEXT, O, True)]
    kids += [
        frame(ctx, "runeSelectBg", (0, 999, -0.09), (RUNE_SIZE + 0.16, RUNE_SIZE + 0.16), GOLD, O + 5, 0.1, 0.24),
        button(ctx, "bb_upgradeScroll", (-2.4, BOTTOM_Y, -0.05), (3.4, 0.85), "卷轴强化", CARD2, O, text_size=0.28,
               text_at=(0.35, 0.12), tag="But_NoClick", children=[
                   sprite("bb_upgradeScrollIco", "spend_scrollUpgrade", (-1.15, 0, -0.02), O + 3),
                   label("what", (0.35, -0.2, -0.02), "伤害+5 暴击+1, 不升级", 0.17, TEXT, O + 3)]),
        label("t_scrollUpgrade", (-2.4, BOTTOM_Y - 0.7, -0.02), "0/1", 0.24, TEXT, O, True),
        label("pickFirst", (2.4, BOTTOM_Y, -0.01), "先选择符文", 0.26, DIM, O),
        obj("upgradeButtonPanel", (0, 999, 0), None, [
            panel(ctx, "bg", (2.4, BOTTOM_Y + 0.3, -0.03), (3.8, 1.6), BACK2, O + 1),
            sprite("coin", "icon_gold", (1.75, BOTTOM_Y + 0.72, -0.05), O + 3, scale=(0.45, 0.45)),
            left_label("t_runeCost", (2.0, BOTTOM_Y + 0.72, -0.05), "2000", 0.3, TEXT, O + 3, True),
            button(ctx, "bb_upgrade", (2.4, BOTTOM_Y - 0.05, -0.06), (3.2, 0.8), "升级", GREEN, O + 2,
                   text_size=0.34, tag="But_NoClick")]),
        round_button(ctx, "b_close", (w / 2 - 0.4, h / 2 - 0.4, -0.05), 0.8, "ico_close", RED, O + 4, tag="Rune"),
        obj("s_upgradeWeapon", None, [{"type": "AudioSource", "clip": "upgrade", "playOnAwake": False}]),
    ]
    window = obj("window", (0, 0, -2.5), [{"type": "SpriteRenderer", "sprite": ctx.panel_sprite(
        w, h, CARD, 0.3, INK, ORANGE), "sortingOrder": L_POPUP + 1, "color": "#ffffff"}], kids)
    shade = obj("shade", (0, 0, -2), [{"type": "SpriteRenderer", "sprite": "white_square", "sortingOrder": L_POPUP,
                                       "color": "#000000aa"},
                                      {"type": "BoxCollider2D", "size": [1, 1]}], scale=[40, 20])
    return {"upgradeWeaponPanel": {"root": {"name": "upgradeWeaponPanel", "components": [{"type": "weaponUpgradePanel"}],
                                            "children": [shade, window]}}}
