#pragma once
// The arenas a versus match can be played in, in the order the hub's arrows step through them:
// the arena's digit (its scene is "NVersus", see scenes::versusScene) and its name on the hub's
// online page. tools/genscenes/genscenes.py reads the rows below and writes one versus scene for
// each, so keep one row per line in this form; a new row and a run of the generator give an arena
// its versus scene.
#include <array>

namespace flail::versus {

struct Arena {
  int digit;         // the arena of tools/genscenes/genscenes.py (1 hall ... 5 cage)
  const char* name;  // shown between the arrows on the online page and in the arena's title
};

// clang-format off
inline constexpr std::array<Arena, 5> kArenas{{
    {1, "大厅"},  // versus-arena
    {2, "露台"},  // versus-arena
    {3, "沙丘"},  // versus-arena
    {4, "冰洞"},  // versus-arena
    {5, "铁笼"},  // versus-arena
}};
// clang-format on

// The arena of a profile that chose none (or saved a digit no row has): the cage, the narrowest.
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

}  // namespace flail::versus
