#pragma once
// The one seeded generator of a game. Draw rules:
//   range(a, b) on ints: uniform over a .. b-1 (answers a when b <= a);
//   range(a, b) on floats: uniform over the closed interval [a, b];
//   chance(c): an int draw in [0, 100) is below c.
// The arithmetic is our own (not <random>'s distributions), so a seed gives the same draws on
// every compiler and platform.
#include <cstdint>

#include "engine/core/math.h"

namespace flail {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { setSeed(seed); }
  void setSeed(uint64_t seed);
  uint64_t seed() const { return seed_; }

  int range(int a, int b);
  float range(float a, float b);
  bool chance(int percent) { return range(0, 100) < percent; }
  float value() { return range(0.0f, 1.0f); }
  // A random opaque colour: hue, saturation and value drawn in the given ranges.
  Color colorHSV(float hMin = 0, float hMax = 1, float sMin = 0, float sMax = 1, float vMin = 0, float vMax = 1);

  uint64_t next();  // raw 64 bits

  // The generator's whole state (a replay starts its fight from it).
  struct State {
    uint64_t seed = 1;
    uint64_t s[4] = {};
    bool operator==(const State&) const = default;
  };
  State state() const { return {seed_, {s_[0], s_[1], s_[2], s_[3]}}; }
  void setState(const State& st) {
    seed_ = st.seed;
    for (int i = 0; i < 4; ++i) s_[i] = st.s[i];
  }

 private:
  uint64_t seed_ = 1;
  uint64_t s_[4] = {};
};

Color hsvToRgb(float h, float s, float v);

}  // namespace flail
