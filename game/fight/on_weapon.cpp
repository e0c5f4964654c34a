/*
 * Start sorts the weapon into free or held by the state of its joint, and a held one loses this
 * component. For a free one, a touch looks through the toucher's siblings for a main body with an
 * empty hand and passes it to grabWeapon, which does the attaching and needs no collision itself.
 */
#include "game/fight/on_weapon.h"

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "game/fight/controll.h"
#include "game/fight/weapon_main.h"

namespace flail {

void OnWeapon::Start() {
  auto* joint = getComponent<DistanceJoint2D>();
  if (!joint || !joint->enabled()) {
    gameObject().setTag("WeaponFree");
  } else {
    gameObject().setTag("Weapon");
    engine().destroy(this);
  }
}

void OnWeapon::OnCollisionEnter2D(const Collision2D& c) {
  if (taken_ || !c.gameObject || c.tag() != "Hero") return;
  auto* weapon = getComponent<WeaponMain>();
  if (weapon && weapon->lastPlayer) return;
  GameObject* root = c.gameObject->parent();
  if (!root) return;
  GameObject* body = nullptr;
  for (GameObject* child : root->children()) {
    if (child->name() != "_BodyMain" || child->removing()) continue;
    auto* ctrl = child->getComponent<Controll>();
    if (ctrl && !ctrl->weapon) {
      body = child;
      break;
    }
  }
  if (!body) return;
  // Set before the grab, because a destroyed component can last until the end of the frame and
  // another contact could still arrive.
  taken_ = true;
  grabWeapon(engine(), body, &gameObject());
}

bool grabWeapon(Engine& engine, GameObject* body, GameObject* weapon) {
  weapon->transform().setPosition(body->transform().position());
  engine.sendMessage(body, "SetWeapon", MessageArg(weapon));
  auto* joint = weapon->getComponent<DistanceJoint2D>();
  if (joint) {
    auto* bodyRb = body->getComponent<Rigidbody2D>();
    // The partner is stored first, so a disabled joint is enabled with its body already known; an
    // enabled one gets it through setConnectedBody.
    joint->connectedBody = bodyRb;
    if (joint->enabled()) joint->setConnectedBody(bodyRb);
    else joint->setEnabled(true);
  } else {
    log::error("weapon \"" + weapon->path() + "\" has no DistanceJoint2D: it cannot be held");
  }
  if (auto* wm = weapon->getComponent<WeaponMain>()) wm->SetPlayer(body);
  if (auto* pickup = weapon->getComponent<OnWeapon>()) engine.destroy(pickup);
  return joint != nullptr;
}

}  // namespace flail
