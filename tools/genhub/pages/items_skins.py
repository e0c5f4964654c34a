"""The skins sub-page of the items page ("300.Skin").

TO BE FILLED by the spending engineer (skins): the skin tiles tagged "Skin", "pickSkin",
"b_buySkin", "b_useSkin", "t_priceSkin", "t_hpSkinBonus". A tidy stand-in until then."""
from style import placeholder


def components(ctx):
    return []


def build(ctx):
    return [placeholder(ctx, "skinsPlaceholder", (0, 0.2), (12.4, 5.2), "spending", "皮肤 (即将开放)")]
