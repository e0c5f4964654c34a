"""The weapons sub-page of the items page: the inventory grid, its selection frame and equipped
marker, the characteristics panel with equip / delete / upgrade.

The hub code places slots from the position of "itemsView" on the grid of game/menus/hub_layout.h:
steps of 1.5 along x, five across, rows 1.5 apart downwards, four rows in view. "empty" (never
removed by the hub) holds the empty frames the slots sit on, so the grid reads as a grid before
it is full."""
from common import facts
from style import (CARD, BACK, BACK2, GOLD, GREEN, RED, DIM, TEXT, INK, ORANGE, L_CARD, L_LABEL, L_MARK, obj,
                   sprite, label, left_label, right_label, button, panel, frame, GRID_STEP, GRID_COLUMNS, GRID_ROWS)

GRID_ORIGIN = (-5.95, 2.05)      # "itemsView": the centre of the first slot
SLOT = 1.3                       # a slot's picture and collider (itemPrefab)
PANEL_X, PANEL_W = 3.75, 5.6      # the characteristics panel's column
PANEL_TOP = 2.95
PANEL_H = 4.85                   # down to below the action row
EQUIP_AT = facts.value(facts.HUB_LAYOUT_H, "kEquipShown")[:2]   # where the hub shows "b_equip" (local)
CHARACTERISTICS_HIDDEN = facts.value(facts.HUB_LAYOUT_H, "kCharacteristicsHidden")[:2]
ACTION_Y = EQUIP_AT[1]

FIGURES = [  # (label, text child of the panel, column, row)
    ("伤害", "t_dmg", 0, 0), ("暴击", "t_crit", 1, 0),
    ("眩晕", "t_stun", 0, 1), ("缴械", "t_disarm", 1, 1),
    ("飞行", "t_fly", 0, 2), ("重量", "t_weight", 1, 2),
    ("火焰", "t_fireDmg", 0, 3), ("吸血", "t_lifeSteal", 1, 3),
]
FIG_TOP, FIG_STEP = 1.35, 0.46
COL_W = 2.6


def grid_offset(i):
    return (GRID_STEP * (i % GRID_COLUMNS), -GRID_STEP * (i // GRID_COLUMNS))


def characteristics(ctx):
    """"itemsCharacteristics": moved to (0, 0) when a slot is selected and to its hidden spot when
    not; its children are laid out where they show with the panel at (0, 0)."""
    top = PANEL_TOP
    kids = [panel(ctx, "bg", (PANEL_X, PANEL_TOP - PANEL_H / 2), (PANEL_W, PANEL_H), CARD, L_CARD, header=GOLD),
            label("t_weapName", (PANEL_X, top - 0.36, -0.02), "", 0.38, INK, L_LABEL, True),
            left_label("l_weaponLevel", (PANEL_X - PANEL_W / 2 + 0.3, top - 0.95, -0.02), "等级", 0.3, DIM),
            left_label("t_weaponLevel", (PANEL_X - PANEL_W / 2 + 1.1, top - 0.95, -0.02), "", 0.34, GOLD, L_LABEL, True)]
    for text, name, col, row in FIGURES:
        x0 = PANEL_X - PANEL_W / 2 + 0.3 + col * COL_W
        y = FIG_TOP - row * FIG_STEP
        kids += [left_label("l_" + name[2:], (x0, y, -0.02), text, 0.28, DIM),
                 right_label(name, (x0 + COL_W - 0.5, y, -0.02), "", 0.3, TEXT, L_LABEL, True)]
    kids += [button(ctx, "b_upgrade", (1.88, ACTION_Y), (1.45, 0.75), "升级", ORANGE, text_size=0.32),
             button(ctx, "b_delete", (3.9, ACTION_Y), (1.45, 0.75), "删除", RED, text_size=0.32)]
    comps = [{"type": "itemSelected"}] if ctx.menu_components else []
    return obj("itemsCharacteristics", CHARACTERISTICS_HIDDEN, comps, kids)


def build(ctx):
    frames = [sprite("frame%d" % i, ctx.panel_sprite(SLOT, SLOT, BACK, 0.18, "#11151f"),
                     (grid_offset(i)[0] + 0.001 * (i < GRID_COLUMNS), grid_offset(i)[1] + 0.001 * (i < GRID_COLUMNS), 0.1),
                     L_CARD) for i in range(GRID_COLUMNS * GRID_ROWS)]
    view = obj("itemsView", GRID_ORIGIN, None, [obj("empty", (0, 0), None, frames)])
    return [
        panel(ctx, "gridBg", (GRID_ORIGIN[0] + 3.0, GRID_ORIGIN[1] - 2.25), (7.6, 6.3), BACK2, L_CARD - 2),
        view,
        frame(ctx, "pickItem", (0, 9999), (SLOT + 0.16, SLOT + 0.16), GOLD, L_MARK + 2, 0.1, 0.24),
        obj("weapSelect", (0, 9999), None, [
            sprite("badge", "hub_equipped", (0.42, 0.42, -0.3), L_MARK + 3)]),
        # what the panel's place shows while no slot is selected
        panel(ctx, "hintBg", (PANEL_X, PANEL_TOP - PANEL_H / 2), (PANEL_W, PANEL_H), BACK2, L_CARD - 2, children=[
            sprite("icon", "ico_story", (0, 0.45, -0.01), L_CARD - 1, scale=(1.6, 1.6)),
            label("hint", (0, -0.55, -0.02), "点击一件武器查看属性", 0.3, DIM, L_CARD - 1)]),
        characteristics(ctx),
        button(ctx, "b_equip", EQUIP_AT, (1.2, 0.75), "装备", GREEN, text_size=0.32),
        label("count", (GRID_ORIGIN[0] + 3.0, -3.45), "最多显示 %d 件武器" % (GRID_COLUMNS * GRID_ROWS), 0.24, DIM),
    ]
