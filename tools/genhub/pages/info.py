"""The info page: the user agreement, the privacy policy, feedback, more games (only in the
channels that have it), the list of kept fights (ReplayList fills its rows when the hub opens;
a press plays that fight again) and the rate prompt."""
from style import (CARD, CARD2, GOLD, GREEN, GREY, DIM, TEAL, TEXT, INK, L_CARD, L_LABEL, obj, label, button,
                   panel)

ROWS = [  # (button, icon, text, y)
    ("b_user", "ico_doc", "用户协议", 2.25),
    ("b_yinsi", "ico_shield", "隐私政策", 1.1),
    ("b_fankui", "ico_mail", "意见反馈", -0.05),
    ("moreBtn", "ico_grid", "更多游戏", -1.2),
]
ROW_X, ROW_SIZE = -5.0, (2.9, 0.85)
RATE_X, RATE_W = 4.3, 4.2
LIST_X, LIST_W = -0.75, 5.3
FIGHT_ROWS, FIGHT_TOP, FIGHT_PITCH = 10, 2.15, 0.46  # as many rows as fights are kept


def fight_list(ctx):
    rows = []
    for i in range(FIGHT_ROWS):
        # the text is the list's to write; a row without a fight is hidden
        rows.append(obj("fight%d" % i, (0, FIGHT_TOP - FIGHT_PITCH * i), None, [
            button(ctx, "b_replay", (0, 0), (LIST_W - 0.3, 0.4), "", CARD2, text_size=0.2)]))
    return panel(ctx, "replayList", (LIST_X, -0.05), (LIST_W, 6.0), CARD, L_CARD, header=TEAL,
                 components=[{"type": "ReplayList"}], children=[
        label("title", (0, 2.72, -0.02), "战斗回放", 0.3, INK, L_LABEL, True)] + rows + [
        label("t_replayTip", (0, -2.22, -0.02), "", 0.2, DIM, L_LABEL, anchor="UpperCenter")])


def build(ctx):
    out = [label("title", (0, 3.45), "信息", 0.42, TEXT, L_LABEL, True)]
    for name, icon, text, y in ROWS:
        # moreBtnVis keeps its default channel (`none`: shown everywhere): its field "type" has
        # the name a component's own "type" key has in a scene file, so a scene cannot set it
        extra = [{"type": "moreBtnVis"}] if name == "moreBtn" else []
        out.append(button(ctx, name, (ROW_X, y), ROW_SIZE, text, CARD2, text_size=0.34, icon=icon,
                          icon_at=(-1.05, 0), text_at=(0.25, 0), components=extra))
    out.append(fight_list(ctx))
    # the rate prompt: "not now" shows only after a moment, so the first tap goes to the stars
    out.append(panel(ctx, "ratePanel", (RATE_X, 0.5), (RATE_W, 4.4), CARD, L_CARD, header=GOLD, children=[
        label("title", (0, 1.84, -0.02), "喜欢这个游戏吗?", 0.32, INK, L_LABEL, True),
        obj("stars", (0, 0.85, -0.01), None, [
            {"name": "star%d" % i, "position": [-1.4 + 0.7 * i, 0], "scale": [1.1, 1.1],
             "components": [{"type": "SpriteRenderer", "sprite": "ico_star", "sortingOrder": L_CARD + 2,
                             "color": "#ffffff"}]} for i in range(5)]),
        label("line", (0, 0.05, -0.02), "给我们五星好评吧!", 0.28, DIM, L_LABEL)]))
    out.append(button(ctx, "b_rateIt", (RATE_X, -0.55), (3.4, 0.85), "去评分", GREEN, text_size=0.34,
                      components=[{"type": "ButtonZfix", "speed": 0.12, "scale": 1.06}]))
    out.append(button(ctx, "b_notNow", (RATE_X, -1.5), (3.4, 0.7), "以后再说", GREY, text_size=0.28,
                      components=[{"type": "ExitButtonShow", "timer": 2}]))
    out.append(label("version", (ROW_X, -3.35), "flail 1.0", 0.24, DIM))
    return out
