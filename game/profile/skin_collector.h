#pragma once
// SkinCollector: the skin catalogue, one instance on the scene object "_SkinCollector". Every list
// is indexed by skin index and all have the same length (the number of skins is the length of
// `head`). The same hand picture serves both hands, the same leg picture both legs.
//
// Ownership is the profile's "s<i>" (1 = owned; the first start grants "s0"); the worn skin is
// "curSkin". Readers: the fighter (its pictures and health bonus), the skin page, the bot set-up.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class SkinCollector : public Component {
 public:
  static constexpr const char* kObjectName = "_SkinCollector";

  std::vector<int> skinPrice;               // gold
  std::vector<SpriteRef> head, body, hand, leg;
  std::vector<std::string> skinName;        // shown name
  std::vector<int> hpBonus;                 // health bonus, shown as "+" and the number

  // The number of skins (the length of `head`).
  int count() const { return int(head.size()); }
  // True when skin i is in every list.
  bool has(int i) const;
  // "+20" for a bonus of 20; "" for a skin that does not exist.
  std::string bonusText(int i) const;

  // The catalogue of the scene ("_SkinCollector"), or nullptr.
  static SkinCollector* find(Engine& engine);

  // Reports lists of different lengths once the catalogue is loaded.
  void Awake() override;

  static void reflect(TypeBuilder<SkinCollector>& t);
};

}  // namespace flail
