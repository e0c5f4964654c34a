"""The achievements page ("500.Achievements").

TO BE FILLED by the rewards engineer (achievements): the rows "ach1" ... "ach12" with their
"b_achi" buttons (`buttonAchivements`). A tidy stand-in until then."""
from style import TEXT, L_LABEL, label, placeholder


def components(ctx):
    return []


def build(ctx):
    return [label("title", (0, 3.45), "成就", 0.42, TEXT, L_LABEL, True),
            placeholder(ctx, "achievementsPlaceholder", (0, -0.1), (12.4, 5.8), "rewards", "成就列表 (即将开放)")]
