#pragma once
// The weapons' rarity tiers by catalogue number: a weapon is of the last row whose `first` its
// number reaches (below the first row: plain, untinted), and its picture is tinted with the row's
// colour in the inventory. tools/genarmoury/genarmoury.py reads the rows (the armoury test scene
// tints its cells the same way and its table names the tiers), so keep one row per line in this
// form, in rising order.
#include <array>

namespace flail::inventory {

struct WeaponTier {
  int first;         // the tier's first catalogue number
  const char* name;  // as the armoury's table prints it
  float r, g, b, a;  // the tint
};

// clang-format off
inline constexpr auto kWeaponTiers = std::to_array<WeaponTier>({
    {15, "blue", 0, 0.5f, 1, 0.3f},  // weapon-tier
    {21, "purple", 1, 0, 1, 0.3f},  // weapon-tier
    {25, "red", 1, 0, 0, 0.3f},  // weapon-tier
});
// clang-format on

// The tier of that weapon number, or nullptr for a plain one.
constexpr const WeaponTier* weaponTier(int weaponNumber) {
  const WeaponTier* tier = nullptr;
  for (const WeaponTier& t : kWeaponTiers)
    if (weaponNumber >= t.first) tier = &t;
  return tier;
}

}  // namespace flail::inventory
