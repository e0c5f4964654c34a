"""The chests sub-page of the shop ("100.Chests"): four daily chests for a video, and the same
chests bought with gems.

A video chest's "b_shopItem" sits alone in a group named as the video dispatcher nudges it
("dailyWeaponChest", "dailyResourceChest", "dailyRunesChest", "dailyGemChest"), resting at local
x = 0: its `dailyRewardOnButton` (key = reward parameter = `prefsName`) grants the chest once a day
and is gone for the rest of that day. A priced button lives in a group of its own ("buy..."), so a
watched video never moves it."""
from style import (CARD, GEM, GOLD, GREEN, PURPLE, RED, TEXT, DIM, INK, L_CARD, L_ITEM, L_LABEL, obj, sprite, label,
                   button, panel)

# (video group, its key, title, picture, header, chest template, chest type, amount,
#  priced group, gems, its chest type, amount)
CHESTS = [
    ("dailyWeaponChest", "daily_weapon_chest", "武器宝箱", "rw_chest_weapon", RED, "ChestOpenWeapon", -1, 15,
     "buyWeaponChest", 60, -2, 21),
    ("dailyResourceChest", "daily_resource_chest", "资源宝箱", "rw_chest_resource", GREEN, "ChestOpenResource", 1, 85,
     "buyResourceChest", 20, 1, 170),
    ("dailyRunesChest", "daily_runes_chest", "符文宝箱", "rw_chest_runes", PURPLE, "ChestOpenRunes", 2, 5,
     "buyRunesChest", 30, 2, 10),
    ("dailyGemChest", "daily_gem_chest", "钻石宝箱", "rw_chest_gems", GEM, "ChestOpenGems", 3, 40, None, 0, 0, 0),
]
STEP = 3.1


def components(ctx):
    return []


def chest_button(prefs_name, template, chest_type, amount, price=0):
    c = {"type": "dailyRewardOnButton", "prefsName": prefs_name, "ChestOpen": template, "chestType": chest_type,
         "chestAmount": amount}
    if price:
        c["priceGems"] = price
    return c


def card(ctx, i, row):
    group, key, title, picture, header, template, ctype, amount, buy_group, gems, btype, bamount = row
    x = (i - 1.5) * STEP
    kids = [panel(ctx, "bg", (x, 0.1), (2.9, 5.9), CARD, L_CARD, header=header),
            label("title", (x, 2.62, -0.02), title, 0.32, INK, L_LABEL, True),
            sprite("picture", picture, (x, 1.3, -0.01), L_ITEM, scale=(0.85, 0.85)),
            label("line", (x, 0.15, -0.02), "每天免费一次", 0.24, DIM, L_LABEL),
            obj(group, (x, 0), None, [
                button(ctx, "b_shopItem", (0, -0.55), (2.5, 0.8), "免费", GREEN, text_size=0.3, text_at=(0.3, 0),
                       icon="ico_video", icon_at=(-0.7, 0),
                       components=[chest_button(key, template, ctype, amount)])])]
    if buy_group:
        kids.append(obj(buy_group, (x, 0), None, [
            button(ctx, "b_shopItem", (0, -1.75), (2.5, 0.8), "购买", PURPLE, text_size=0.3, text_at=(-0.45, 0),
                   components=[chest_button("", template, btype, bamount, gems)], children=[
                       sprite("gem", "icon_gem", (0.45, 0, -0.01), L_LABEL + 1, scale=(0.34, 0.34)),
                       label("t_priceWeap", (0.85, 0, -0.02), str(gems), 0.28, TEXT, L_LABEL + 2, True)]),
            label("more", (0, -2.45, -0.02), "稀有武器" if btype == -2 else "双倍奖励", 0.22, DIM, L_LABEL)]))
    return kids


def build(ctx):
    out = []
    for i, row in enumerate(CHESTS):
        out += card(ctx, i, row)
    return out
