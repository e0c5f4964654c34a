// Character and weapon upgrades: prices by level, what each upgrade writes, the buttons' states
// and upgrades that must refuse.
#include <climits>
#include <functional>
#include <map>
#include <set>

#include "game/menus/upgrades.h"
#include "spending_scene.h"

namespace flail {
namespace {

using test::SpendingScene;

// ---------------------------------------------------------------------------------------------
// The character page "100.Character": the skill texts and markers, the level and cost texts, the
// hub's button "b_skillLevelUp" and an effect template.

struct CharacterPage {
  // The scene is declared first because the pointers the page and the tests use are borrowed from
  // its engine; nothing here deletes them.
  SpendingScene s;
  characterUpgrade* page = nullptr;

  // The level and the gems go into the profile before the page is added, so its first frame
  // already works with them. CharacterPage(5, 40), for example, comes up with the cost text "40"
  // and an enabled button.
  CharacterPage(int level, int gems) {
    s.set(keys::kCharLevel, level);
    s.set(keys::kGem, gems);
    GameObject* root = s.object("100.Character");
    int i = 0;
    for (const auto& skill : characterUpgrade::skills()) {
      s.text(skill.text, root);
      // The markers stand in a row one unit apart, from x = -4. Their positions have to differ,
      // because the upgrade test recognises the right marker by comparing the effect's position
      // with it.
      s.object(skill.key, root, {-4.0f + float(i++), 1, 0});
    }
    s.text("t_charLevel", root);
    s.text("t_costGemUpgrade", root);
    s.button("b_skillLevelUp", root, {0, -3, 0});
    GameObject* effect = s.templateObject("upgradeEffect");
    page = s.engine().addComponent<characterUpgrade>(root);
    // The effect is handed over before the first frame runs, and as a template it is no child of
    // the page. The child count therefore grows just by the copies an upgrade makes.
    page->upgradeEffect = SpendingScene::ref(effect);
    // The page fills in its texts and sets the button's state during this frame; tests read both
    // straight after construction.
    s.frames(1);
  }
  GameObject* button() { return s.engine().find("b_skillLevelUp"); }
  std::map<std::string, int> skillLevels() {
    std::map<std::string, int> out;
    for (const auto& skill : characterUpgrade::skills()) out[skill.key] = s.get(skill.key);
    return out;
  }
};

// The expected prices fit 30 + 2 x level: level 1 gives 32, level 5 gives 40 and level 10 gives
// 50.
TEST(CharacterUpgradeTest, TheCostGrowsWithTheLevelAndTheButtonFollowsTheGems) {
  struct Case {
    int level, cost;
  };
  for (const Case& c : {Case{1, 32}, Case{5, 40}, Case{10, 50}}) {
    // One gem short and the exact price, so the boundary itself is pinned: at level 1 a balance of
    // 31 must disable the button and 32 must enable it.
    for (int gems : {c.cost - 1, c.cost}) {
      SCOPED_TRACE(testing::Message() << "level " << c.level << ", gems " << gems);
      CharacterPage p(c.level, gems);
      EXPECT_EQ(characterUpgrade::cost(c.level), c.cost);
      EXPECT_EQ(p.s.textOf("t_costGemUpgrade"), std::to_string(c.cost));
      EXPECT_EQ(p.s.textOf("t_charLevel"), std::to_string(c.level));
      const bool enough = gems >= c.cost;
      EXPECT_EQ(p.button()->tag(), enough ? "Button" : "But_NoClick");
      EXPECT_EQ(SpendingScene::tintOf(p.button()), enough ? Color(0, 1, 0, 1) : Color(0.5f, 0.5f, 0.5f, 1));
    }
  }
}

// With 1000 gems the balance cannot be what disables the button. The price rule has no sensible
// answer here: carried on below zero, 30 + 2 x level would give -10 at level -20, and doubling
// INT_MIN does not fit an int.
TEST(CharacterUpgradeTest, ALevelBelowZeroDisablesTheButtonAndIsReportedOnce) {
  for (int level : {-1, -20, INT_MIN}) {
    SCOPED_TRACE(level);
    // Lines left by the previous pass must not be counted. The scene's constructor drains the log
    // as well, but before the page is added, so the page's own warning is still there to be found.
    log::drain();
    CharacterPage p(level, 1000);
    EXPECT_EQ(p.button()->tag(), "But_NoClick");
    // "-" is the placeholder that text() wrote, so the page has left the cost text alone instead
    // of showing a price.
    EXPECT_EQ(p.s.textOf("t_costGemUpgrade"), "-");
    p.s.set(keys::kGem, 999);  // the page refreshes the button as the gems change
    p.s.frames(2);
    EXPECT_EQ(p.button()->tag(), "But_NoClick");
    int warnings = 0;
    for (const log::Line& l : log::drain())
      if (l.level == log::Level::Warning && l.text.find("\"charLevel\" is " + std::to_string(level)) != std::string::npos) ++warnings;
    // The page ran three frames and its gems changed in between, yet the warning may appear just
    // once per page.
    EXPECT_EQ(warnings, 1);
  }
}

TEST(CharacterUpgradeTest, ThePageFollowsTheGemsAndTheLevelFrameByFrame) {
  CharacterPage p(1, 31);
  EXPECT_EQ(p.button()->tag(), "But_NoClick");
  p.s.set(keys::kGem, 32);
  p.s.frames(1);
  EXPECT_EQ(p.button()->tag(), "Button");
  // The hub charges, then the page upgrades: the level's texts and the dearer price follow.
  p.s.hub->SetGoldGem(0, -32);
  // RandomSkill takes no gems itself; the next test calls it with a balance of 0 and the level
  // still rises. Here the charge has already brought 32 gems down to 0, which is why the button
  // ends up disabled against the new price of 34.
  p.page->RandomSkill();
  p.s.frames(1);
  EXPECT_EQ(p.s.textOf("t_charLevel"), "2");
  EXPECT_EQ(p.s.textOf("t_costGemUpgrade"), "34");
  EXPECT_EQ(p.button()->tag(), "But_NoClick");
}

// Each pass compares the skill levels before and after one upgrade to learn which skill was drawn.
// No frame runs inside the loop, so the level, the skill and the effect must all be in place when
// the call returns.
TEST(CharacterUpgradeTest, AnUpgradeRaisesTheLevelAndOneDrawnSkillWithItsEffect) {
  CharacterPage p(1, 0);
  std::set<std::string> drawn;
  for (int n = 1; n <= 200; ++n) {
    auto before = p.skillLevels();
    const size_t effects = p.page->gameObject().children().size();
    // The upgrade is sent by name, so the level below also stays behind if RandomSkill can no
    // longer be reached as a message.
    p.s.engine().sendMessage(&p.page->gameObject(), "RandomSkill");
    EXPECT_EQ(p.s.get(keys::kCharLevel), 1 + n);
    auto after = p.skillLevels();
    std::string raised;
    int changed = 0;
    for (auto& [key, level] : after)
      if (level != before[key]) {
        ++changed;
        raised = key;
        EXPECT_EQ(level, before[key] + 1);
      }
    // This has to stop the test: with no change or several, `raised` would not name the one skill
    // whose marker is looked up below.
    ASSERT_EQ(changed, 1);
    drawn.insert(raised);
    // The effect appears at that skill's marker, on the page.
    ASSERT_EQ(p.page->gameObject().children().size(), effects + 1);
    // The copies pile up over the 200 passes, so the newest one is read from the end of the child
    // list.
    GameObject* effect = p.page->gameObject().children().back();
    EXPECT_EQ(effect->name(), "upgradeEffect(Clone)");
    EXPECT_EQ(effect->transform().position(), p.s.engine().find(raised)->transform().position());
  }
  // If the draw is even, the chance that one of eight skills is still missing after 200 draws is
  // about 2 in 100 billion, so a failure points at the draw and not at bad luck.
  EXPECT_EQ(drawn.size(), 8u);  // every skill comes up in 200 draws
  EXPECT_EQ(p.s.textOf(characterUpgrade::skills()[0].text), "0");  // texts wait for UpdateSkillsInfo
  p.page->UpdateSkillsInfo();
  // Entry 0 of skills() is taken to be the one stored under kMaxHp; reordering that list breaks
  // this comparison.
  EXPECT_EQ(p.s.textOf(characterUpgrade::skills()[0].text), std::to_string(p.s.get(keys::kMaxHp)));
}

// ---------------------------------------------------------------------------------------------
// The weapon upgrade popup, opened for an item of the inventory.

class CharacteristicsPanel : public Component {
 public:
  // The ids in the order they arrived, which lets a test check both the item that was announced
  // and how often that happened.
  std::vector<std::string> shown;
  void SetSelected(const std::string& id) { shown.push_back(id); }
  static void reflect(TypeBuilder<CharacteristicsPanel>& t) { t.FLAIL_MESSAGE(SetSelected); }
};

// The popup together with what it depends on: a stored item, that item's slot in the inventory and
// a panel that records which item it is told to show. Tests set balances afterwards, then tap
// parts or send the handlers directly.
struct UpgradePopup {
  SpendingScene s;
  weaponUpgradePanel* popup = nullptr;
  CharacteristicsPanel* characteristics = nullptr;
  std::string id;

  // One item with `record` (its id "1"), then the popup opened for it.
  explicit UpgradePopup(const std::string& record = "3;0;0;0;0;0;0;0;0") {
    // The registry is global and outlives a scene, while several popups are built in one run, so
    // the type is added just the first time.
    TypeRegistry& t = TypeRegistry::global();
    if (!t.find("TestCharacteristicsPanel")) t.add<CharacteristicsPanel>("TestCharacteristicsPanel");
    // The item is written straight into the profile instead of through the hub, whose
    // CreateWeaponItem insists on a readable record. That is what lets a test store a broken one.
    s.set(keys::kLastItem, 1);
    s.prefs().setString(keys::kItems, "1");
    s.prefs().setString(keys::itemRecord(1), record);
    id = "1";
    characteristics = s.engine().addComponent<CharacteristicsPanel>(s.object("itemsCharacteristics"));
    // The item's slot carries the id as its name, and the popup's icon is expected to take over
    // its sprite. At y = 40 it stays clear of the popup's own buttons.
    GameObject* slot = s.button("1", nullptr, {0, 40, 0}, "Item");
    slot->getComponent<SpriteRenderer>()->sprite.name = "weaponHammer";

    GameObject* root = s.object("upgradeWeaponPanel(Clone)");
    float x = -6;
    // The buttons start at x = -4.5 and stand 1.5 apart. With colliders one unit wide that leaves
    // a gap of half a unit, so a tap at a button's centre reaches that button alone.
    for (const auto& r : weaponUpgradePanel::runes()) s.button(r.object, root, {x += 1.5f, 2, 0}, "Rune");
    s.button("b_close", root, {6, 4, 0}, "Rune");
    s.sprite("runeSelectBg", root);
    s.sprite("weaponIconUpgrade", root);
    // The panel with the upgrade button is parked far away until a rune is chosen; the tests
    // expect that choice to bring it to a local position of zero.
    GameObject* panel = s.object("upgradeButtonPanel", root, {0, 999, 0});
    s.button("bb_upgrade", panel, {2, -2, 0});
    s.text("t_runeCost", panel);
    GameObject* scroll = s.button("bb_upgradeScroll", root, {-2, -2, 0});
    s.sprite("bb_upgradeScrollIco", scroll);
    for (const char* text : {"t_fireRune", "t_starRune", "t_lightningRune", "t_sunRune", "t_waterRune", "t_scrollRune",
                             "t_scrollUpgrade"})
      s.text(text, root);
    s.engine().addComponent<AudioSource>(s.object("s_upgradeWeapon", root));
    popup = s.engine().addComponent<weaponUpgradePanel>(root);
    s.engine().sendMessage(root, "SetUpgradePanel", id);
    s.frames(1);
  }
  GameObject* part(const std::string& name) { return s.engine().find(name); }
  // Read from the profile each time, so a test sees what was saved and not what the popup may hold
  // in memory.
  std::string record() { return s.prefs().getString(keys::itemRecord(id)); }
  void setBalances(int runes, int gold, int scrolls = 0) {
    for (const auto& r : weaponUpgradePanel::runes()) s.set(r.key, runes);
    // This must follow the loop: runes() includes the scroll as well, so the loop has just given
    // it the rune balance. No frame runs here; a caller that does not tap next has to run one
    // before it reads a button.
    s.set(keys::kScrollUpgrade, scrolls);
    s.set(keys::kGold, gold);
  }
};

// The third field of a record is the item's level. The need is twice the level, with level 0
// counted as 1, and each rune costs 1000 gold: level 7 needs 14 runes and 14000 gold.
TEST(WeaponUpgradeTest, RunesAndGoldNeededGrowWithTheItemsLevel) {
  struct Case {
    int level, runes, gold;
  };
  for (const Case& c : {Case{0, 2, 2000}, Case{1, 2, 2000}, Case{2, 4, 4000}, Case{7, 14, 14000}}) {
    SCOPED_TRACE(c.level);
    UpgradePopup p("12;crafted;" + std::to_string(c.level) + ";0;0;0;0;0;0");
    EXPECT_EQ(p.popup->runeReq, c.runes);
    EXPECT_EQ(weaponUpgradePanel::goldFor(p.popup->runeReq), c.gold);
    EXPECT_EQ(p.s.textOf("t_runeCost"), std::to_string(c.gold));
  }
  // The counts against the need: red below it, green from it on; scrolls against one.
  UpgradePopup p("3;0;2;0;0;0;0;0;0");
  p.s.set(keys::kFireRune, 3);
  p.s.set(keys::kStarRune, 4);
  p.s.set(keys::kScrollUpgrade, 1);
  // Called directly, so the counts are redrawn from the new balances without a frame in between.
  p.popup->SetRunesCount();
  EXPECT_EQ(p.s.textOf("t_fireRune"), "3/4");
  EXPECT_EQ(SpendingScene::textColor(p.part("t_fireRune")).r, 1.0f);  // red
  EXPECT_EQ(p.s.textOf("t_starRune"), "4/4");
  EXPECT_EQ(SpendingScene::textColor(p.part("t_starRune")).g, 1.0f);  // green
  EXPECT_LT(SpendingScene::textColor(p.part("t_starRune")).r, 0.5f);
  EXPECT_EQ(p.s.textOf("t_scrollUpgrade"), "1/1");
  EXPECT_EQ(p.s.textOf("t_scrollRune"), "1/4");  // scrolls spent as runes need as many as runes
  EXPECT_EQ(SpendingScene::textColor(p.part("t_scrollRune")).r, 1.0f);
  EXPECT_EQ(p.part("weaponIconUpgrade")->getComponent<SpriteRenderer>()->sprite.name, "weaponHammer");
}

// The item starts at level 0, so each upgrade costs 2 runes and 2000 gold: 5 runes become 3 and
// 2500 gold becomes 500. All kinds raise the level field by one; what else changes in the record
// tells them apart, such as 15 in the sixth field for lightning.
TEST(WeaponUpgradeTest, EachRuneKindAddsItsIncrementAndChargesRunesAndGold) {
  struct Case {
    const char* rune;
    const char* key;
    const char* after;
    // Fire leaves no trace in the record beyond the level. Its count is kept under the separate
    // key "f1", which the other kinds must leave at 0.
    int fire;
  };
  const Case cases[] = {
      {"rune_fire", "fireRune", "3;0;1;0;0;0;0;0;0", 1},
      {"rune_star", "starRune", "3;0;1;0;2;0;0;0;0", 0},
      {"rune_lightning", "lightningRune", "3;0;1;0;0;15;0;0;0", 0},
      {"rune_sun", "sunRune", "3;0;1;0;0;0;2;0;0", 0},
      {"rune_water", "waterRune", "3;0;1;0;0;0;0;-5;1", 0},
      {"scroll_upgrade", "scrollUpgrade", "3;0;1;5;1;0;0;0;0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rune);
    UpgradePopup p;
    p.setBalances(5, 2500, 5);
    p.s.tap(p.part(c.rune));
    EXPECT_EQ(p.popup->curRunePrefName, c.key);
    EXPECT_EQ(p.part("upgradeButtonPanel")->transform().localPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(p.part("runeSelectBg")->transform().position().xy(), p.part(c.rune)->transform().position().xy());
    EXPECT_EQ(p.part("bb_upgrade")->tag(), "Button");
    p.s.tap(p.part("bb_upgrade"));
    EXPECT_EQ(p.record(), c.after);
    EXPECT_EQ(p.s.get(c.key), 3);
    EXPECT_EQ(p.s.get(keys::kGold), 500);
    // One charge of gold and no gems, made through the hub's counters.
    EXPECT_EQ(p.s.hub->goldGem, (std::vector<std::pair<int, int>>{{-2000, 0}}));
    EXPECT_EQ(p.s.get("f1"), c.fire);
    EXPECT_EQ(p.characteristics->shown, std::vector<std::string>{"1"});
    // Level 1 still needs 2 runes, and 500 gold no longer pays for them.
    EXPECT_EQ(p.popup->runeReq, 2);
    EXPECT_EQ(p.part("bb_upgrade")->tag(), "But_NoClick");
  }
}

// The rune is tapped once and stays chosen through three upgrades. They use 2 + 2 + 4 = 8 runes
// and 8000 gold, and water's -5 and 1 add up to -15 and 3.
TEST(WeaponUpgradeTest, ThreeWaterUpgradesOfAFreshItemAndTheRisingPrice) {
  UpgradePopup p("7;0;0;0;0;0;0;0;0");
  p.setBalances(100, 100000);
  p.s.tap(p.part("rune_water"));
  const int needs[] = {2, 2, 4};
  for (int need : needs) {
    EXPECT_EQ(p.popup->runeReq, need);
    p.s.tap(p.part("bb_upgrade"));
  }
  EXPECT_EQ(p.record(), "7;0;3;0;0;0;0;-15;3");
  EXPECT_EQ(p.s.get(keys::kWaterRune), 92);
  EXPECT_EQ(p.s.get(keys::kGold), 92000);
  EXPECT_EQ(p.popup->runeReq, 6);
}

// Runes and gold are both 0, so this button depends on scrolls alone. A press costs one scroll and
// adds 5 and 1 to the fourth and fifth fields, whereas a scroll spent through the rune row costs
// as many as runes do and raises the level.
TEST(WeaponUpgradeTest, TheQuickScrollUpgradeAddsDamageAndCritWithoutALevel) {
  UpgradePopup p("3;0;2;0;0;0;0;0;0");
  p.setBalances(0, 0, 2);
  p.s.frames(1);
  EXPECT_EQ(p.part("bb_upgradeScroll")->tag(), "Button");
  EXPECT_EQ(SpendingScene::tintOf(p.part("bb_upgradeScrollIco")), Color(1, 0, 0.73f, 1));
  p.s.tap(p.part("bb_upgradeScroll"));
  EXPECT_EQ(p.record(), "3;0;2;5;1;0;0;0;0");
  EXPECT_EQ(p.s.get(keys::kScrollUpgrade), 1);
  EXPECT_EQ(p.popup->runeReq, 4);  // the level, and so the rune price, did not move
  EXPECT_TRUE(p.s.hub->goldGem.empty());
  p.s.tap(p.part("bb_upgradeScroll"));
  EXPECT_EQ(p.record(), "3;0;2;10;2;0;0;0;0");
  EXPECT_EQ(p.part("bb_upgradeScroll")->tag(), "But_NoClick");
  EXPECT_EQ(SpendingScene::tintOf(p.part("bb_upgradeScrollIco")), Color(0.5f, 0.5f, 0.5f, 1));
}

TEST(WeaponUpgradeTest, TheUpgradeButtonShowsWhatIsShort) {
  // Enabled first (green), then the gold drops one short of the price: the button is disabled
  // but keeps its tint, the gold price turns red. Runes short: grey.
  UpgradePopup p;
  p.setBalances(2, 2000);
  p.s.tap(p.part("rune_sun"));
  GameObject* upgrade = p.part("bb_upgrade");
  EXPECT_EQ(upgrade->tag(), "Button");
  EXPECT_EQ(SpendingScene::textColor(p.part("t_runeCost")), Color(1, 1, 1, 1));
  p.s.set(keys::kGold, 1999);
  p.s.frames(1);
  EXPECT_EQ(upgrade->tag(), "But_NoClick");
  EXPECT_EQ(SpendingScene::tintOf(upgrade), Color(0, 1, 0, 1));
  EXPECT_EQ(SpendingScene::textColor(p.part("t_runeCost")).r, 1.0f);
  EXPECT_LT(SpendingScene::textColor(p.part("t_runeCost")).g, 0.5f);
  p.s.set(keys::kGold, 2000);
  // The gold is back at the full price, so the one rune missing out of two is the sole reason for
  // the disabled button, and the price text returns to white.
  p.s.set(keys::kSunRune, 1);
  p.s.frames(1);
  EXPECT_EQ(upgrade->tag(), "But_NoClick");
  EXPECT_EQ(SpendingScene::tintOf(upgrade), Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(SpendingScene::textColor(p.part("t_runeCost")), Color(1, 1, 1, 1));
  // No rune chosen yet: disabled whatever the balances.
  UpgradePopup fresh;
  fresh.setBalances(50, 50000);
  fresh.s.frames(1);
  EXPECT_EQ(fresh.part("bb_upgrade")->tag(), "But_NoClick");
}

// The "forced" cases send the handler its message directly, past the button's tag, so the handler
// has to check the balances, the choice and the record by itself. The last two cases have plenty
// of everything and fail on the record alone.
TEST(WeaponUpgradeTest, UpgradesThatCannotBePaidChangeNothing) {
  struct Case {
    const char* what;
    const char* record;
    int runes, gold, scrolls;
    const char* rune;  // chosen first, or none
    std::function<void(UpgradePopup&)> press;
  };
  auto rune = [](UpgradePopup& p) { p.s.engine().sendMessage(&p.popup->gameObject(), "UpgradeRune"); };
  auto scroll = [](UpgradePopup& p) { p.s.engine().sendMessage(&p.popup->gameObject(), "UpgradeScroll"); };
  const Case cases[] = {
      {"tap on the disabled upgrade", "3;0;0;0;0;0;0;0;0", 1, 9000, 0, "rune_fire", [](UpgradePopup& p) { p.s.tap(p.part("bb_upgrade")); }},
      {"forced: one rune short", "3;0;0;0;0;0;0;0;0", 1, 9000, 0, "rune_fire", rune},
      {"forced: one gold short", "3;0;0;0;0;0;0;0;0", 2, 1999, 0, "rune_star", rune},
      {"forced: no rune chosen", "3;0;0;0;0;0;0;0;0", 50, 90000, 0, nullptr, rune},
      {"forced: no scroll", "3;0;0;0;0;0;0;0;0", 50, 90000, 0, nullptr, scroll},
      {"forced: a record that cannot be read", "3;0;x;0;0;0;0;0;0", 50, 90000, 5, "rune_fire", rune},
      {"forced scroll: a record that cannot be read", "3;0;0;0", 50, 90000, 5, nullptr, scroll},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UpgradePopup p(c.record);
    p.setBalances(c.runes, c.gold, c.scrolls);
    // The rune is chosen before expectRefused takes its snapshot of the profile, so the comparison
    // covers the press and nothing earlier.
    if (c.rune) p.s.tap(p.part(c.rune));
    p.s.expectRefused([&] { c.press(p); });
  }
}

TEST(WeaponUpgradeTest, ClosingRemovesThePopup) {
  UpgradePopup p;
  p.s.tap(p.part("b_close"));
  EXPECT_EQ(p.s.engine().find("upgradeWeaponPanel(Clone)"), nullptr);
}

// Numbers are summed per field, negative ones included: -5 and -5 give -10, and -3 and 5 give 2. A
// text such as "crafted" in field 1 passes through unchanged. A stored record that is too short,
// or an increment that is not a number, yields no result at all.
TEST(WeaponUpgradeTest, RecordsAddFieldByField) {
  struct Case {
    const char* stored;
    const char* increment;
    std::optional<std::string> sum;
  };
  const Case cases[] = {
      {"3;0;4;6;2;0;0;-5;1", "0;0;1;0;0;0;0;-5;1", "3;0;5;6;2;0;0;-10;2"},
      {"12;crafted;5;-3;7;58;0;0;4", "0;0;0;5;1;0;0;0;0", "12;crafted;5;2;8;58;0;0;4"},
      // Fields 0 and 1 of the increment are never added; a short increment adds nothing further.
      {"3;0;0;0;0;0;0;0;0", "9;x;1", "3;0;1;0;0;0;0;0;0"},
      {"3;0;0;0", "0;0;1;0;0;0;0;0;0", std::nullopt},
      {"3;0;0;0;0;0;0;0;0", "0;0;1;a;0;0;0;0;0", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored + std::string(" + ") + c.increment);
    EXPECT_EQ(weaponUpgradePanel::addRecords(c.stored, c.increment), c.sum);
  }
}

}  // namespace
}  // namespace flail
