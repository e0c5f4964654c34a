#pragma once
// The hidden codes typed into the hub's second text field. The codes themselves are build
// settings (content/settings.json, keys below); a code whose setting is absent or empty is off.
//
//   "codeRestart"  story level "20" and bot standing 10 (the player restarts the game)
//   "codeWeapon"   once: weapon 17 into the inventory
//   "codeFunds"    once: 70000 gold, 350 gems and 500 of each crafting material
//   "codeFill"     sets 800 of each rune and scrolls, 5000000 gold, 20000 gems, 50000 of each
//                  material (set, not added: typing it again sets the same values)
//   "codeClip"     loads the recording scene
// A code that pays once remembers it under its own text (an int key, 1 = redeemed).
#include <string>

#include "game/profile/keys.h"

namespace flail {

class Settings;

struct HubCodes {
  std::string restart, weapon, funds, fill, clip;
  static HubCodes fromSettings(const Settings* settings);
};

// What the codes pay in, each once.
inline constexpr const char* kCodeRunesAndScroll[] = {keys::kFireRune, keys::kStarRune, keys::kLightningRune,
                                                      keys::kSunRune, keys::kWaterRune, keys::kScrollUpgrade};
inline constexpr const char* kCodeMaterials[] = {keys::kWood, keys::kIron, keys::kRock,
                                                 keys::kPowder, keys::kLava, keys::kDiamond};

}  // namespace flail
