#!/usr/bin/env python3
"""The generators read the facts they share with the C++ from its headers: a row or a constant
is read in the header's own spelling, and one that is not in the form stops the generator with
the header's file and line and what is wrong."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from common import facts  # noqa: E402


class Facts(unittest.TestCase):
    def header(self, text):
        f = tempfile.NamedTemporaryFile("w", suffix=".h", delete=False, encoding="utf-8")
        f.write(text)
        f.close()
        self.addCleanup(os.unlink, f.name)
        return f.name

    def test_rows_and_constants_read_as_the_header_spells_them(self):
        h = self.header('\n'.join([
            'inline constexpr auto kRows = std::to_array<Row>({',
            '    {1, "大厅, 中", -2.5f, true, Kind::Gold},  // test-row',
            '    {2, "x", .5, false, Plain},  // test-row (a note after the marker)',
            '    {9, "not a row of this table", 0, true, A},  // other-row',
            '});',
            'inline constexpr int kCount = 24;  // a comment = 3;',
            'static constexpr Vec3 kAt{2.71f, -2, 0};',
            'inline constexpr const char* kName = "a;b // c";  // the name',
        ]))
        self.assertEqual(facts.rows(h, "test-row", 5), [(1, "大厅, 中", -2.5, True, "Gold"), (2, "x", 0.5, False, "Plain")])
        self.assertEqual(facts.value(h, "kCount"), 24)
        self.assertEqual(facts.value(h, "kAt"), (2.71, -2, 0))
        self.assertEqual(facts.value(h, "kName"), "a;b // c")
        # ints stay ints, so a generated file writes them as before
        self.assertIsInstance(facts.rows(h, "test-row", 5)[0][0], int)

    def test_a_row_or_constant_out_of_form_names_the_header_and_line(self):
        cases = [
            ("a row without braces", '  1, "a",  // test-row', ("test-row", 2), ":1: a test-row row is not {value, ...},"),
            ("a row of the wrong width", '  {1, "a", 3},  // test-row', ("test-row", 2), ":1: a test-row row has 3 values, not 2"),
            ("a value that is not one", '  {1, 2 + 3},  // test-row', ("test-row", 2), ":1: cannot read the value at"),
            ("no rows at all", 'int x = 1;', ("test-row", 2), ": no test-row rows"),
            ("a constant that is not there", 'int x = 1;', ("kCount",), ": no constant kCount"),
        ]
        for what, text, args, message in cases:
            with self.subTest(what):
                h = self.header(text + "\n")
                with self.assertRaises(SystemExit) as stop:
                    facts.rows(h, *args) if len(args) == 2 else facts.value(h, *args)
                self.assertIn(os.path.basename(h) + message if message.startswith(":") else message,
                              str(stop.exception))

    def test_the_game_headers_read(self):
        self.assertEqual([d for d, _ in facts.arenas()][:5], [1, 2, 3, 4, 5])
        self.assertGreaterEqual(facts.value(facts.MODE_KEYS_H, "kStoryLevels"), 24)
        self.assertEqual(facts.first_start("gold"), "2000")
        self.assertEqual(facts.first_start("Name"), "玩家 3111..9877")
        with self.assertRaises(SystemExit):
            facts.first_start("noSuchKey")


if __name__ == "__main__":
    unittest.main()
