"""The "other" sub-page of the shop ("300.Other"): free gems and gold for a video.

Each "b_shopItem" (in the group "gemPack" or "coinsPack") carries a `dailyRewardOnButton` whose key
is the reward parameter of its video ("gem5": +5 gems, "coins1k": +1000 gold); the video
dispatcher's table (game/services/ads_go.cpp) gives each its advert position and its grant. The hub
sends the button "ButtonPress"."""
from style import (CARD, CARD2, GEM, GOLD, GREEN, DIM, TEXT, INK, L_CARD, L_ITEM, L_LABEL, obj, sprite, label,
                   button, panel)

PACKS = [  # (group, icon, title, prize line, x, reward parameter)
    ("gemPack", "ico_gem", "免费钻石", "看视频得5钻石", -2.6, "gem5"),
    ("coinsPack", "ico_coins", "免费金币", "看视频得1000金币", 2.6, "coins1k"),
]


def build(ctx):
    out = []
    for group, icon, title, line, x, reward in PACKS:
        out.append(obj(group, (x, -0.2), None, [
            panel(ctx, "bg", (0, 0.4), (4.4, 4.2), CARD, L_CARD, header=GEM if group == "gemPack" else GOLD),
            label("title", (0, 2.14, -0.02), title, 0.34, INK, L_LABEL, True),
            sprite("icon", icon, (0, 0.75, -0.01), L_ITEM, scale=(2.4, 2.4)),
            label("line", (0, -0.35, -0.02), line, 0.28, DIM, L_LABEL),
            # buttons rest at local x = 0 in their group
            button(ctx, "b_shopItem", (0, -1.2), (3.2, 0.9), "领取", GREEN, text_size=0.34, text_at=(0.35, 0),
                   icon="ico_video", icon_at=(-0.8, 0),
                   components=[{"type": "dailyRewardOnButton", "prefsName": reward}]),
        ]))
    return out
