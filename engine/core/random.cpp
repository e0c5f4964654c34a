/*
 * Turns a 64-bit seed into a repeatable stream of draws and shapes them into ints, floats and
 * colours. setSeed fills the four state words and next() advances them; both ranges and colorHSV
 * take their bits from next(), so a result depends on which draws came before it.
 */
#include "engine/core/random.h"

#include <cmath>

namespace flail {

static uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void Random::setSeed(uint64_t seed) {
  seed_ = seed;
  uint64_t x = seed;
  // Four different splitmix outputs cannot all be zero, a state next() could not leave, so seed 0
  // works too.
  for (auto& s : s_) s = splitmix(x);
}

static inline uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// xoshiro256**
uint64_t Random::next() {
  const uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

int Random::range(int a, int b) {
  // An empty range returns before any draw and leaves the state as it was.
  if (b <= a) return a;
  // Widened before subtracting: INT_MIN to INT_MAX would overflow an int.
  uint64_t span = uint64_t(int64_t(b) - int64_t(a));
  // Lemire's multiply-shift with rejection: exactly uniform.
  uint64_t threshold = (0 - span) % span;
  for (;;) {
    uint64_t r = next() >> 32;
    uint64_t m = r * span;
    if ((m & 0xFFFFFFFFull) >= threshold || span > 0xFFFFFFFFull) return int(int64_t(a) + int64_t(m >> 32));
  }
}

float Random::range(float a, float b) {
  // 24 bits over [0, 2^24 - 1] so both ends can come up.
  double u = double(next() >> 40) / double((1u << 24) - 1);
  return float(a + (double(b) - a) * u);
}

Color hsvToRgb(float h, float s, float v) {
  // Hue wraps, so -0.25 becomes 0.75.
  h = h - std::floor(h);
  float c = v * s;
  float hp = h * 6.0f;
  float x = c * (1 - std::fabs(std::fmod(hp, 2.0f) - 1));
  float r = 0, g = 0, b = 0;
  if (hp < 1) { r = c; g = x; }
  else if (hp < 2) { r = x; g = c; }
  else if (hp < 3) { g = c; b = x; }
  else if (hp < 4) { g = x; b = c; }
  else if (hp < 5) { r = x; b = c; }
  else { r = c; b = x; }
  float m = v - c;
  return {r + m, g + m, b + m, 1};
}

Color Random::colorHSV(float hMin, float hMax, float sMin, float sMax, float vMin, float vMax) {
  // Separate initialisers fix the draw order as h, s, v; as call arguments their order would be
  // unspecified.
  float h = range(hMin, hMax), s = range(sMin, sMax), v = range(vMin, vMax);
  return hsvToRgb(h, s, v);
}

}  // namespace flail
