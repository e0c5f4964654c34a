#pragma once
// What a build computes a fight with, folded into 64 bits: two builds with the same fingerprint
// play the same inputs into the same fight. It covers the compiler and its version, the float
// settings, and the results (to the bit) of the maths functions the physics and the fighters
// use, over a spread of arguments: two builds whose maths libraries round one of them
// differently get different fingerprints, so an online room refuses to pair them.
#include <cstdint>
#include <string>

namespace flail::net {

uint64_t buildFingerprint();
// The fingerprint in hex and what went into it, for a report.
std::string describeFingerprint();

}  // namespace flail::net
