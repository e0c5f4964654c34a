"""The prize wheel page ("400.Ruletka"; the page root carries `Spin`).

The disc "spinCircle" is painted from the prize table (game/rewards/wheel_prizes.h, read by
tools/common/rewards.py): each prize's sector covers exactly the angles at which the wheel
stops for it, under the pointer above the disc. Its children (a picture and the amount per sector)
turn with it; it carries the prize sound.

The paid face "spinCostPlane" (the 12-gem "b_spin") lies over the free-spin button "b_freeSpin";
the wheel moves the face away when a free spin is on offer and during a spin. "blockBottons"
covers the whole screen while the wheel turns and shows its prize. The face's home is world
(0, -2.2): the page is at the world origin while it shows."""
import math

from common import facts
from common import rewards as rewards_table
from style import (GOLD, GREEN, PURPLE, TEXT, DIM, INK, L_CARD, L_ITEM, L_LABEL, L_POPUP, obj, sprite, label,
                   button, panel, r2)

SPIN_PRICE = facts.value(facts.WHEEL_PRIZES_H, "kSpinPrice")  # gems

DISC_AT = (0, 0.6)
COST_FACE_AT = (0, -2.2)    # the paid face's home, in the page and in the world while it shows
FACE_ORDER = 10             # the paid face draws over the free button's label and icon


def components(ctx):
    return [{"type": "Spin", "EffectSpin": "EffectSpin"}]


def sector_children():
    out = []
    for row in rewards_table.prizes():
        mid = rewards_table.sector_mid(row)
        a = math.radians(mid)
        key = "gold" if row["kind"] == "Gold" else row["key"]
        picture = rewards_table.KIND_BY_KEY[key][2]
        turn = mid - 90  # upright when the sector is under the pointer
        out.append(obj("prize%d" % row["r"], (r2(1.45 * math.cos(a)), r2(1.45 * math.sin(a)), -0.01), None, [
            sprite("picture", picture, (0, 0.12, -0.01), L_ITEM + 1, scale=(1.1, 1.1)),
            label("amount", (0, -0.42, -0.02), "%d" % row["amount"], 0.3, TEXT, L_ITEM + 2, True)], rotation=r2(turn)))
    return out


def build(ctx):
    blocker = obj("blockBottons", (0, 999, -3), [{"type": "BoxCollider2D", "size": [40, 24]}])
    cost_face = obj("spinCostPlane", (COST_FACE_AT[0], COST_FACE_AT[1], 0), None, [
        button(ctx, "b_spin", (0, 0), (4.2, 1.0), "转一次", PURPLE, FACE_ORDER, text_size=0.36, text_at=(-0.6, 0),
               children=[sprite("icon", "icon_gem", (0.75, 0, -0.01), FACE_ORDER + 2, scale=(0.45, 0.45)),
                         label("cost", (1.25, 0, -0.02), str(SPIN_PRICE), 0.32, TEXT, FACE_ORDER + 3, True)])])
    return [
        label("title", (-4.6, 3.1), "幸运转盘", 0.42, TEXT, L_LABEL, True),
        label("hint", (-4.6, 2.4), "看视频每小时免费转一次", 0.26, DIM),
        obj("spinCircle", (DISC_AT[0], DISC_AT[1], 0), [
            {"type": "SpriteRenderer", "sprite": "rw_wheel_disc", "sortingOrder": L_ITEM, "color": "#ffffff"},
            {"type": "AudioSource", "clip": "prize", "playOnAwake": False}], sector_children()),
        sprite("spinPointer", "rw_wheel_pointer", (DISC_AT[0], r2(DISC_AT[1] + rewards_table.WHEEL_RADIUS + 0.18), -0.1),
               L_ITEM + 4),
        # under the paid face (farther, drawn first): shown when the face moves away
        button(ctx, "b_freeSpin", (COST_FACE_AT[0], COST_FACE_AT[1], 0.3), (4.2, 1.0), "免费转", GREEN, text_size=0.36,
               text_at=(0.3, 0), icon="ico_video", icon_at=(-1.2, 0),
               components=[{"type": "ButtonZfix", "speed": 0.12, "scale": 1.06}]),
        cost_face,
        blocker,
    ]
