#pragma once
// The arenas, one row each: every mode's fight scenes are made per arena ("NSurvival",
// "Nmultiplayer1v1", "Nmultiplayer5", "Nmultiplayer5nw", "NVersus" for the digit N), the hub's
// survival and bot-match starts draw among the rows, and the online page's arrows step through
// them in this order showing the name. tools/genscenes/genscenes.py reads the rows below (its
// palettes, scenery and widths are keyed by the same digits), so keep one row per line in this
// form; a new row and a run of the generator give an arena all its scenes.
#include <array>
#include <cstddef>

#include "engine/core/random.h"

namespace flail::arenas {

struct Arena {
  int digit;         // the arena of tools/genscenes/genscenes.py (1 hall ... 5 cage)
  const char* name;  // shown between the arrows on the online page and in the versus title
};

// clang-format off
inline constexpr auto kArenas = std::to_array<Arena>({
    {1, "大厅"},  // arena-row
    {2, "露台"},  // arena-row
    {3, "沙丘"},  // arena-row
    {4, "冰洞"},  // arena-row
    {5, "铁笼"},  // arena-row
});
// clang-format on

// The versus arena of a profile that chose none (or saved a digit no row has): the cage, the
// narrowest.
inline constexpr int kDefaultArena = 5;

// The row of the saved digit, or of kDefaultArena when no row has it.
inline const Arena& arenaOf(int digit) {
  for (const Arena& a : kArenas)
    if (a.digit == digit) return a;
  for (const Arena& a : kArenas)
    if (a.digit == kDefaultArena) return a;
  return kArenas[0];
}

// The row `step` rows on from the saved digit's, round the table.
inline const Arena& arenaStep(int digit, int step) {
  const int n = int(kArenas.size());
  int i = int(&arenaOf(digit) - kArenas.data());
  i = ((i + step) % n + n) % n;
  return kArenas[size_t(i)];
}

// The digit of a row drawn uniformly (one draw of `random`).
inline int drawArena(Random& random) { return kArenas[size_t(random.range(0, int(kArenas.size())))].digit; }

}  // namespace flail::arenas
