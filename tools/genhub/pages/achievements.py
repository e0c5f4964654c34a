"""The achievements page ("500.Achievements"): twelve buttons "ach1".."ach12", each a
`buttonAchivements` (it renames itself "b_achi", which the hub dispatches while it is tagged
"Button"). Their goals and rewards are read from the achievement table (game/rewards/
achievements.h, through tools/common/rewards.py), the one place they are written.

A button: its card "picture" (tinted by state: green waiting, grey collected), a trophy (story)
or skull (survival run), the goal, the reward "reward" (moved away once collected), the lock
"lock" (removed once unlocked) and the collect sound."""
from common import rewards as rewards_table
from style import (CARD2, GOLD, TEXT, DIM, INK, L_CARD, L_ITEM, L_LABEL, obj, sprite, label, left_label, r2)

SIZE = (3.05, 1.9)
COLS = 4
PAGE = "/Menu/500.Achievements"


def components(ctx):
    return []


def achievement(ctx, n, story, above, gold, gems):
    col, row = (n - 1) % COLS, (n - 1) // COLS
    x, y = r2((col - (COLS - 1) / 2) * 3.2), r2(1.85 - row * 2.1)
    name = "ach%d" % n
    goal = "通关剧情第%d关" % above if story else "生存模式击败%d人" % (above + 1)
    path = "%s/%s/" % (PAGE, name)
    kids = [
        obj("picture", (0, 0, 0.02), [{"type": "SpriteRenderer", "sprite": ctx.button_sprite(*SIZE),
                                       "sortingOrder": L_CARD, "color": CARD2}]),
        sprite("icon", "rw_trophy" if story else "rw_skull", (-1.1, 0.35, -0.01), L_ITEM, scale=(1.1, 1.1)),
        left_label("goal", (-0.62, 0.42, -0.02), goal, 0.2, TEXT, L_LABEL, True),
        obj("reward", (0.0, -0.42, -0.01), None, [
            sprite("gold", "icon_gold", (-0.95, 0, -0.01), L_ITEM + 1, scale=(0.32, 0.32)),
            left_label("goldAmount", (-0.72, 0, -0.02), str(gold), 0.22, GOLD, L_LABEL, True),
            sprite("gem", "icon_gem", (0.35, 0, -0.01), L_ITEM + 1, scale=(0.32, 0.32)),
            left_label("gemAmount", (0.58, 0, -0.02), str(gems), 0.22, "#a8e6f7", L_LABEL, True)]),
        sprite("lock", "rw_lock", (1.3, 0.7, -0.03), L_ITEM + 3, scale=(0.75, 0.75)),
    ]
    return obj(name, (x, y, 0), [
        {"type": "BoxCollider2D", "size": list(SIZE)},
        {"type": "AudioSource", "clip": "achievement", "playOnAwake": False},
        {"type": "buttonAchivements", "pref": name, "locks": path + "lock", "buttn": path + "picture",
         "img_reward": path + "reward"}], kids)


def build(ctx):
    out = [label("title", (0, 3.45), "成就", 0.42, TEXT, L_LABEL, True)]
    for n, row in enumerate(rewards_table.achievements(), start=1):
        out.append(achievement(ctx, n, row["story"], row["above"], row["gold"], row["gems"]))
    return out
