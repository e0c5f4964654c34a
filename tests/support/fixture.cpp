/*
 * Turns the fixture options into a windowless, silent game that a test loads scenes into and steps
 * by hand.
 */
#include "support/fixture.h"

#include <gtest/gtest.h>

#include "engine/core/error.h"

namespace flail::test {

GameOptions GameFixture::optionsFor(const FixtureOptions& o) {
  GameOptions g;
  g.profilePath = ":memory:";
  g.seed = o.seed;
  g.contentRoot = o.contentRoot;
  g.window = false;
  g.nullAudio = true;
  return g;
}

GameFixture::GameFixture(const FixtureOptions& o) : game_(optionsFor(o)) {
  auto t = DateTime::parse(o.now);
  if (!t) throw FatalError("fixture: bad date " + o.now);
  // game_ is already built by now, so its constructor ran before this date was set.
  engine().clock().set(*t);
}

void GameFixture::load(const std::string& scene) { engine().loadSceneNow(scene); }

void GameFixture::frames(int n, float dt) {
  for (int i = 0; i < n; ++i) game_.frame(dt);
}

GameObject* GameFixture::at(const std::string& path) {
  GameObject* o = engine().findPath(path);
  // EXPECT_NE records a failure without stopping the test, so callers still receive the null.
  EXPECT_NE(o, nullptr) << "no object at " << path;
  return o;
}

}  // namespace flail::test
