"""The offer-of-the-day sub-page of the shop ("0.OfferDay"): `ShopMainMenu` on the sub-page root
lays out the day's offers ("weaponShop1".."weaponShop4", copies of "ShopOffer") under
"weaponsPlaneRnd" at local x -1.8, 0.72, 3.22, 5.72 and y 1.76; the plane is placed so the row is
centred on the page. An offer shows the weapon's picture, a backdrop "bgWeapon" in its rarity's
colour, the price in gems and "b_buyWeap" (the hub sends "BuyItem" to the button's parent)."""
import math

from style import (BACK2, CARD, CARD2, GEM, GREEN, DIM, TEXT, GOLD, L_CARD, L_ITEM, L_LABEL, L_BUTTON, obj, sprite,
                   label, left_label, button, panel, r2)

OFFER_X = [-1.8, 0.72, 3.22, 5.72]   # fixed by the shop's code: one offer each
CHINESE_COUNT = {1: "一", 2: "两", 3: "三", 4: "四", 5: "五", 6: "六"}


def offers_in_words():
    """How many weapons the day's shop offers, as the texts that tell the player say it."""
    return CHINESE_COUNT[len(OFFER_X)]

OFFER_Y = 1.76
PLANE_AT = (-(OFFER_X[0] + OFFER_X[-1]) / 2, -1.0)
CARD_SIZE = (2.3, 3.45)
CARD_AT = (0, -0.4)                  # the card below the weapon's picture, in the offer
ICON_TURN, ICON_SCALE = 35, 0.95     # the weapon lies diagonally in its offer; the children undo both


def components(ctx):
    return [{"type": "ShopMainMenu", "itemShopPref": "ShopOffer"}]


def build(ctx):
    return [
        label("title", (0, 2.55), "每日特惠", 0.4, GOLD, L_LABEL, True),
        obj("weaponsPlaneRnd", PLANE_AT),
        panel(ctx, "hintBg", (0, -3.2), (12.4, 0.62), BACK2, L_CARD - 2, children=[
            label("hint", (0, 0, -0.02), "每天刷新%s件你还没有的武器 · 用钻石购买 · 买下的当天不再出现" % offers_in_words(), 0.24, DIM, L_LABEL)]),
    ]


def shop_offer(ctx):
    inv = r2(1 / ICON_SCALE)
    undo = {"rotation": -ICON_TURN, "scale": [inv, inv]}

    def kid(o):
        # Placed where it shows: its position taken back through the offer's turn and scale.
        x, y = o["position"][0], o["position"][1]
        a = math.radians(-ICON_TURN)
        o = dict(o, **undo)
        o["position"] = [r2((x * math.cos(a) - y * math.sin(a)) / ICON_SCALE),
                         r2((x * math.sin(a) + y * math.cos(a)) / ICON_SCALE)] + o["position"][2:]
        return o
    card = panel(ctx, "card", (CARD_AT[0], CARD_AT[1], 0.1), CARD_SIZE, CARD, L_CARD)
    back = obj("bgWeapon", (0, 0.25, 0.05), [{"type": "SpriteRenderer", "sprite": ctx.panel_sprite(
        CARD_SIZE[0] - 0.3, 1.9, "#ffffff", 0.2, None), "sortingOrder": L_CARD + 1, "color": "#ffffff18"}])
    price = obj("price", (0, -1.1, -0.02), None, [
        sprite("gem", "icon_gem", (-0.42, 0, 0), L_LABEL, scale=(0.45, 0.45)),
        left_label("t_price", (-0.15, 0, 0), "0", 0.34, GEM, L_LABEL, True)])
    buy = button(ctx, "b_buyWeap", (0, -1.72, -0.05), (1.8, 0.66), "购买", GREEN, L_BUTTON, text_size=0.3)
    return {"root": {"name": "ShopOffer", "rotation": ICON_TURN, "scale": [ICON_SCALE, ICON_SCALE],
                     "components": [{"type": "SpriteRenderer", "sprite": "weapon_sword", "sortingOrder": L_ITEM,
                                     "color": "#ffffff"},
                                    {"type": "itemShopWeapon", "textPrice": "price/t_price"}],
                     "children": [kid(card), kid(back), kid(price), kid(buy)]}}


def templates(ctx):
    return {"ShopOffer": shop_offer(ctx)}
