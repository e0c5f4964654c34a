"""The story (play) page: the chapter, the story / survival / training selector with its arrows,
the play button, the side buttons (social page, shop reward) and the first-start hand."""
from style import (STORY_SUBPAGES, CARD, CARD2, GOLD, GREEN, DIM, TEXT, RED, PURPLE, ORANGE, INK, L_CARD, L_ITEM,
                   L_LABEL, L_BUTTON, L_MARK, obj, sprite, label, button, round_button, panel)

CARD_SIZE = (7.4, 4.9)
CARD_Y = 0.75
ARROW_X = 4.7
PLAY_Y = -2.75
SIDE_X = -5.7       # the column of side buttons on the left edge

MODES = {  # sub-page root -> (illustration, title colour, line under the title)
    "0.StoryMode": ("art_story", GOLD, None),
    "200.Survival": ("art_survival", RED, "敌人源源不断, 坚持得越久越好"),
    "100.Training": ("art_training", GREEN, "和木桩与机器人练习"),
}


def mode_card(ctx, root, y_in_view, title):
    art, colour, line = MODES[root]
    kids = [panel(ctx, "card", (0, CARD_Y), CARD_SIZE, CARD, L_CARD, header=colour),
            label("title", (0, CARD_Y + CARD_SIZE[1] / 2 - 0.36, -0.02), title, 0.4, INK, L_LABEL, True),
            sprite("art", art, (0, CARD_Y - 0.25, -0.01), L_ITEM)]
    if root == "0.StoryMode":
        kids += [label("chapterWord", (-0.45, CARD_Y - 1.75, -0.02), "关卡", 0.4, DIM, L_LABEL, True),
                 label("t_numChapter", (0.55, CARD_Y - 1.75, -0.02), "1", 0.62, GOLD, L_LABEL, True)]
    else:
        kids.append(label("line", (0, CARD_Y - 1.75, -0.02), line, 0.32, DIM, L_LABEL))
    # the sub-page sits at minus the container's offset, so it is in view when the container is there
    return obj(root, (0, -y_in_view), None, kids)


def build(ctx):
    view = obj("storyView", (0, 0), None, [mode_card(ctx, root, y, title) for root, y, title in STORY_SUBPAGES])
    out = [view,
           button(ctx, "b_arrowLeft", (-ARROW_X, CARD_Y), (0.9, 1.3), None, CARD2, icon="ico_arrow_left"),
           button(ctx, "b_arrowRight", (ARROW_X, CARD_Y), (0.9, 1.3), None, CARD2, icon="ico_arrow"),
           button(ctx, "b_play", (0, PLAY_Y), (3.6, 1.15), "开始", GREEN, text_size=0.5, rus="Играть",
                  components=[{"type": "ButtonZfix", "speed": 0.12, "scale": 1.06}]),
           # the first-start hand: the hub moves it to the world origin, where it points at "b_play"
           obj("tutorial_Hand", (0, -1000), None, [
               obj("hand", (1.1, PLAY_Y - 0.1, -0.5), [
                   {"type": "SpriteRenderer", "sprite": "ico_hand", "sortingOrder": L_MARK + 4, "color": "#ffffff"},
                   {"type": "ButtonZfix", "speed": 0.5, "scale": 1.15}], rotation=20)],
               ),
           ]
    # side column: the social page reward and the shop's reward offers
    out += [round_button(ctx, "b_insta", (SIDE_X, 2.2), 0.95, "ico_camera", PURPLE, L_BUTTON, children=[
                label("label", (0, -0.7, -0.02), "关注", 0.28, TEXT, L_LABEL, True)]),
            round_button(ctx, "b_shopRew", (SIDE_X, 0.55), 0.95, "ico_gift", ORANGE, L_BUTTON, children=[
                label("label", (0, -0.7, -0.02), "福利", 0.28, TEXT, L_LABEL, True)],
                components=[{"type": "rotatePingPongZ", "maxTime": 0.8, "speed": 30}])]
    return out
