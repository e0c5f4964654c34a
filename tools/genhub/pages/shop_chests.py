"""The chests sub-page of the shop ("100.Chests").

TO BE FILLED by the rewards engineer (chests): the chest groups "dailyWeaponChest",
"dailyRunesChest", "dailyResourceChest", "dailyGemChest", each with its "b_shopItem" button and
`dailyRewardOnButton`. A tidy stand-in until then."""
from style import placeholder


def components(ctx):
    return []


def build(ctx):
    return [placeholder(ctx, "chestsPlaceholder", (0, 0.2), (12.4, 5.2), "rewards", "宝箱 (即将开放)")]
