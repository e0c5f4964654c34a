/*
 * Polls the weapon on every Update instead of waiting for an event, so a pick-up is noticed on the
 * first frame that finds the joint enabled.
 */
#include "game/fight/weapon_arrow.h"

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "game/scene/scene_util.h"

namespace flail {

void weaponArrow::reflect(TypeBuilder<weaponArrow>& t) { t.FLAIL_FIELD(weapon); }

void weaponArrow::Update() {
  GameObject* w = weapon.get();
  if (!w) return;
  transform().setPosition(w->transform().position());
  auto* joint = w->getComponent<DistanceJoint2D>();
  if (!joint || !joint->enabled()) return;

  // The lesson lives on the main camera.
  if (!engine().sendMessage(mainCameraObject(engine()), "WeaponPicked"))
    log::warn("weaponArrow: no lesson on the main camera takes \"WeaponPicked\"");
  // Runs even when nobody took the message, so the warning is not repeated every frame.
  engine().destroy(&gameObject());
}

}  // namespace flail
