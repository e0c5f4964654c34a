#pragma once
// The prize wheel's sectors: what each prize pays and the whole-degree range of the disc's z
// rotation at which the wheel stops for it. The hub generator (tools/genhub/pages/wheel.py) reads
// the rows below to paint the sectors, so keep one row per line in this form.
#include <array>

namespace flail::wheel {

// What a paid spin costs, in gems (the hub's "b_spin", whose face tools/genhub/pages/wheel.py
// writes it on).
inline constexpr int kSpinPrice = 12;

// What a prize pays.
enum class PrizeKind { Resource, Gold };

struct Prize {
  int r;             // the draw's result
  int fromDeg;       // the disc's stop angle, inclusive
  int toDeg;         // inclusive
  const char* key;   // the saved resource (Resource) or "gold"
  int amount;
  PrizeKind kind;
};

// clang-format off
inline constexpr std::array<Prize, 8> kPrizes{{
    {0,   5,  39, "scrollUpgrade",  1, PrizeKind::Resource},  // wheel-row
    {1,  50,  84, "wood",          50, PrizeKind::Resource},  // wheel-row
    {2,  95, 129, "iron",          50, PrizeKind::Resource},  // wheel-row
    {3, 138, 174, "lava",          50, PrizeKind::Resource},  // wheel-row
    {4, 185, 219, "rock",          50, PrizeKind::Resource},  // wheel-row
    {5, 225, 264, "diamond",       50, PrizeKind::Resource},  // wheel-row (the material, not gems)
    {6, 275, 309, "powder",        50, PrizeKind::Resource},  // wheel-row
    {7, 320, 354, "gold",        4000, PrizeKind::Gold},      // wheel-row (through the hub)
}};
// clang-format on

// The prize whose range holds the angle (degrees, taken modulo 360), or nullptr between sectors.
inline const Prize* prizeAt(float deg) {
  float a = deg - 360.0f * float(int(deg / 360.0f));
  if (a < 0) a += 360.0f;
  for (const Prize& p : kPrizes)
    if (a >= float(p.fromDeg) && a <= float(p.toDeg)) return &p;
  return nullptr;
}

}  // namespace flail::wheel
