"""The resources sub-page of the shop ("200.Resources"): where "b_buyMoney" and a paid wheel spin
without enough gems lead.

TO BE FILLED by the rewards engineer (resources): the gold, gem and rune offers. A tidy stand-in
until then."""
from style import placeholder


def components(ctx):
    return []


def build(ctx):
    return [placeholder(ctx, "resourcesPlaceholder", (0, 0.2), (12.4, 5.2), "rewards", "金币与钻石 (即将开放)")]
