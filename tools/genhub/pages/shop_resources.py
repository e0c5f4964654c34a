"""The resources sub-page of the shop ("200.Resources"): where "b_buyMoney" and a paid wheel spin
without enough gems lead. Resource bundles bought with gems ("b_shopItem" with a priced
`dailyRewardOnButton`, each in a group of its own), and a pointer to the free gems and gold of the
"other" sub-page."""
from style import (CARD, GEM, GOLD, GREEN, PURPLE, TEXT, DIM, INK, L_CARD, L_ITEM, L_LABEL, obj, sprite, label,
                   button, panel)

# (group, title, picture, header, chest template, chest type, amount, gems)
OFFERS = [
    ("buyScrollChest", "升级卷轴", "rw_scroll", GOLD, "ChestOpenScroll", 4, 1, 15),
    ("buyMaterialsChest", "大资源包", "rw_chest_resource", GREEN, "ChestOpenResource", 1, 300, 45),
    ("buyRunesPack", "大符文包", "rw_chest_runes", PURPLE, "ChestOpenRunes", 2, 20, 55),
]
STEP = 4.1


def components(ctx):
    return []


def build(ctx):
    out = [label("hint", (0, -3.2, -0.02), "钻石不够? 在\u201c其他\u201d页看视频免费领取钻石和金币", 0.26, DIM, L_LABEL)]
    for i, (group, title, picture, header, template, ctype, amount, gems) in enumerate(OFFERS):
        x = (i - 1) * STEP
        out += [panel(ctx, "bg%d" % i, (x, 0.2), (3.8, 5.2), CARD, L_CARD, header=header),
                label("title%d" % i, (x, 2.48, -0.02), title, 0.32, INK, L_LABEL, True),
                sprite("picture%d" % i, picture, (x, 0.9, -0.01), L_ITEM, scale=(0.8, 0.8) if "chest" in picture
                       else (2.2, 2.2)),
                obj(group, (x, 0), None, [
                    button(ctx, "b_shopItem", (0, -1.3), (3.0, 0.9), "购买", PURPLE, text_size=0.32, text_at=(-0.5, 0),
                           components=[{"type": "dailyRewardOnButton", "ChestOpen": template, "chestType": ctype,
                                        "chestAmount": amount, "priceGems": gems}], children=[
                               sprite("gem", "icon_gem", (0.5, 0, -0.01), L_LABEL + 1, scale=(0.36, 0.36)),
                               label("t_priceWeap", (0.95, 0, -0.02), str(gems), 0.3, TEXT, L_LABEL + 2, True)])])]
    return out
