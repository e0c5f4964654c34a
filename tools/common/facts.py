"""The facts the generators share with the game's C++, read from the headers that hold them, so
each is written once:

  game/match/arenas.h        the arena table: every mode's scenes are made for each row
  game/match/mode_keys.h     the number of story levels and the late-level range
  game/menus/hub_layout.h    the hub's pages, sub-pages, grids and markers and the mode menu's
                             tabs and options
  game/profile/keys.h        what the first start writes (the key table's first-start column)
  game/profile/weapon_tiers.h  the weapons' rarity tiers and tints
  game/menus/upgrades.h      the character upgrade's price
  game/fight/weapon_main.h   the stats above which a weapon shows an aura
  game/rewards/wheel_prizes.h  the paid spin's price (its prize rows: tools/common/rewards.py)
  game/tutorials/lesson_one.h  lesson 1's goal and the sword the camera shows

A row of a table is one line of the header ending in a marker comment (`// arena-row`), with
its values between braces, `{1, "大厅"},`; a single value is a line `... kName = VALUE;` (an int,
a float or a string). Values are ints, floats, strings, `true`/`false` or a name (an enumerator,
given as its text). A row or value that is not in that form stops the generator with the
header's file and line."""
import os
import re

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def header(*parts):
    return os.path.join(ROOT, *parts)


ARENAS_H = header("game", "match", "arenas.h")
MODE_KEYS_H = header("game", "match", "mode_keys.h")
HUB_LAYOUT_H = header("game", "menus", "hub_layout.h")
KEYS_H = header("game", "profile", "keys.h")
UPGRADES_H = header("game", "menus", "upgrades.h")
WEAPON_TIERS_H = header("game", "profile", "weapon_tiers.h")
WEAPON_MAIN_H = header("game", "fight", "weapon_main.h")
WHEEL_PRIZES_H = header("game", "rewards", "wheel_prizes.h")
LESSON_ONE_H = header("game", "tutorials", "lesson_one.h")

_TOKEN = re.compile(r'\s*("(?:[^"\\]|\\.)*"|[-+]?\d+\.\d*f?|[-+]?\d*\.\d+f?|[-+]?\d+|true|false|[A-Za-z_][\w:]*)\s*(,|$)')


def _where(path, line_no):
    return "%s:%d" % (os.path.relpath(path, ROOT), line_no)


def _value(token):
    if token.startswith('"'):
        return token[1:-1]
    if token in ("true", "false"):
        return token == "true"
    if re.fullmatch(r"[-+]?\d+", token):
        return int(token)
    if re.fullmatch(r"[-+]?(\d+\.\d*|\d*\.\d+)f?", token):
        return float(token.rstrip("f"))
    return token.split("::")[-1]


def _values(text, where):
    out, at = [], 0
    text = text.strip()
    while at < len(text):
        m = _TOKEN.match(text, at)
        if not m:
            raise SystemExit("%s: cannot read the value at \"%s\"" % (where, text[at:]))
        out.append(_value(m.group(1)))
        at = m.end()
    return out


def _split_comment(line):
    """The code of a line and its // comment (a "//" inside a string is code)."""
    quoted = False
    for i, c in enumerate(line):
        if c == '"' and (i == 0 or line[i - 1] != "\\"):
            quoted = not quoted
        elif not quoted and line.startswith("//", i):
            return line[:i], line[i + 2:]
    return line, ""


def _lines(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read().split("\n")
    except OSError as e:
        raise SystemExit("%s: %s" % (path, e.strerror))


def rows(path, marker, width):
    """The rows of the table marked `// marker` in the header, in order, each a tuple of `width`
    values."""
    out = []
    for n, line in enumerate(_lines(path), 1):
        code, comment = _split_comment(line)
        if comment.strip().split(" ")[0] != marker:
            continue
        m = re.fullmatch(r"\s*\{(.*)\}\s*,?\s*", code)
        if not m:
            raise SystemExit("%s: a %s row is not {value, ...},: %s" % (_where(path, n), marker, line.strip()))
        values = _values(m.group(1), _where(path, n))
        if len(values) != width:
            raise SystemExit("%s: a %s row has %d values, not %d: %s" % (_where(path, n), marker, len(values),
                                                                        width, line.strip()))
        out.append(tuple(values))
    if not out:
        raise SystemExit("%s: no %s rows" % (os.path.relpath(path, ROOT), marker))
    return out


def value(path, name):
    """The value of the constant `name` (`... name = VALUE;` or `... name{VALUE};`) in the header."""
    pattern = re.compile(r"\b%s\s*(?:=\s*(.*);|\{(.*)\};)\s*$" % re.escape(name))
    for n, line in enumerate(_lines(path), 1):
        m = pattern.search(_split_comment(line)[0])
        if m:
            values = _values(m.group(1) if m.group(1) is not None else m.group(2), _where(path, n))
            return values[0] if len(values) == 1 else tuple(values)
    raise SystemExit("%s: no constant %s" % (os.path.relpath(path, ROOT), name))


def first_start(key):
    """What the first start writes under the saved `key` (the key table's column), as text."""
    pattern = re.compile(r'X\(\w+,\s*"%s",\s*(?:Int|String),\s*"((?:[^"\\]|\\.)*)"' % re.escape(key))
    for line in _lines(KEYS_H):
        m = pattern.search(line)
        if m:
            return m.group(1)
    raise SystemExit("%s: no key \"%s\" in the key table" % (os.path.relpath(KEYS_H, ROOT), key))


def arenas():
    """The arena table: (digit, name) in the table's order."""
    out = rows(ARENAS_H, "arena-row", 2)
    digits = [d for d, _ in out]
    if len(set(digits)) != len(digits) or not all(isinstance(d, int) and d > 0 for d in digits):
        raise SystemExit("%s: the arena digits must be distinct and above 0, found %s"
                         % (os.path.relpath(ARENAS_H, ROOT), digits))
    return out
