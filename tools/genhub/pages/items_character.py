"""The character sub-page of the items page ("100.Character"): `characterUpgrade` on the sub-page
root (the hub's "b_skillLevelUp" charges the gems and sends it "RandomSkill" and
"UpdateSkillsInfo"); a card per skill with its level text "t_s_<key>" and an icon on an object
named as the skill's key (the upgrade's effect appears there); the level "t_charLevel", the price
"t_costGemUpgrade" and the button."""
from style import (BACK2, CARD, CARD2, GOLD, GEM, DIM, TEXT, INK, L_CARD, L_ITEM, L_LABEL, L_MARK, obj, sprite,
                   label, left_label, right_label, button, panel)
from spending_art import burst, skill_icons
from common import facts


def first_upgrade_cost():
    """The gems of the first upgrade, at the first start's character level (game/menus/upgrades.h)."""
    level = int(facts.first_start("charLevel"))
    return facts.value(facts.UPGRADES_H, "kCostPerLevel") * level + facts.value(facts.UPGRADES_H, "kCostFloor")


SKILLS = [  # (saved key, name, what a level does)
    ("maxHp", "生命", "每级 生命 +10"),
    ("stunLess", "抗眩晕", "每级 眩晕 -3%"),
    ("lifeSteal", "吸血", "每级 武器吸血 +1"),
    ("speed", "速度", "每级 移动速度 +2"),
    ("backDamage", "反伤", "反弹伤害"),
    ("chanceRevive", "复活", "复活几率 = 等级"),
    ("regenHp", "回复", "每秒回血 = 等级"),
    ("critDamage", "暴击伤害", "每级 暴击伤害 +15%"),
]
COLUMNS = [-4.55, -1.35]
ROWS = [2.2, 0.85, -0.5, -1.85]
CARD_SIZE = (3.05, 1.22)
SIDE_X = 4.1


def components(ctx):
    return [{"type": "characterUpgrade", "upgradeEffect": "upgradeEffect"}]


def skill_card(ctx, i, key, name, what):
    x, y = COLUMNS[i % 2], ROWS[i // 2]
    w, h = CARD_SIZE
    return panel(ctx, "skill_" + key, (x, y), CARD_SIZE, CARD, L_CARD, children=[
        obj(key, (-w / 2 + 0.45, 0, -0.02), None, [sprite("icon", "spend_skill_" + key, (0, 0, 0), L_ITEM)]),
        left_label("name", (-w / 2 + 0.85, 0.2, -0.02), name, 0.28, TEXT, L_LABEL, True),
        left_label("what", (-w / 2 + 0.85, -0.25, -0.02), what, 0.18, DIM, L_LABEL),
        right_label("l_lv", (w / 2 - 0.55, 0.2, -0.02), "Lv", 0.22, DIM, L_LABEL),
        right_label("t_s_" + key, (w / 2 - 0.18, 0.2, -0.02), "0", 0.32, GOLD, L_LABEL, True)])


def build(ctx):
    for name, shapes in skill_icons().items():
        ctx.add_sprite(name, shapes)
    cards = [skill_card(ctx, i, *s) for i, s in enumerate(SKILLS)]
    return cards + [
        panel(ctx, "levelBg", (SIDE_X, 1.25), (4.2, 2.6), CARD, L_CARD, header=GOLD, children=[
            label("title", (0, 0.94, -0.02), "角色等级", 0.32, INK, L_LABEL, True),
            label("t_charLevel", (0, 0.05, -0.02), facts.first_start("charLevel"), 0.7, GOLD, L_LABEL, True),
            label("hint", (0, -0.85, -0.02), "每次升级随机提升一项技能", 0.22, DIM, L_LABEL)]),
        button(ctx, "b_skillLevelUp", (SIDE_X, -1.25), (4.2, 1.0), "升级", GEM, text_size=0.36, text_at=(-0.8, 0),
               children=[sprite("gem", "icon_gem", (0.45, 0, -0.02), L_LABEL + 3, scale=(0.5, 0.5)),
                         left_label("t_costGemUpgrade", (0.75, 0, -0.02), str(first_upgrade_cost()), 0.34, TEXT, L_LABEL + 3, True)]),
    ]


def templates(ctx):
    # a burst of golden sparks at the upgraded skill's icon
    return {"upgradeEffect": burst("upgradeEffect", (0.8, 2.4), "#ffe08a", "#f2c14e00")}
