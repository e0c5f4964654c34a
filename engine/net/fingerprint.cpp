/*
 * Condenses how this build does floating-point maths into one 64-bit number. buildFingerprint()
 * hashes the compiler's name, the evaluation method, type sizes and many maths results, once per
 * process; describeFingerprint() prints that number beside most of its ingredients, so a mismatch
 * can be traced.
 */
#include "engine/net/fingerprint.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <cstdio>

namespace flail::net {

namespace {

struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      // Xor first, then multiply: swapping the two, or feeding the bytes in another order, gives
      // another hash.
      h ^= static_cast<const unsigned char*>(p)[i];
      h *= 1099511628211ull;
    }
  }
  // Hashes the raw bytes, so results that differ in their last bit count as different, as do 0.0
  // and -0.0. T must have no padding.
  template <typename T>
  void value(T v) { bytes(&v, sizeof v); }
};

const char* compilerName() {
#if defined(__clang__)
  return "clang " __clang_version__;
#elif defined(__GNUC__)
  return "g++ " __VERSION__;
#else
  return "unknown compiler";
#endif
}

// The maths results, each argument read through a volatile so none is folded at compile time.
uint64_t mathsHash() {
  Fnv f;
  volatile float seedF = 0.37f;
  volatile double seedD = 0.37;
  for (int i = -64; i <= 64; ++i) {
    const float x = seedF * float(i) * 0.731f;
    const double d = seedD * double(i) * 0.731;
    f.value(std::sin(x));
    f.value(std::cos(x));
    f.value(std::atan2(x, 1.3f - x));
    f.value(std::sqrt(std::fabs(x) + 0.5f));
    f.value(std::exp(x * 0.1f));
    f.value(std::pow(std::fabs(x) + 0.25f, 1.7f));
    f.value(std::sin(d));
    f.value(std::cos(d));
    f.value(std::atan2(d, 1.3 - d));
    f.value(std::exp(d * 0.1));
    // At i = 0 d is 0, and the 0.25 keeps the logarithm finite.
    f.value(std::log(std::fabs(d) + 0.25));
    f.value(std::fmod(d * 17.0, 3.3));
  }
  return f.h;
}

}  // namespace

uint64_t buildFingerprint() {
  static const uint64_t fp = [] {
    Fnv f;
    const char* c = compilerName();
    f.bytes(c, std::strlen(c));
    f.value(int(FLT_EVAL_METHOD));
    f.value(int(sizeof(void*)));
    f.value(int(sizeof(long double)));
    f.value(mathsHash());
    return f.h;
  }();
  return fp;
}

std::string describeFingerprint() {
  char hex[32];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(buildFingerprint()));
  char maths[32];
  // Shown separately: equal maths under unequal fingerprints points to the compiler or the type
  // sizes.
  std::snprintf(maths, sizeof maths, "%016llx", static_cast<unsigned long long>(mathsHash()));
  return std::string(hex) + " (" + compilerName() + ", FLT_EVAL_METHOD " + std::to_string(int(FLT_EVAL_METHOD)) +
         ", " + std::to_string(8 * sizeof(void*)) + "-bit, maths " + maths + ")";
}

}  // namespace flail::net
