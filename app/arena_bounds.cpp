/*
 * Finds the extent of an arena from its edge colliders, then lists the fighter and weapon bodies
 * whose centre has left it; the box has to be built first, since bodiesOutside only reads it.
 */
#include "app/arena_bounds.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "game/fight/stats.h"
#include "game/fight/weapon_main.h"

namespace flail {

// The box starts inverted (lo at the largest float, hi at the lowest), so the first point added
// sets both corners.
void ArenaBox::add(Vec2 p) {
  lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
  hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
}

bool ArenaBox::holds(Vec2 p, float margin) const {
  return p.x >= lo.x - margin && p.x <= hi.x + margin && p.y >= lo.y - margin && p.y <= hi.y + margin;
}

ArenaBox arenaBox(GameObject* arena) {
  ArenaBox b;
  if (!arena) return b;
  std::vector<GameObject*> todo{arena};
  while (!todo.empty()) {
    GameObject* o = todo.back();
    todo.pop_back();
    for (auto* edge : o->getComponents<EdgeCollider2D>())
      for (Vec2 p : edge->points) b.add(o->transform().transformPoint(p));
    for (GameObject* c : o->children()) todo.push_back(c);
  }
  return b;
}

std::vector<OutsideBody> bodiesOutside(Engine& engine, const ArenaBox& box) {
  std::vector<OutsideBody> out;
  for (Rigidbody2D* rb : engine.componentsOf<Rigidbody2D>()) {
    GameObject* o = &rb->gameObject();
    if (o->removing() || !o->activeInHierarchy() || !rb->simulated || rb->bodyType != RigidbodyType2D::Dynamic)
      continue;
    // Other dynamic bodies are skipped: one counts only with a Stats or WeaponMain on itself or
    // above it.
    if (!o->getComponentInParent<Stats>() && !o->getComponentInParent<WeaponMain>()) continue;
    Vec2 p{o->transform().position().x, o->transform().position().y};
    if (!box.holds(p, kArenaMargin)) out.push_back({o->path(), p});
  }
  return out;
}

}  // namespace flail
