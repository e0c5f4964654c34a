"""The crafting sub-page of the items page ("200.Craft").

TO BE FILLED by the spending engineer (crafting): the crafting component on the sub-page root,
the recipe list with "b_craftListL" / "b_craftListR", the material counters ("t_wood" ...), the
"b_craftItem" button and "selectCraft". A tidy stand-in until then."""
from style import placeholder


def components(ctx):
    return []


def build(ctx):
    return [placeholder(ctx, "craftPlaceholder", (0, 0.2), (12.4, 5.2), "spending", "铁匠铺: 制作武器 (即将开放)")]
