"""Numbers as the content files write them, and vector shapes given in world units and written in
file units (U per world unit, the sprite files' "ppu").

A generator makes one `Shapes` for its sheet: how file numbers are rounded and how outlines join
are the sheet's own look (the hub and the rewards round to 3 places and drop ".0", the arenas
keep one decimal; miter joins keep a curve's outline from growing a wedge per point)."""
import math

U = 100.0


def rounded(v, places=3):
    """v rounded to `places`, written as an int when it is whole (1 rather than 1.0)."""
    v = round(float(v), places)
    return int(v) if v == int(v) else v


def r2(v):
    return rounded(v, 3)


def vec(p):
    return [r2(c) for c in p]


def one_decimal(v):
    return round(v, 1)


def star(c, r_out, r_in, n=5, phase=90):
    """The points of an n-pointed star around c, the first point at `phase` degrees."""
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(phase + i * 180.0 / n)
        pts.append((c[0] + r * math.cos(a), c[1] + r * math.sin(a)))
    return pts


class Shapes:
    """Shape dicts from world units. `outline` arguments are (width, colour) in world units."""

    def __init__(self, number=r2, join="miter", arc_cap="round"):
        self.number = number
        self.join = join
        self.arc_cap = arc_cap

    def P(self, x, y):
        return [self.number(x * U), self.number(y * U)]

    def _outline(self, outline):
        w, c = outline
        return {"width": self.number(w * U), "color": c, "join": self.join}

    def rect(self, c, size, color, radius=0, outline=None):
        s = {"shape": "rect", "center": self.P(*c), "size": self.P(*size), "color": color}
        if radius:
            s["radius"] = self.number(radius * U)
        if outline:
            s["outline"] = self._outline(outline)
        return s

    def poly(self, points, color, outline=None):
        s = {"shape": "polygon", "points": [self.P(x, y) for x, y in points], "color": color}
        if outline:
            s["outline"] = self._outline(outline)
        return s

    def circle(self, c, r, color, outline=None):
        s = {"shape": "circle", "center": self.P(*c), "radius": self.number(r * U), "color": color}
        if outline:
            s["outline"] = self._outline(outline)
        return s

    def stroke(self, points, width, color, cap="round", over=None):
        """A polyline `width` wide; `over` names what it is drawn over when the loader must know."""
        s = {"shape": "stroke", "points": [self.P(x, y) for x, y in points], "width": self.number(width * U),
             "color": color, "cap": cap}
        if over:
            s["over"] = over
        return s

    def arc(self, c, r, start, end, width, color, cap=None):
        """An arc of the circle (c, r) from `start` to `end` degrees, counter-clockwise from +x."""
        return {"shape": "arc", "center": self.P(*c), "radius": self.number(r * U), "start": start, "end": end,
                "width": self.number(width * U), "color": color, "cap": cap or self.arc_cap}
