/*
 * Moves an object onto its pivot whenever their x and y positions drift apart by more than kHeld.
 */
#include "game/fight/body_point_fix.h"

namespace flail {

void bodyPointFix::Update() {
  GameObject* p = pivot.get();
  if (!p) return;
  Vec2 to = p->transform().position().xy();
  if ((transform().position().xy() - to).length() <= kHeld) return;
  transform().setPosition(to);
}

void bodyPointFix::reflect(TypeBuilder<bodyPointFix>& t) { t.FLAIL_FIELD(pivot); }

}  // namespace flail
