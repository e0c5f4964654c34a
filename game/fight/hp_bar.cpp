/*
 * Lifts the bar widget out of the fighter at start and then copies the body part's position each
 * frame, but not its rotation.
 */
#include "game/fight/hp_bar.h"

#include "engine/core/log.h"
#include "engine/render/components.h"

namespace flail {

void hpBar::reflect(TypeBuilder<hpBar>& t) {
  t.FLAIL_FIELD(hpbar).FLAIL_FIELD(parnt);
}

void hpBar::Start() {
  GameObject* bar = hpbar.get();
  if (!bar) {
    log::error("hpBar on \"" + gameObject().path() + "\": field \"hpbar\" names no object");
    return;
  }
  bar->transform().setLocalScale({1, 1, 1});
  // Read before the detach below, after which parent() would no longer give the body part.
  GameObject* part = gameObject().parent();
  parnt = part;
  gameObject().setParent(nullptr, true);
  transform().setRotation(0);
  if (!part) return;  // a widget placed at the top level has no fighter to report to
  // Stats sits on the part's parent, and its SetHpBar also takes the current health as the
  // maximum.
  if (GameObject* root = part->parent()) engine().sendMessage(root, "SetHpBar", MessageArg(bar));
  if (part->getComponent("BOT")) {
    for (GameObject* child : bar->children()) {
      if (child->name() != "levelbar_shkala") continue;
      if (auto* sprite = child->getComponent<SpriteRenderer>()) sprite->color = Color(1, 0, 0, 1);
    }
  }
}

void hpBar::Update() {
  if (GameObject* part = parnt.get()) transform().setPosition(part->transform().position());
}

}  // namespace flail
