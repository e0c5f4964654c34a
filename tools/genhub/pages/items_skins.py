"""The skins sub-page of the items page ("300.Skin"): `SelectSkin` on "skinsView", which lays out a
tile ("skinTile", tag "Skin") per skin of the catalogue from its own position, five across and
1.5 apart, four rows in view; the preview figure on the right wears the selected skin; "b_buySkin"
(with its price "t_priceSkin") or "b_useSkin" is offered under it, the other moved out of view by
the page. "pickSkin" frames the selected tile, "currentSkin" marks the worn one. The grid shows
twenty skins at a time; the pager under it ("b_skinPrev", "t_skinPage", "b_skinNext") turns to the
others. A tile's price sits on a dark chip drawn over the head, so plumes and hats never hide it."""
from style import (BACK, BACK2, CARD, CARD2, GOLD, GREEN, BLUE, DIM, TEXT, INK, L_CARD, L_ITEM, L_LABEL, L_MARK,
                   obj, sprite, label, left_label, right_label, button, panel, frame, r2, GRID_STEP, GRID_COLUMNS,
                   GRID_ROWS)

GRID_ORIGIN = (-5.95, 2.05)   # the centre of the first tile, as the inventory grid
TILE = 1.3
TILE_SCALE = 1.2              # a head picture is 0.56 across: shown 0.67 across in its tile
PANEL_X, PANEL_W, PANEL_TOP, PANEL_H = 3.75, 5.6, 2.95, 6.15
FIGURE_AT = (PANEL_X, 0.45)   # the preview figure's body
FIGURE_SCALE = 1.5
BUTTON_AT = (PANEL_X, -2.5)
PAGER_Y = -3.58               # under the grid, where the weapons page writes its count
PAGER_GAP = 1.1               # from the page number to each arrow


def components(ctx):
    return []


def preview():
    """The figure wearing the selected skin: the fighter's parts, arranged as it stands."""
    s = FIGURE_SCALE
    parts = [("leg1Skin", "leg_white", (-0.17, -0.86), 8), ("leg2Skin", "leg_white", (0.17, -0.86), -8),
             ("hand1Skin", "hand_white", (-0.42, 0.02), -18), ("hand2Skin", "hand_white", (0.42, 0.02), 18),
             ("bodySkin", "body_white", (0, 0), 0), ("headSkin", "head_white", (0, 0.74), 0)]
    kids = []
    for i, (name, picture, (x, y), turn) in enumerate(parts):
        kids.append(sprite(name, picture, (r2(x * s), r2(y * s), r2(-0.01 * i)), L_ITEM + i, rotation=turn, scale=(s, s)))
    return obj("skinPreview", FIGURE_AT, None, kids)


def build(ctx):
    frames = [sprite("frame%d" % i, ctx.panel_sprite(TILE, TILE, BACK, 0.18, "#11151f"),
                     (GRID_STEP * (i % GRID_COLUMNS), -GRID_STEP * (i // GRID_COLUMNS), 0.1), L_CARD)
              for i in range(GRID_COLUMNS * GRID_ROWS)]
    view = obj("skinsView", GRID_ORIGIN, [{"type": "SelectSkin", "itemPrefab": "skinTile"}],
               [obj("empty", (0, 0), None, frames)])
    bonus = [label("l_bonus", (PANEL_X - 0.55, -1.68, -0.02), "生命加成", 0.3, DIM, L_LABEL),
             left_label("t_hpSkinBonus", (PANEL_X + 0.35, -1.68, -0.02), "+0", 0.36, GREEN, L_LABEL, True)]
    mid = GRID_ORIGIN[0] + GRID_STEP * (GRID_COLUMNS - 1) / 2
    pager = [button(ctx, "b_skinPrev", (mid - PAGER_GAP, PAGER_Y), (1.0, 0.44), None, CARD2, icon="ico_arrow_left",
                    radius=0.16),
             label("t_skinPage", (mid, PAGER_Y, -0.02), "1/2", 0.26, DIM, L_LABEL, True),
             button(ctx, "b_skinNext", (mid + PAGER_GAP, PAGER_Y), (1.0, 0.44), None, CARD2, icon="ico_arrow",
                    radius=0.16)]
    for b in (pager[0], pager[2]):
        b["children"][0]["scale"] = [0.6, 0.6]
    return pager + [
        panel(ctx, "gridBg", (GRID_ORIGIN[0] + 3.0, GRID_ORIGIN[1] - 2.25), (7.6, 6.3), BACK2, L_CARD - 2),
        view,
        frame(ctx, "pickSkin", (0, 9999, -0.2), (TILE + 0.16, TILE + 0.16), GOLD, L_MARK + 2, 0.1, 0.24),
        obj("currentSkin", (0, 9999, -0.3), None, [sprite("badge", "hub_equipped", (0.45, 0.45, 0), L_MARK + 3)]),
        panel(ctx, "previewBg", (PANEL_X, PANEL_TOP - PANEL_H / 2), (PANEL_W, PANEL_H), CARD, L_CARD, header=GOLD,
              children=[label("title", (0, PANEL_H / 2 - 0.36, -0.02), "皮肤", 0.34, INK, L_LABEL, True)]),
        preview(),
    ] + bonus + [
        button(ctx, "b_buySkin", BUTTON_AT, (3.2, 0.8), "购买", GREEN, text_size=0.32, text_at=(-0.75, 0),
               children=[sprite("coin", "icon_gold", (0.2, 0, -0.02), L_LABEL, scale=(0.5, 0.5)),
                         left_label("t_priceSkin", (0.45, 0, -0.02), "0", 0.3, TEXT, L_LABEL + 3, True)]),
        button(ctx, "b_useSkin", BUTTON_AT, (3.2, 0.8), "穿上", BLUE, text_size=0.34),
    ]


def skin_tile(ctx):
    """The template "skinTile": the skin's head (the page sets the picture) on a card, its name
    below and its price above; a collider tagged "Skin". The tile is drawn larger than the
    picture; its children undo the scale."""
    inv = r2(1 / TILE_SCALE)
    undo = {"scale": [inv, inv]}
    kids = [dict(obj("bg", (0, 0, 0.05), [{"type": "SpriteRenderer", "sprite": ctx.panel_sprite(
                TILE - 0.1, TILE - 0.1, "#ffffff", 0.16, None), "sortingOrder": L_ITEM - 2, "color": CARD2}]), **undo),
            dict(label("t_skinName", (0, r2(-0.5 / TILE_SCALE), -0.02), "", 0.2, TEXT, L_LABEL, True), **undo),
            dict(obj("t_skinCost", (0.1, r2(0.5 / TILE_SCALE), -0.02), None, [
                sprite("coin", "icon_gold", (-0.45, 0, 0), L_LABEL, scale=(0.26, 0.26)),
                sprite("chip", ctx.panel_sprite(1.12, 0.28, "#11151f", 0.12, None), (-0.14, 0, 0.01), L_LABEL - 1)]),
                 **undo)]
    kids[2]["components"] = [{"type": "TextMesh", "text": "", "characterSize": 0.18, "sortingOrder": L_LABEL,
                              "color": GOLD, "bold": True}]
    return {"root": {"name": "skinTile", "tag": "Skin", "scale": [TILE_SCALE, TILE_SCALE],
                     "components": [{"type": "SpriteRenderer", "sprite": "head_white", "sortingOrder": L_ITEM,
                                     "color": "#ffffff"},
                                    {"type": "BoxCollider2D", "size": [r2(TILE / TILE_SCALE)] * 2},
                                    {"type": "skinOne", "skinNames": "t_skinName", "skinCost": "t_skinCost"}],
                     "children": kids}}


def templates(ctx):
    return {"skinTile": skin_tile(ctx)}
