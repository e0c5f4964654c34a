"""The hub's shared look and its layout numbers: the palette, the page and sub-page tables, the
screen bands, and helpers that build scene objects (buttons, labels, panels, counters) and vector
shapes in world units.

The places the hub's code moves things to (the pages, sub-pages, grids, markers and the mode
menu's options) are read from game/menus/hub_layout.h, which the code uses too; every other
number that places something on the hub lives here or in the page module that owns the object.

Units: world units. The camera is orthographic with a half-height of CAMERA_SIZE, so the screen
shows y in [-5, 5] and x in [-6.67, 6.67] at 4:3, [-8.89, 8.89] at 16:9 and [-10, 10] at 2:1.
Everything a player must reach stays inside SAFE_HALF_WIDTH, which every supported shape shows.
Sprites are written with 100 file units per world unit.
"""

from common import facts  # noqa: E402

CAMERA_SIZE = 5
SAFE_HALF_WIDTH = 6.6        # reachable content fits in x within +-6.6 (4:3 shows +-6.67)
DECOR_HALF_WIDTH = 10.5      # backgrounds reach past the 2:1 screen's edge (+-10)

# The hub root "Menu" is moved to -(page x) to bring a page into view.
PAGES = [(module, root, -at, title)  # (module, page root name, x of the page under "Menu", title)
         for module, root, at, title, _ in facts.rows(facts.HUB_LAYOUT_H, "hub-page", 5)]

# Sub-page containers: the code sets the container's local position per tab, so each sub-page
# root sits at minus that offset inside its container.
SHOP_SUBPAGES = facts.rows(facts.HUB_LAYOUT_H, "shop-subpage", 5)
# (module, sub-page root, tab name, tab label, container y that shows it)
ITEM_SUBPAGES = facts.rows(facts.HUB_LAYOUT_H, "item-subpage", 5)
STORY_SUBPAGES = facts.rows(facts.HUB_LAYOUT_H, "story-mode", 3)  # (sub-page root, container y, title)

# The inventory and skins grids: slots stand GRID_STEP apart, GRID_COLUMNS to a row, GRID_ROWS in view.
GRID_STEP = facts.value(facts.HUB_LAYOUT_H, "kGridStep")
GRID_COLUMNS = facts.value(facts.HUB_LAYOUT_H, "kGridColumns")
GRID_ROWS = facts.value(facts.HUB_LAYOUT_H, "kGridRows")

# Horizontal bands of the screen (y of centres and heights).
TOP_BAR_Y, TOP_BAR_H = 4.5, 1.0
TAB_BAR_Y, TAB_BAR_H = -4.42, 1.16
SUBTAB_Y = 3.35            # the sub-page tab row of the shop and items pages
PAGE_TOP, PAGE_BOTTOM = 3.95, -3.8   # what a page may fill between the two bars

# Drawing layers (sortingOrder).
L_CARD, L_ITEM, L_BUTTON, L_LABEL = -20, -10, 0, 4
L_MARK = 8                 # selection frames and markers over buttons
L_BAR, L_BAR_ITEM, L_BAR_LABEL, L_BAR_MARK = 40, 44, 48, 52
L_POPUP = 70

# ------------------------------------------------------------------ palette

# the pages take the colours from here
from common.palette import (INK, BACK, BACK2, CARD, CARD2, LINE, TEXT, DIM, GOLD, GOLD_DARK, GEM,  # noqa: E402,F401
                            GREEN, GREEN_DARK, RED, ORANGE, PURPLE, BLUE, TEAL, GREY)

# ------------------------------------------------------------------ numbers, shapes, scene objects
# (world units in, file units out; the hub's outlines join in miters: a round join adds a wedge
# of triangles at every point of a curve's outline)

from common.shapes import U, Shapes, r2, vec  # noqa: E402,F401
from common.scene import obj, renderer, sprite, textmesh  # noqa: E402,F401

_SHAPES = Shapes(r2, join="miter")
P, s_rect, s_poly, s_circle, s_stroke, s_arc = (_SHAPES.P, _SHAPES.rect, _SHAPES.poly, _SHAPES.circle,
                                               _SHAPES.stroke, _SHAPES.arc)


def label(name, position, s, size=0.36, color=TEXT, order=L_LABEL, bold=False, anchor=None, align=None):
    """A world-space text ("t_..." names are the texts the code writes)."""
    return obj(name, position, [textmesh(s, size, color, order, bold, anchor, align)])


def left_label(name, position, s, size=0.32, color=TEXT, order=L_LABEL, bold=False):
    return label(name, position, s, size, color, order, bold, "MiddleLeft", "Left")


def right_label(name, position, s, size=0.32, color=TEXT, order=L_LABEL, bold=False):
    return label(name, position, s, size, color, order, bold, "MiddleRight", "Right")


def button(ctx, name, position, size, text=None, color=GREEN, order=L_BUTTON, text_size=None, tag="Button",
           icon=None, icon_at=(0, 0), text_at=(0, 0), text_color=TEXT, components=(), children=(), radius=None,
           rus=None):
    """A world-space button: a picture drawn at `size` (tinted by `color`), a box collider of that
    size tagged "Button" (or "But_NoClick"), an optional icon and label as children; `rus` is
    the label's text on a Russian device.

    Buttons keep scale 1: the press pulse scales the pressed object and leaves it uniformly scaled,
    so each button's picture is a sprite made at the button's own size."""
    w, h = size
    kids = []
    if icon:
        kids.append(sprite("icon", icon, (icon_at[0], icon_at[1], -0.01), order + 2))
    if text is not None:
        lab = label("label", (text_at[0], text_at[1], -0.02), text, text_size or min(0.42, h * 0.42), text_color,
                    order + 3, True)
        if rus:
            lab["components"].append({"type": "translateLanguages", "rus": rus})
        kids.append(lab)
    comps = [renderer(ctx.button_sprite(w, h, radius), order, color), {"type": "BoxCollider2D", "size": vec((w, h))}]
    comps += list(components)
    return obj(name, position, comps, kids + list(children), tag=tag)


def round_button(ctx, name, position, diameter, icon, color=CARD2, order=L_BAR_ITEM, tag="Button",
                 components=(), children=()):
    """A round icon button (top bar, side buttons)."""
    comps = [renderer(ctx.round_sprite(diameter), order, color),
             {"type": "CircleCollider2D", "radius": r2(diameter / 2)}] + list(components)
    kids = [sprite("icon", icon, (0, 0, -0.01), order + 2)] + list(children)
    return obj(name, position, comps, kids, tag=tag)


def panel(ctx, name, position, size, fill=BACK2, order=L_CARD, children=(), radius=0.22, outline=INK,
          header=None, components=()):
    """A flat rounded panel drawn at its own size; `header` (a colour) adds a title strip."""
    comps = [renderer(ctx.panel_sprite(size[0], size[1], fill, radius, outline, header), order)]
    return obj(name, position, comps + list(components), list(children))


def frame(ctx, name, position, size, color=GOLD, order=L_MARK, width=0.09, radius=0.2):
    """A selection frame: a rounded outline with nothing inside."""
    return obj(name, position, [renderer(ctx.frame_sprite(size[0], size[1], width, radius), order, color)])


def placeholder(ctx, name, position, size, owner, what, order=L_CARD):
    """A tidy stand-in for a part of a page that its owner fills: a dashed-looking panel with a
    short Chinese line saying what comes here."""
    return panel(ctx, name, position, size, BACK2, order, children=[
        label("placeholderText", (0, 0, -0.02), what, 0.32, DIM, order + 2)],
        radius=0.25, outline=GREY)


# ------------------------------------------------------------------ the build context


class Ctx:
    """What the page modules share while the hub is built: the hub's sprite sheet (pictures made
    at the size they are shown) and the switches of this build.

    menu_components: put the hub's own components ("Menu" on the root "Menu", "itemSelected" on
    "itemsCharacteristics") into the scene. Off while those component types are not part of the
    game yet, because `flail validate` refuses a scene with an unknown component type."""

    def __init__(self, menu_components):
        self.menu_components = menu_components
        self.sprites = {}

    def add_sprite(self, name, shapes):
        if name in self.sprites and self.sprites[name] != shapes:
            raise ValueError("hub sprite %r made twice with different shapes" % name)
        self.sprites[name] = shapes
        return name

    @staticmethod
    def _dim(v):
        return ("%g" % round(v, 2)).replace(".", "p").replace("-", "m")

    def button_sprite(self, w, h, radius=None):
        """A white button face (tinted by the renderer's colour): a darker lip below and the face
        with an ink outline. Everything opaque: the software renderer blends translucent
        triangles pixel by pixel, and a tinted white highlight would not show anyway."""
        rad = min(h * 0.32, 0.3) if radius is None else radius
        name = "hub_btn_%sx%s" % (self._dim(w), self._dim(h)) + ("" if radius is None else "_r" + self._dim(rad))
        return self.add_sprite(name, [
            s_rect((0, -0.06), (w, h), "#9aa1ad", rad),
            s_rect((0, 0), (w, h), "#ffffff", rad, (0.05, INK)),
        ])

    def round_sprite(self, d):
        r = d / 2
        return self.add_sprite("hub_round_%s" % self._dim(d), [
            s_circle((0, -0.05), r, "#9aa1ad"),
            s_circle((0, 0), r, "#ffffff", (0.05, INK)),
        ])

    def panel_sprite(self, w, h, fill, radius=0.22, outline=INK, header=None):
        name = "hub_panel_%sx%s_%s" % (self._dim(w), self._dim(h), fill.lstrip("#"))
        if header:
            name += "_h" + header.lstrip("#")
        if outline != INK:
            name += "_o" + (outline or "none").lstrip("#")
        shapes = [s_rect((0, 0), (w, h), fill, radius, (0.06, outline) if outline else None)]
        if header:
            shapes.append(s_rect((0, h / 2 - 0.36), (w - 0.24, 0.52), header, min(radius, 0.2)))
        return self.add_sprite(name, shapes)

    def ui_sprite(self, w, h, radius):
        """A white rounded rectangle for an overlay image of w x h canvas units: made in the
        image's own proportions, so its corners stay round when the image stretches it."""
        return self.add_sprite("hub_ui_%sx%s_r%s" % (self._dim(w), self._dim(h), self._dim(radius)), [
            s_rect((0, 0), (w / U, h / U), "#ffffff", radius / U)])

    def frame_sprite(self, w, h, width, radius):
        name = "hub_frame_%sx%s" % (self._dim(w), self._dim(h))
        return self.add_sprite(name, [
            s_rect((0, 0), (w, h), "#00000000", radius, (width, "#ffffff")),
            s_rect((0, 0), (w + 0.16, h + 0.16), "#00000000", radius + 0.08, (0.04, "#ffffff66")),
        ])
