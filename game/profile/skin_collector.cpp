/*
 * Answers bounds-checked questions about the parallel skin lists and reports, at load, each list
 * whose length differs from that of head. The number of skins comes from head alone, so has() is
 * the test that one index is good for the other lists too.
 */
#include "game/profile/skin_collector.h"

#include "engine/core/log.h"

namespace flail {

bool SkinCollector::has(int i) const {
  if (i < 0) return false;
  size_t n = size_t(i);
  // Awake only logs a mismatch, so the lists can still differ here: with 5 heads and 4 prices
  // count() is 5, but has(4) is false.
  return n < skinPrice.size() && n < head.size() && n < body.size() && n < hand.size() && n < leg.size() &&
         n < skinName.size() && n < hpBonus.size();
}

std::string SkinCollector::bonusText(int i) const {
  if (i < 0 || size_t(i) >= hpBonus.size()) return "";
  return "+" + std::to_string(hpBonus[size_t(i)]);
}

SkinCollector* SkinCollector::find(Engine& engine) {
  GameObject* o = engine.find(kObjectName);
  return o ? o->getComponent<SkinCollector>() : nullptr;
}

void SkinCollector::Awake() {
  const std::pair<const char*, size_t> lists[] = {{"skinPrice", skinPrice.size()}, {"body", body.size()},
                                                  {"hand", hand.size()},           {"leg", leg.size()},
                                                  {"skinName", skinName.size()},   {"hpBonus", hpBonus.size()}};
  for (auto& [name, n] : lists)
    if (n != head.size())
      log::errorf("SkinCollector \"{}\": {} has {} entries but head has {}; every skin list must be equally long",
                  gameObject().path(), name, n, head.size());
}

void SkinCollector::reflect(TypeBuilder<SkinCollector>& t) {
  t.FLAIL_FIELD(skinPrice);
  t.FLAIL_FIELD(head).FLAIL_FIELD(body);
  t.FLAIL_FIELD(hand).FLAIL_FIELD(leg);
  t.FLAIL_FIELD(skinName);
  t.FLAIL_FIELD(hpBonus);
}

}  // namespace flail
