#include "game/fight/body_point_fix.h"

namespace flail {

void bodyPointFix::Update() {
  if (GameObject* p = pivot.get()) transform().setPosition(Vec2(p->transform().position().x, p->transform().position().y));
}

void bodyPointFix::reflect(TypeBuilder<bodyPointFix>& t) { t.field("pivot", &bodyPointFix::pivot); }

}  // namespace flail
