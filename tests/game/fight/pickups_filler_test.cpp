// weaponUifiller: copies of its template below it, each image a random opaque colour.
#include <gtest/gtest.h>

#include <set>
#include <typeindex>

#include "engine/ui/components.h"
#include "game/fight/weapon_uifiller.h"
#include "support/fixture.h"

namespace flail {
namespace {

// The template and the count must be set before the first frame, because that is when the copies
// are made.
TEST(WeaponUifillerTest, FillsTheListWithRandomlyTintedCopies) {
  test::GameFixture f;
  Engine& e = f.engine();
  GameObject* tile = e.createTemplateObject("tile", nullptr);
  // The image component is attached through its registered type, so every copy of the template has
  // one to tint.
  e.attachComponent(tile, *e.types().find(std::type_index(typeid(UiImage))));
  GameObject* list = e.createObject("list");
  auto* filler = e.addComponent<weaponUifiller>(list);
  filler->prefab = TemplateRef{"tile", tile};
  filler->numberToCreate = 5;
  f.frames(1);
  ASSERT_EQ(list->children().size(), 5u);
  std::set<float> reds;
  for (GameObject* c : list->children()) {
    EXPECT_EQ(c->name(), "tile(Clone)");
    Color col = c->getComponent<UiImage>()->color;
    EXPECT_EQ(col.a, 1.0f);
    for (float part : {col.r, col.g, col.b}) {
      EXPECT_GE(part, 0.0f);
      EXPECT_LE(part, 1.0f);
    }
    reds.insert(col.r);
  }
  // Five draws need only two different reds to pass, so an occasional repeat does no harm.
  EXPECT_GT(reds.size(), 1u) << "each copy draws its own colour";
  // Filling again on each frame would leave 15 children by now.
  f.frames(2);
  EXPECT_EQ(list->children().size(), 5u) << "filled once, at start";
}

}  // namespace
}  // namespace flail
