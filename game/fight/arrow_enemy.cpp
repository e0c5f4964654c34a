#include "game/fight/arrow_enemy.h"

#include <cmath>

namespace flail {

void arrowEnemy::reflect(TypeBuilder<arrowEnemy>& t) {
  t.FLAIL_FIELD(parentBot).FLAIL_FIELD(Hero);
  t.needsObject("HERO");
}

void arrowEnemy::Start() {
  GameObject* hero = engine().find("HERO");
  Hero = hero ? hero->child("_BodyMain") : nullptr;
  parentBot = gameObject().parent();
  gameObject().setParent(nullptr, true);
}

void arrowEnemy::Update() {
  GameObject* hero = Hero.get();
  if (!hero) return;
  transform().setPosition(hero->transform().position());
  GameObject* bot = parentBot.get();
  if (!bot) {
    engine().destroy(&gameObject());
    return;
  }
  Vec2 d = bot->transform().position().xy() - transform().position().xy();
  // An opponent still waiting in a story queue is hidden: nothing points at it until it enters.
  if (bot->activeInHierarchy() && d.length() > kShowBeyond) {
    transform().setRotation(std::atan2(d.y, d.x) * kRadToDeg);
  } else {
    transform().setPosition(Vec3(50, 50, 50));
  }
}

}  // namespace flail
