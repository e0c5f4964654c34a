"""The character sub-page of the items page ("100.Character": the character upgrade).

TO BE FILLED by the spending engineer (character upgrades): the upgrade component on the
sub-page root (it receives "RandomSkill" and "UpdateSkillsInfo" from the hub), the skill texts
("t_s_maxHp" ...), and the real layout. What is here now are the named objects the hub's code
presses and a tidy stand-in."""
from style import CARD, GOLD, GEM, DIM, TEXT, INK, L_CARD, L_LABEL, obj, label, button, panel, placeholder


def components(ctx):
    return []


def build(ctx):
    return [
        placeholder(ctx, "skillsPlaceholder", (-1.4, 0.2), (8.0, 5.2), "spending", "角色技能 (即将开放)"),
        panel(ctx, "levelBg", (4.5, 0.9), (3.6, 2.2), CARD, L_CARD, header=GOLD, children=[
            label("title", (0, 0.74, -0.02), "角色等级", 0.32, INK, L_LABEL, True),
            label("t_charLevel", (0, -0.2, -0.02), "1", 0.6, GOLD, L_LABEL, True)]),
        button(ctx, "b_skillLevelUp", (4.5, -1.2), (3.6, 1.0), "升级", GEM, text_size=0.36, text_at=(-0.5, 0),
               children=[label("t_costGemUpgrade", (0.85, 0, -0.02), "32", 0.32, TEXT, L_LABEL + 3, True)]),
    ]
