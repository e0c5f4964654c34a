"""The prize wheel page ("400.Ruletka", the page root itself, carries the wheel).

TO BE FILLED by the rewards engineer (wheel): `Spin` on the page root (the hub calls `DoSpin`),
"spinCircle" as the turning wheel, "spinCostPlane", the prizes. The two spin buttons the hub
presses are here already: "b_spin" (12 gems) and "b_freeSpin" (by video)."""
from style import (CARD2, GOLD, GEM, GREEN, PURPLE, TEXT, DIM, L_CARD, L_ITEM, L_LABEL, obj, sprite, label, button,
                   panel, placeholder)


def components(ctx):
    return []


def build(ctx):
    return [
        label("title", (0, 3.45), "幸运转盘", 0.42, TEXT, L_LABEL, True),
        obj("spinCircle", (-1.6, 0.15), [{"type": "SpriteRenderer", "sprite": "art_wheel", "sortingOrder": L_ITEM,
                                           "color": "#ffffff"}]),
        sprite("spinPointer", "art_wheel_pointer", (-1.6, 2.85, -0.1), L_ITEM + 2),
        button(ctx, "b_spin", (4.2, 0.9), (3.4, 1.1), "转一次", PURPLE, text_size=0.36, text_at=(-0.45, 0),
               children=[obj("spinCostPlane", (0.95, 0, -0.01), None, [
                   sprite("icon", "icon_gem", (-0.2, 0, -0.01), 6, scale=(0.45, 0.45)),
                   label("cost", (0.25, 0, -0.02), "12", 0.3, TEXT, 7, True)])]),
        button(ctx, "b_freeSpin", (4.2, -0.6), (3.4, 1.1), "免费转", GREEN, text_size=0.36, text_at=(0.3, 0),
               icon="ico_video", icon_at=(-1.0, 0),
               components=[{"type": "ButtonZfix", "speed": 0.12, "scale": 1.06}]),
        label("hint", (4.2, -1.7), "每天一次免费转盘", 0.26, DIM),
    ]
