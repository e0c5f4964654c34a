"""The online page: the three bot-match variants with their selection marker, the player's
standing (rank, wins, losses, best survival run), the match button and the button of a versus
match of two players on this device (it pays nothing and changes no standing), with the arrows
that choose its arena above it, and the friend match's button "好友对战" (two devices, one room
code: it opens the friend-match panel of the hub's canvas, genhub.friend_panel). The hub writes the chosen arena's name into "t_versusArena" from
the arena table (game/match/arenas.h)."""
from style import (CARD2, BACK2, GOLD, GREEN, TEAL, DIM, TEXT, INK, L_CARD, L_ITEM, L_LABEL, L_MARK, obj, sprite,
                   label, left_label, right_label, button, panel, frame)

VARIANTS = [  # (button, title, line, x, picture)
    ("b_1v1", "单挑", "一对一", -4.1, "art_duel"),
    ("b_5players", "混战", "五人乱斗", -1.35, "art_brawl"),
    ("b_5noweapon", "徒手混战", "五人, 没有武器", 1.4, "art_fists"),
]
CARD_Y = 1.2
CARD_SIZE = (2.6, 3.1)
STATS_X = 4.75
BUTTON_Y = -2.65             # the two match buttons
ARENA_Y = -1.66              # the versus arena's name and arrows, between the standing and the button
ARENA_ARROW_X = 1.1
ARENA_ARROW = (0.6, 0.5)
FRIEND_X = -5.0              # the friend match's button, left of the bot match's
STATS = [  # (label, text object, y)
    ("排名", "t_rankPlace", 2.2),
    ("胜利", "t_wins", 1.45),
    ("失败", "t_lose", 0.7),
    ("最佳生存", "t_survDeath", -0.05),
]


def build(ctx):
    out = [label("title", (0, 3.45), "机器人对战", 0.42, TEXT, L_LABEL, True)]
    for name, title, line, x, pic in VARIANTS:
        out.append(button(ctx, name, (x, CARD_Y), CARD_SIZE, None, CARD2, L_CARD, children=[
            sprite("art", pic, (0, 0.5, -0.01), L_ITEM, scale=(1.15, 1.15)),
            label("title", (0, -0.72, -0.02), title, 0.38, TEXT, L_LABEL, True),
            label("line", (0, -1.17, -0.02), line, 0.25, DIM, L_LABEL)]))
    # the marker starts on the 1v1 card; the hub moves it onto the saved variant
    out.append(frame(ctx, "multiplayerSelect", (VARIANTS[0][3], CARD_Y), (CARD_SIZE[0] + 0.14, CARD_SIZE[1] + 0.14),
                     GOLD, L_MARK, 0.1, 0.28))
    rows = [panel(ctx, "bg", (0, 0.95), (2.9, 3.6), BACK2, L_CARD, header=TEAL),
            label("title", (0, 2.4, -0.02), "战绩", 0.34, INK, L_LABEL, True)]
    for text, name, y in STATS:
        rows += [left_label("l_" + name[2:], (-1.25, y - 0.35, -0.02), text, 0.28, DIM),
                 right_label(name, (1.25, y - 0.35, -0.02), "0", 0.34, GOLD, L_LABEL, True)]
    out.append(obj("stats", (STATS_X, 0.0), None, rows))
    out.append(button(ctx, "b_playMultiplayer", (-1.35, BUTTON_Y), (4.2, 1.15), "开始对战", GREEN, text_size=0.46,
                      rus="В бой", components=[{"type": "ButtonZfix", "speed": 0.12, "scale": 1.06}]))
    out.append(label("hint", (-1.35, -1.45), "对手的强弱随你的排名变化", 0.26, DIM))
    out.append(label("friendHint", (FRIEND_X, -1.45), "两台设备, 同一房间号", 0.24, DIM))
    out.append(button(ctx, "b_friend", (FRIEND_X, BUTTON_Y), (2.5, 1.15), "好友对战", TEAL, text_size=0.4,
                      rus="С другом"))
    out.append(label("versusHint", (STATS_X, -1.13), "同一台设备, 两人对战", 0.24, DIM))
    # the arena of the versus match: an arrow on each side of its name
    for name, icon, side in (("b_versusLeft", "ico_arrow_left", -1), ("b_versusRight", "ico_arrow", 1)):
        out.append(button(ctx, name, (STATS_X + side * ARENA_ARROW_X, ARENA_Y), ARENA_ARROW, None, CARD2,
                          icon=icon))
    out.append(label("t_versusArena", (STATS_X, ARENA_Y), "", 0.32, TEXT, L_LABEL, True))
    out.append(button(ctx, "b_versus", (STATS_X, BUTTON_Y), (2.9, 1.15), "双人对战", TEAL, text_size=0.4,
                      rus="Вдвоём"))
    return out
