// The skin catalogue: list checks, lookups, and the shipped catalogue dressing the fighter.
#include <gtest/gtest.h>

#include <string>
#include <typeindex>

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "game/fight/stats.h"
#include "game/profile/skin_collector.h"
#include "support/fixture.h"

namespace flail {
namespace {

// Checks a SkinCollector built by hand and the ones that come with the scenes. The fixture splits
// construction into build(), which fills the lists, and wake(), which runs Awake, so a test can
// damage a list before the collector examines it. The scene tests load a scene, let it run for two
// frames and compare the fighter with the catalogue's entries. Error checks share one log:
// errorsMentioning() empties it while counting, so a second call sees just the lines written after
// the first.
int errorsMentioning(const std::string& part) {
  int n = 0;
  for (auto& l : log::drain()) n += l.level == log::Level::Error && l.text.find(part) != std::string::npos;
  return n;
}

class SkinCatalogue : public ::testing::Test {
 protected:
  test::GameFixture f;
  SkinCollector* cat = nullptr;

  // Two complete skins, built as the content loader builds them (fields first, Awake on wake());
  // the test may break a list in between.
  void build() {
    // Drops earlier lines, so that later counts belong to this build alone.
    log::drain();
    // Attaching leaves Awake pending until wake(); cat follows the newest collector when a test
    // builds twice.
    cat = static_cast<SkinCollector*>(f.engine().attachComponent(
        f.engine().createObject("_SkinCollector"), *f.engine().types().find(std::type_index(typeid(SkinCollector)))));
    cat->skinPrice = {0, 500};
    cat->head = {{"head_white"}, {"head_red"}};
    cat->body = {{"body_white"}, {"body_red"}};
    cat->hand = {{"hand_white"}, {"hand_red"}};
    cat->leg = {{"leg_white"}, {"leg_red"}};
    cat->skinName = {"a", "b"};
    cat->hpBonus = {0, 20};
  }
  void wake() { f.engine().awakeTree(&cat->gameObject()); }
};

TEST_F(SkinCatalogue, ASkinExistsOnlyWhenEveryListHasIt) {
  build();
  wake();
  EXPECT_EQ(errorsMentioning("SkinCollector"), 0);
  EXPECT_EQ(SkinCollector::find(f.engine()), cat);
  EXPECT_EQ(cat->count(), 2);
  EXPECT_TRUE(cat->has(0));
  EXPECT_TRUE(cat->has(1));
  EXPECT_FALSE(cat->has(2));
  EXPECT_FALSE(cat->has(-1));
  // Skin 1 keeps its price, sprites and name but loses its bonus entry. has() notices this without
  // another Awake, and bonusText() answers with an empty string.
  cat->hpBonus.pop_back();
  EXPECT_FALSE(cat->has(1));
  EXPECT_EQ(cat->bonusText(0), "+0");
  EXPECT_EQ(cat->bonusText(1), "");
}

TEST_F(SkinCatalogue, ListsOfDifferentLengthsAreReportedByName) {
  build();
  cat->leg.pop_back();
  cat->skinName.push_back("c");
  wake();
  // leg has 1 entry and skinName 3 against 2 in head: one error for each odd list.
  EXPECT_EQ(errorsMentioning("every skin list must be equally long"), 2);
  build();
  cat->leg.pop_back();
  wake();
  std::vector<log::Line> lines = log::drain();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].text.find("leg has 1 entries but head has 2"), std::string::npos) << lines[0].text;
}

// The shipped catalogue, in the scenes that have fighters.
class ShippedSkins : public ::testing::TestWithParam<const char*> {
 protected:
  test::GameFixture f;
};

TEST_P(ShippedSkins, CatalogueIsCompleteAndSkinZeroIsFree) {
  f.load(GetParam());
  SkinCollector* cat = SkinCollector::find(f.engine());
  ASSERT_NE(cat, nullptr);
  ASSERT_GE(cat->count(), 7);
  for (int i = 0; i < cat->count(); ++i) {
    EXPECT_TRUE(cat->has(i)) << "skin " << i;
    EXPECT_FALSE(cat->skinName[size_t(i)].empty()) << "skin " << i;
  }
  EXPECT_EQ(cat->skinPrice[0], 0);
}

TEST_P(ShippedSkins, TheFighterWearsTheSavedSkin) {
  // Finds the hero anew on each call, because the scene is loaded twice; -1 stands for a missing
  // fighter.
  auto heroMaxHp = [&] {
    GameObject* hero = f.at("HERO");
    auto* stats = hero ? hero->getComponent<Stats>() : nullptr;
    return stats ? stats->maxHp : -1.0f;
  };
  f.load(GetParam());
  f.frames(2);
  const float plainMaxHp = heroMaxHp();  // skin 0 gives no bonus
  // Saved before the second load, since the new fighter has to pick it up.
  f.prefs().setInt("curSkin", 3);
  log::drain();
  f.load(GetParam());
  f.frames(2);
  EXPECT_EQ(errorsMentioning("SetSkin"), 0);
  SkinCollector* cat = SkinCollector::find(f.engine());
  ASSERT_NE(cat, nullptr);
  GameObject* hero = f.at("HERO");
  ASSERT_NE(hero, nullptr);
  // A missing child or renderer gives "?", which fails the comparison instead of dereferencing
  // null.
  auto sprite = [&](const char* path) {
    GameObject* o = hero->findPath(path);
    return o && o->getComponent<SpriteRenderer>() ? o->getComponent<SpriteRenderer>()->sprite.name : std::string("?");
  };
  EXPECT_EQ(sprite("_BodyMain"), cat->body[3].name);
  EXPECT_EQ(sprite("HEAD/head"), cat->head[3].name);
  EXPECT_EQ(sprite("HAND/handL"), cat->hand[3].name);
  EXPECT_EQ(sprite("HAND/handR"), cat->hand[3].name);
  EXPECT_EQ(sprite("FOOT/footL"), cat->leg[3].name);
  EXPECT_EQ(sprite("FOOT/footR"), cat->leg[3].name);
  // With a bonus of 0 the next check would pass even if no bonus were applied.
  ASSERT_GT(cat->hpBonus[3], 0);
  EXPECT_FLOAT_EQ(heroMaxHp(), plainMaxHp + float(cat->hpBonus[3]));
}

INSTANTIATE_TEST_SUITE_P(Scenes, ShippedSkins, ::testing::Values("TrainingRoom", "FighterTest"));

}  // namespace
}  // namespace flail
