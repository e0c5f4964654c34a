/*
 * Runs a queue of opponents in which one index, numEnemy, moves forward. Awake hides the later
 * fighters and finds the player, Update watches for the current entry's reference to go empty, and
 * ChechSpawns then advances the index and places the next fighter's root.
 */
#include "game/opponents/story_spawn_enemy.h"

#include "engine/core/log.h"

namespace flail {

void StorySpawnEnemy::Awake() {
  GameObject* first = Enemys.empty() ? nullptr : Enemys[0].get();
  for (size_t i = 0; i < Enemys.size(); ++i) {
    GameObject* body = Enemys[i].get();
    if (!body) {
      log::errorf("StorySpawnEnemy \"{}\": Enemys[{}] is not set", gameObject().path(), i);
      continue;
    }
    // Compares objects, not indices, so a later entry that repeats the first opponent does not
    // hide it.
    if (body == first) continue;
    if (GameObject* root = body->parent())
      root->setActive(false);
    else
      log::errorf("StorySpawnEnemy \"{}\": Enemys[{}] \"{}\" has no fighter root to hide", gameObject().path(), i,
                  body->path());
  }
  hero = Ref<GameObject>();
  if (GameObject* h = engine().find("HERO")) {
    for (GameObject* c : h->children())
      if (c->name() == "_BodyMain") hero = c;  // the last one of that name
  }
  if (!hero) log::errorf("StorySpawnEnemy \"{}\": no \"HERO/_BodyMain\" in scene \"{}\"", gameObject().path(),
                         engine().sceneName());
}

void StorySpawnEnemy::Update() {
  // The size becomes an int before the subtraction, so an empty queue gives -1 and no entry is
  // read. With 3 entries the checks end once numEnemy is 2, as the last one has no successor.
  if (numEnemy < int(Enemys.size()) - 1 && !Enemys[size_t(numEnemy)]) ChechSpawns();
}

void StorySpawnEnemy::ChechSpawns() {
  GameObject* s1 = spawn1.get();
  GameObject* s2 = spawn2.get();
  GameObject* h = hero.get();
  GameObject* root = h ? h->parent() : nullptr;
  // Returning before numEnemy changes leaves the same opponent due, so Update tries again next
  // frame.
  if (!s1 || !s2 || !root) {
    log::errorf("StorySpawnEnemy \"{}\": {} is missing: the next opponent cannot enter", gameObject().path(),
                !s1 ? "spawn1" : !s2 ? "spawn2" : "the player's fighter");
    return;
  }
  const Vec2 p = root->transform().position().xy();
  const float d1 = Vec2::distance(p, s1->transform().position().xy());
  const float d2 = Vec2::distance(p, s2->transform().position().xy());
  // With the player 10 from spawn1 and 4 from spawn2, 4 < 10 picks spawn1.
  GameObject* spawn = d2 < d1 ? s1 : s2;

  // Advances before the entry is checked. If that entry is unset, the next Update sees it as gone
  // and goes on to the one after it.
  numEnemy += 1;
  GameObject* body = Enemys[size_t(numEnemy)].get();
  GameObject* next = body ? body->parent() : nullptr;
  if (!next) {
    log::errorf("StorySpawnEnemy \"{}\": Enemys[{}] has no fighter to bring in", gameObject().path(), numEnemy);
    return;
  }
  next->setActive(true);
  Vec3 to = spawn->transform().position();
  to.z = next->transform().position().z;  // z orders drawing only
  next->transform().setPosition(to);
}

void StorySpawnEnemy::reflect(TypeBuilder<StorySpawnEnemy>& t) {
  t.FLAIL_FIELD(Enemys)
      .FLAIL_FIELD(spawn1)
      .FLAIL_FIELD(spawn2)
      .FLAIL_FIELD(hero)
      .FLAIL_FIELD(numEnemy)
      .FLAIL_MESSAGE(ChechSpawns)
      .needsObject("HERO");
}

}  // namespace flail
