"""Scene objects and the components every generator writes, in the scene files' own key order."""
from common.shapes import r2, vec


def object_maker(place):
    """obj() for a generator whose positions are written through `place` (vec rounds them to 3
    places; the fight scenes keep theirs as given, list)."""
    def obj(name, position=None, components=None, children=None, **extra):
        """A scene object; `extra` holds its other fields (tag, active, ...), written after the name."""
        o = {"name": name}
        o.update(extra)
        if position is not None:
            o["position"] = place(position)
        if components:
            o["components"] = components
        if children:
            o["children"] = children
        return o
    return obj


obj = object_maker(vec)


def renderer(sprite, order, color="#ffffff", **extra):
    r = {"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": order, "color": color}
    r.update(extra)
    return r


def sprite(name, sprite_name, position, order, color="#ffffff", scale=None, rotation=None, children=None, **extra):
    o = obj(name, position, [renderer(sprite_name, order, color)], children, **extra)
    if scale is not None:
        o["scale"] = vec(scale)
    if rotation is not None:
        o["rotation"] = r2(rotation)
    return o


def textmesh(s, size, color, order, bold=False, anchor=None, align=None):
    t = {"type": "TextMesh", "text": s, "characterSize": r2(size), "sortingOrder": order, "color": color,
         "bold": bold}
    if anchor:
        t["anchor"] = anchor
    if align:
        t["alignment"] = align
    return t
