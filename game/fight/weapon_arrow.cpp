#include "game/fight/weapon_arrow.h"

#include "engine/core/log.h"
#include "engine/physics/physics.h"

namespace flail {

void weaponArrow::reflect(TypeBuilder<weaponArrow>& t) { t.FLAIL_FIELD(weapon); }

void weaponArrow::Update() {
  GameObject* w = weapon.get();
  if (!w) return;
  transform().setPosition(w->transform().position());
  auto* joint = w->getComponent<DistanceJoint2D>();
  if (!joint || !joint->enabled()) return;

  // The lesson lives on the main camera; its step is set through its reflected field, which is
  // how the lesson's own table describes it.
  GameObject* camera = engine().findWithTag("MainCamera");
  Component* lesson = camera ? camera->getComponent("TUTORIAL2") : nullptr;
  const FieldInfo* step = lesson ? lesson->type().field("step") : nullptr;
  if (step) {
    struct NoRefs : RefResolver {
      GameObject* object(const std::string&) override { return nullptr; }
      GameObject* templateRoot(const std::string&) override { return nullptr; }
    } none;
    step->set(*lesson, json(kPickedUpStep), none);
  } else {
    log::warn("weaponArrow: no TUTORIAL2 with a \"step\" on the main camera");
  }
  engine().destroy(&gameObject());
}

}  // namespace flail
