#include "game/fight/fire_damage.h"

#include "game/fight/stats.h"

namespace flail {

void fireDamage::reflect(TypeBuilder<fireDamage>& t) {
  t.FLAIL_FIELD(timer).FLAIL_FIELD(dmg);
}

void fireDamage::Update() {
  float dt = engine().time().deltaTime;
  // The removal 10 seconds after the start, on scaled time like any timed removal.
  age_ += dt;
  if (age_ >= kLifetime) {
    engine().destroy(this);
    return;
  }
  timer += dt;
  if (timer > kTickInterval) {
    timer = 0;
    if (auto* stats = getComponent<Stats>()) stats->DoDamage(dmg, 0);
    dmg *= 0.5f;
  }
}

}  // namespace flail
