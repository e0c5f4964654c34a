#pragma once
// Whether a fight keeps its bodies inside its arena: the rectangle that the edge colliders under
// the scene's "Arena" object enclose (floor, walls, ceiling), and the moving bodies of fighters
// and weapons found outside it.
#include <limits>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace flail {

struct ArenaBox {
  Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vec2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  void add(Vec2 p);
  bool empty() const { return !(lo.x < hi.x && lo.y < hi.y); }
  bool holds(Vec2 p, float margin) const;
};

// The rectangle of the edge colliders under `arena` and its children, in world space.
ArenaBox arenaBox(GameObject* arena);

struct OutsideBody {
  std::string path;  // "weaponSword", "Bot1/_BodyMain"
  Vec2 position;
};

// How far past a wall a body's centre may be before it counts as outside: a body lying on the
// floor has its centre inside; 0.5 units out is through the wall.
constexpr float kArenaMargin = 0.5f;

// The active, simulated dynamic bodies of fighters and weapons whose centre lies outside `box`
// by more than kArenaMargin.
std::vector<OutsideBody> bodiesOutside(Engine& engine, const ArenaBox& box);

}  // namespace flail
