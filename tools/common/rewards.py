"""The reward facts that both the hub's reward pages (tools/genhub/pages/wheel.py, achievements.py)
and the reward templates and pictures (tools/genrewards/) draw from.

The wheel's prize table is read from game/rewards/wheel_prizes.h and the achievements from
game/rewards/achievements.h, the one place each is written: the wheel's sectors are painted from
the same rows the prize draw uses."""
import os
import re

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PRIZES_HEADER = os.path.join(ROOT, "game", "rewards", "wheel_prizes.h")
ACHIEVEMENTS_HEADER = os.path.join(ROOT, "game", "rewards", "achievements.h")

# Every resource kind a reward panel can show: (saved key, panel field, picture, Chinese name).
KINDS = [
    ("gold", "gold", "rw_gold", "金币"), ("gem", "gem", "rw_gem", "钻石"),
    ("fireRune", "fire", "rw_fireRune", "火焰符文"), ("starRune", "star", "rw_starRune", "星辰符文"),
    ("sunRune", "sun", "rw_sunRune", "太阳符文"), ("lightningRune", "lightning", "rw_lightningRune", "闪电符文"),
    ("waterRune", "water", "rw_waterRune", "水之符文"), ("scrollUpgrade", "scroll", "rw_scroll", "升级卷轴"),
    ("wood", "wood", "rw_wood", "木材"), ("rock", "rock", "rw_rock", "石头"), ("iron", "iron", "rw_iron", "铁"),
    ("powder", "powder", "rw_powder", "火药"), ("lava", "lava", "rw_lava", "熔岩"), ("diamond", "diamond", "rw_diamond", "钻石矿"),
]
KIND_BY_KEY = {k[0]: k for k in KINDS}
RUNES = ["fireRune", "starRune", "sunRune", "lightningRune", "waterRune"]
CRAFTS = ["wood", "rock", "iron", "powder", "lava", "diamond"]


def prizes():
    """The wheel's rows from the header: dicts with r, from, to (degrees, inclusive), key, amount."""
    rows = []
    pattern = re.compile(r'\{\s*(\d+),\s*(\d+),\s*(\d+),\s*"(\w+)",\s*(\d+),\s*PrizeKind::(\w+)\s*\},\s*// wheel-row')
    with open(PRIZES_HEADER, encoding="utf-8") as f:
        for line in f:
            m = pattern.search(line)
            if m:
                rows.append({"r": int(m.group(1)), "from": int(m.group(2)), "to": int(m.group(3)), "key": m.group(4),
                             "amount": int(m.group(5)), "kind": m.group(6)})
    if len(rows) != 8 or sorted(r["r"] for r in rows) != list(range(8)):
        raise SystemExit("%s: expected the eight wheel-row lines 0..7, found %d" % (PRIZES_HEADER, len(rows)))
    return rows


def achievements():
    """The achievement table from the header, in order: dicts with key, story (bool), above, gold, gems."""
    rows = []
    pattern = re.compile(r'\{"(ach\d+)",\s*Measure::(\w+),\s*(\d+),\s*(\d+),\s*(\d+)\}')
    with open(ACHIEVEMENTS_HEADER, encoding="utf-8") as f:
        for m in pattern.finditer(f.read()):
            rows.append({"key": m.group(1), "story": m.group(2) == "StoryLevel", "above": int(m.group(3)),
                         "gold": int(m.group(4)), "gems": int(m.group(5))})
    if [r["key"] for r in rows] != ["ach%d" % n for n in range(1, 13)]:
        raise SystemExit("%s: expected the rows ach1..ach12 of kTable, found %s" % (ACHIEVEMENTS_HEADER,
                                                                                 [r["key"] for r in rows]))
    return rows


# The pointer stands above the disc's centre. A disc turned by z degrees brings the part of its
# picture drawn at angle (90 - z) under it, so prize r's sector is painted over the angles
# 90 - to .. 90 - from of the picture.
POINTER_DEG = 90


def sector_span(row):
    """The picture angles (degrees, counter-clockwise from +x) of the row's sector."""
    return POINTER_DEG - row["to"] - 0.5, POINTER_DEG - row["from"] + 0.5


def sector_mid(row):
    a, b = sector_span(row)
    return (a + b) / 2


WHEEL_RADIUS = 2.2     # the disc on the hub's wheel page
