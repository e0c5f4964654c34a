"""The daily panel and the ten-day calendar: objects over the hub, not on a page.

"WeekReward" (`weeklyReward`) waits far below; on the first opening of a day it moves itself to the
world origin, paints the squares "d1".."d10" (yellow before today, green today), puts the frame
"daySelecter" on today's square and pays it from "b_getRewards" (a chest on squares 5 and 10, else
a copy of the "DailyReward" panel). The hub removes it on the very first start.

"DailyReward(Clone)" is the hub's own daily panel (`dailyReward` on a copy of "DailyReward"): it
shows the day's bundle on the first opening of a day and removes itself otherwise. It lies nearer
than the calendar (lower z, higher drawing order), so the calendar can only be tapped once the
panel is claimed and gone, and the calendar's own "DailyReward(Clone)" never exists beside it."""
from style import (BACK, CARD, CARD2, GOLD, GREEN, TEXT, DIM, INK, obj, sprite, label, button, panel, r2)

# The calendar lies in z -4.0 .. -4.4, nearer than every hub page and popup and farther than the
# daily panel (-5 and nearer, in its template).

PARKED = (0, -1000)
DAILY_PARKED = (0, -2000)
L_CAL = 72          # over the hub's popups (70), under the daily panel (80 and up)
SQUARE_STEP = 1.9
CHEST_SQUARES = (5, 10)


def square(n):
    col, row = (n - 1) % 5, (n - 1) // 5
    x, y = (col - 2) * SQUARE_STEP, 0.75 - row * 2.05
    kids = [label("num", (0, 0.5, -0.02), "第%d天" % n, 0.24, INK, L_CAL + 4, True)]
    if n in CHEST_SQUARES:
        kids.append(sprite("picture", "rw_chest_weapon", (0, -0.12, -0.01), L_CAL + 3, scale=(0.36, 0.36)))
    else:
        kids.append(sprite("picture", "rw_gold", (0, -0.12, -0.01), L_CAL + 3, scale=(1.2, 1.2)))
    return obj("d%d" % n, (x, y, -4.3), [{"type": "SpriteRenderer", "sprite": "rw_square", "sortingOrder": L_CAL + 2,
                                         "color": CARD2}], kids)


def calendar(ctx):
    kids = [obj("shade", (0, 0, -4.0), [{"type": "SpriteRenderer", "sprite": "rw_shade", "sortingOrder": L_CAL,
                                        "color": "#05070ccc"}, {"type": "BoxCollider2D", "size": [1, 1]}],
                scale=(40, 24)),
            panel(ctx, "window", (0, 0, -4.2), (11.4, 8.4), BACK, L_CAL + 1, header=GOLD),
            label("title", (0, 3.78, -4.3), "十日签到", 0.46, INK, L_CAL + 4, True),
            label("hint", (0, 3.05, -4.3), "每天登录领取奖励, 第5天和第10天得武器宝箱", 0.26, DIM, L_CAL + 4)]
    kids += [square(n) for n in range(1, 11)]
    kids.append(sprite("daySelecter", "rw_selecter", (-2 * SQUARE_STEP, 0.75, -4.4), L_CAL + 5, GOLD))
    kids.append(button(ctx, "b_getRewards", (0, -3.3, -4.4), (3.6, 1.0), "领取", GREEN, L_CAL + 5, text_size=0.38))
    return obj("WeekReward", PARKED, [{"type": "weeklyReward", "dailyReward": "DailyReward",
                                       "ChestOpen": "ChestOpenWeapon"}], kids)


def build(ctx):
    """Returned in world coordinates."""
    return [calendar(ctx),
            {"template": "DailyReward", "name": "DailyReward(Clone)", "position": list(DAILY_PARKED),
             "components": [{"type": "dailyReward"}]}]
