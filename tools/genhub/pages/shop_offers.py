"""The offer-of-the-day sub-page of the shop ("0.OfferDay").

TO BE FILLED by the spending engineer (shop): the daily weapon offers ("weaponShop1" ...
"weaponShop4" with their "b_buyWeap" buttons and `itemShopWeapon`). A tidy stand-in until then."""
from style import placeholder


def components(ctx):
    return []


def build(ctx):
    return [placeholder(ctx, "offersPlaceholder", (0, 0.2), (12.4, 5.2), "spending", "每日特惠武器 (即将开放)")]
