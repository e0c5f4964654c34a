#include "game/fight/bot_move_pivot.h"

#include <cmath>

#include "engine/core/log.h"

namespace flail {

void BotMovePivot::SetParent(GameObject* pr) {
  parents = pr;
  if (!pr) return;
  // The bot brain on that body takes the steering point.
  if (!engine().sendMessage(pr, "SetPivotMove", pivot.get()))
    log::warnf("BotMovePivot \"{}\": \"{}\" carries no BOT to take the steering point", gameObject().path(), pr->path());
}

void BotMovePivot::Start() {
  timer = 0.5f;
  speedRot = 300;
  // The first swing goes up and over toward the target, whichever side the target is on: two
  // mirrored fighters swing as each other's mirror image. (Two fighters that never stand far
  // enough apart to close in never switch direction, so a fixed first direction would hand one
  // starting place the upper swing all fight.)
  GameObject* t = target.get();
  GameObject* p = parents.get();
  if (t && p) side = t->transform().position().x < p->transform().position().x ? 1 : 0;
}

void BotMovePivot::Update() {
  float dt = engine().time().deltaTime;
  if (GameObject* p = parents.get()) {
    Vec3 pos = p->transform().position();
    transform().setPosition(Vec2(pos.x, pos.y));
  } else {
    engine().destroy(&gameObject());  // the rest of this frame still runs
  }
  if (timer == kSwitchTimer) {
    side = 1 - side;
    speedRot = float(engine().random().range(kSlowestSwing, kFastestSwing + 1));
  }
  timer -= dt;
  GameObject* t = target.get();
  if (!t) return;
  if (timer > 0) {
    Vec3 d = t->transform().position() - transform().position();
    if (d.x != 0 || d.y != 0) transform().setRotation(std::atan2(d.y, d.x) * kRadToDeg);
  }
  if (timer < 0) transform().setRotation(transform().rotation() + (side == 0 ? speedRot : -speedRot) * dt);
  if (timer < -swingLength(speedRot)) {
    // Each swing ends with a new one drawn, its direction and speed, as a switch draws them: two
    // fighters too close to each other for the brain ever to close in (a cage) would otherwise
    // swing alike all fight, and the places they started at would decide it.
    timer = 0.2f;
    side = engine().random().range(0, 2);
    speedRot = float(engine().random().range(kSlowestSwing, kFastestSwing + 1));
  }
}

void BotMovePivot::reflect(TypeBuilder<BotMovePivot>& t) {
  t.FLAIL_FIELD(target)
      .FLAIL_FIELD(parents)
      .FLAIL_FIELD(pivot)
      .FLAIL_FIELD(speedRot)
      .FLAIL_FIELD(side)
      .FLAIL_FIELD(timer)
      .FLAIL_MESSAGE(SetParent)
      .FLAIL_MESSAGE(SetMove);
}

}  // namespace flail
