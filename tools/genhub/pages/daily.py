"""The daily panel and the ten-day calendar.

The calendar is the object "WeekReward" (the hub removes it on the very first start); when a new
day is served it moves itself to the world origin, over the hub, so it waits far below.

TO BE FILLED by the rewards engineer (daily rewards): `weeklyReward` on "WeekReward", the squares
"d1" ... "d10", "daySelecter", "b_getRewards", and the daily panel. A tidy stand-in until then."""
from style import L_POPUP, obj, placeholder

PARKED = (0, -1000)


def build(ctx):
    """Objects that sit over the hub (not on a page): returned in world coordinates."""
    return [obj("WeekReward", PARKED, None, [
        placeholder(ctx, "calendarPlaceholder", (0, 0), (9.0, 6.0), "rewards", "七日签到 (即将开放)", L_POPUP)])]
