// The floor, walls and ceiling of every fight arena hold what is pushed into them: a weapon whose
// centre got pushed just past a line (squeezed under a falling fighter's weapon, pulled by its
// holder's joint) comes back into the arena instead of being pushed out behind the line and
// flying off into the void.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/arena_bounds.h"
#include "engine/physics/physics.h"
#include "game/match/arenas.h"
#include "game/match/mode_keys.h"
#include "support/fixture.h"

namespace flail {
namespace {

// The training room, the story's test arena and the duel scene of each row of the arena table.
std::vector<std::string> arenaScenes() {
  std::vector<std::string> out = {"TrainingRoom", "StoryQueueTest"};
  for (const arenas::Arena& a : arenas::kArenas)
    out.push_back(scenes::multiplayerScene(a.digit, modekeys::kMultiplayer1v1));
  return out;
}

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

TEST(ArenaWalls, AWeaponPushedPastAnyLineComesBackIn) {
  for (const std::string& scene : arenaScenes()) {
    SCOPED_TRACE(scene);
    test::GameFixture f;
    f.load(scene);
    f.frames(1);
    GameObject* arena = f.at("Arena");
    ArenaBox box = arenaBox(arena);
    ASSERT_FALSE(box.empty());
    Vec2 centre = (box.lo + box.hi) * 0.5f;
    struct Probe {
      std::string where;
      Ref<GameObject> weapon;
      Vec2 a, b;  // the segment, in world space
    };
    std::vector<Probe> probes;
    for (const char* line : {"Floor", "WallLeft", "WallRight", "Ceiling"}) {
      GameObject* o = arena->child(line);
      ASSERT_NE(o, nullptr) << line;
      auto* edge = o->getComponent<EdgeCollider2D>();
      ASSERT_NE(edge, nullptr) << line;
      for (size_t i = 0; i + 1 < edge->points.size(); ++i) {
        Vec2 a = o->transform().transformPoint(edge->points[i]), b = o->transform().transformPoint(edge->points[i + 1]);
        Vec2 d = b - a;
        float len = std::sqrt(d.sqrLength());
        if (len < 1) continue;  // a short corner piece has no room for a weapon lying along it
        d = d / len;
        Vec2 out{d.y, -d.x};
        if (cross(out, centre - a) > 0) out = -out;  // the side away from the arena's middle
        // A sword-sized bar lying along the line with its centre 0.15 past it: its half
        // thickness is 0.09, so only its outer part still overlaps the line's inside.
        Vec2 at = (a + b) * 0.5f + out * 0.15f;
        GameObject* w = f.engine().createObject("probe");
        w->transform().setPosition(at);
        w->transform().setRotation(std::atan2(d.y, d.x) * 57.2957795f);
        auto* rb = w->addComponent<Rigidbody2D>();
        rb->gravityScale = 0;
        rb->mass = 0.5f;
        w->addComponent<BoxCollider2D>()->size = {1.7f, 0.18f};
        probes.push_back({std::string(line) + " segment " + std::to_string(i), w, a, b});
      }
    }
    // Just behind each corner, where a wall's end meets the floor or the ceiling.
    std::vector<Vec2> ends;
    for (const char* wall : {"WallLeft", "WallRight"}) {
      GameObject* o = arena->child(wall);
      const std::vector<Vec2>& pts = o->getComponent<EdgeCollider2D>()->points;
      ends.push_back(o->transform().transformPoint(pts.front()));
      ends.push_back(o->transform().transformPoint(pts.back()));
    }
    std::vector<Ref<GameObject>> corners;
    for (Vec2 corner : ends) {
      Vec2 out{corner.x < centre.x ? -0.3f : 0.3f, corner.y < centre.y ? -0.3f : 0.3f};
      GameObject* w = f.engine().createObject("cornerProbe");
      w->transform().setPosition(corner + out);
      auto* rb = w->addComponent<Rigidbody2D>();
      rb->gravityScale = 0;
      w->addComponent<BoxCollider2D>()->size = {0.3f, 0.3f};
      corners.push_back(w);
    }
    f.frames(30);
    for (const Ref<GameObject>& c : corners) {
      ASSERT_TRUE(c);
      Vec2 at = c->transform().position().xy();
      EXPECT_TRUE(box.holds(at, 0)) << "a body behind a corner stayed out, at (" << at.x << ", " << at.y << ")";
    }
    for (const Probe& p : probes) {
      ASSERT_TRUE(p.weapon) << p.where;
      Vec2 at = p.weapon->transform().position().xy();
      bool inside = (cross(p.b - p.a, at - p.a) > 0) == (cross(p.b - p.a, centre - p.a) > 0);
      EXPECT_TRUE(inside) << p.where << ": the bar ended at (" << at.x << ", " << at.y << "), behind the line";
      EXPECT_TRUE(box.holds(at, kArenaMargin)) << p.where << ": (" << at.x << ", " << at.y << ")";
    }
  }
}

}  // namespace
}  // namespace flail
