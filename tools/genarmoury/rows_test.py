#!/usr/bin/env python3
"""A weapon row that cannot be made stops the armoury generator with its line, its key and what
is wrong, never a traceback from deep in the writing."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import genarmoury as g  # noqa: E402

DRAW = lambda: g.make_dagger({"blade": g.STEEL})  # noqa: E731


def row(**change):
    """A good row's arguments with `change` applied (a value of None leaves the argument out)."""
    args = dict(key="weaponTest", name="测试", en="Test", make=DRAW, price=10, mass=0.5, drag=0.2, dmg=15,
                joint=g.GRIP(-0.4))
    args.update(change)
    return {k: v for k, v in args.items() if v is not None}


class WeaponRows(unittest.TestCase):
    def test_a_good_row_is_made_and_a_catalogue_row_knows_its_line(self):
        w = g.W(**row())
        self.assertEqual((w["key"], w["damage"], w["joint"]), ("weaponTest", 15, ([-0.4, 0], 0.9, False)))
        with open(g.__file__, encoding="utf-8") as f:
            lines = f.read().split("\n")
        for w in (g.WEAPONS[0], g.WEAPONS[-1]):
            self.assertTrue(lines[w["line"] - 1].lstrip().startswith('W("%s"' % w["key"]), w["line"])

    def test_a_bad_row_names_its_key_and_what_is_wrong(self):
        cases = [
            ("no joint", row(joint=None), "no joint="),
            ("a joint that is not GRIP or CHAIN", row(joint=0.9), "joint is 0.9"),
            ("a missing damage", row(dmg=None), "missing 1 required positional argument: 'dmg'"),
            ("an argument the row does not have", row(speed=3), "unexpected keyword argument 'speed'"),
            ("a price of 0", row(price=0), "price is 0; it must be a whole number of gems above 0"),
            ("a price in text", row(price="10"), "price is '10'"),
            ("a crit chance above 100", row(crit=150), "crit is 150; it must be a percent"),
            ("a negative fire damage", row(fire=-1), "fire is -1"),
            ("a weightless body", row(mass=0), "mass is 0"),
            ("a key that is not a weapon's", row(key="swordTest"), "the key must be \"weapon\""),
            ("no name", row(name=""), "name must be a text"),
            ("no drawing", row(make="dagger"), "make must be a function"),
        ]
        for what, args, message in cases:
            with self.subTest(what):
                with self.assertRaises(g.RowError) as caught:
                    g.W(**args)
                text = str(caught.exception)
                self.assertIn("tools/genarmoury/genarmoury.py:", text)
                self.assertIn("weapon row %r" % args.get("key", "?"), text)
                self.assertIn(message, text)

    def test_a_key_given_twice_names_both_rows(self):
        first = g.W(**row())
        again = g.W(**row(price=20))
        for rows in ([first, again], [g.W(**row(key="weaponSword"))]):
            with self.subTest(rows[-1]["key"]):
                saved = g.WEAPONS
                g.WEAPONS = saved + rows
                try:
                    with self.assertRaises(g.RowError) as caught:
                        g.outputs("/nonexistent")
                finally:
                    g.WEAPONS = saved
                self.assertIn("weapon row %r: the key is taken by" % rows[-1]["key"], str(caught.exception))



class ArmouryScene(unittest.TestCase):
    def test_the_skins_start_under_the_last_row_of_weapons(self):
        weapons = [("weapon%d" % i, "wpn", "W%d" % i) for i in range(37)]  # a fifth row of one
        skins = [("s%d" % i, "S%d" % i) for i in range(3)]
        objs = g.armoury_scene(weapons, skins)["objects"]
        lowest_weapon = min(o["position"][1] for o in objs if o["name"].startswith("w"))
        highest_skin = max(o["position"][1] for o in objs if o["name"].startswith("s"))
        # a cell is 2 high with its label 0.65 under its centre; a skin's head 0.95 over its centre
        self.assertGreater(lowest_weapon - 0.65 - 0.3, highest_skin + 0.95 + 0.3)


if __name__ == "__main__":
    unittest.main()
