/*
 * Keeps a trigger area on an optional object and, at the first contact with a collider tagged
 * "Hero", swaps the area for the next object in the chain.
 */
#include "game/opponents/trigger_action.h"

#include "engine/physics/physics.h"

namespace flail {

void triggerAction::Start() {
  if (falseActive) gameObject().setActive(false);
}

void triggerAction::Update() {
  if (GameObject* p = positionObject.get()) transform().setPosition(p->transform().position());
}

void triggerAction::OnTriggerEnter2D(Collider2D* other) {
  if (fired_ || !other || other->gameObject().tag() != "Hero") return;
  fired_ = true;
  engine().destroy(&gameObject());
  // Takes the area out of play at once, while its deferred removal is pending.
  gameObject().setActive(false);
  if (GameObject* next = nextObject.get()) next->setActive(true);
}

void triggerAction::reflect(TypeBuilder<triggerAction>& t) {
  t.FLAIL_FIELD(nextObject)
      .FLAIL_FIELD(falseActive)
      .FLAIL_FIELD(positionObject);
}

}  // namespace flail
