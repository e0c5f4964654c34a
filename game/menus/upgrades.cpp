/*
 * Runs the character page and the weapon upgrade popup on balances, levels and item records held
 * in the saved profile. Each component compares the profile every frame with what it last showed
 * and redraws on a difference. The character side prices the next level and raises the level and a
 * drawn skill, but takes no gems itself. The weapon side goes from SetUpgradePanel, which sets the
 * item and its rune need, through SelectRune to UpgradeRune, while UpgradeScroll needs no chosen
 * rune. Both upgrades work out the new record before taking payment, and afterUpgrade then brings
 * the popup in step.
 */
#include "game/menus/upgrades.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "engine/core/bits.h"
#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/store/prefs.h"
#include "game/menus/hub_layout.h"
#include "game/menus/spending_ui.h"
#include "game/profile/inventory_format.h"
#include "game/profile/keys.h"
#include "game/profile/profile.h"
#include "game/scene/scene_util.h"

namespace flail {

namespace {

constexpr const char* kCharacterPage = hub::subPage(hub::kItemPages, "items_character").root;
constexpr const char* kLevelUpButton = "b_skillLevelUp";
constexpr const char* kUpgradeSound = "s_upgradeWeapon";
constexpr const char* kCharacteristics = "itemsCharacteristics";
constexpr Color kScrollReadyTint{1, 0, 0.73f, 1};
// Scrolls are counted in two texts: this one against runeReq, and "t_scrollUpgrade" against the
// single scroll of the quick upgrade.
constexpr const char* kScrollRuneText = "t_scrollRune";

// Empty fields are kept, so positions stay aligned with the record's: "4;;1" gives three fields,
// and a trailing semicolon adds an empty last one.
std::vector<std::string> splitFields(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t semi = text.find(';', start);
    out.push_back(text.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    if (semi == std::string::npos) return out;
    start = semi + 1;
  }
}

// A float as the record keeps it: whole values without a point ("-15"), others in their shortest
// decimal form.
std::string floatText(float v) {
  // The bound keeps the cast to int64_t in range; larger whole values, infinities and NaN go to
  // shortestFloat instead. Negative zero comes out as "0".
  if (v == std::floor(v) && std::fabs(v) < 2147483648.0f) return std::to_string(int64_t(v));
  std::string s = shortestFloat(v);
  return s.empty() ? std::string("0") : s;
}

}  // namespace

// ---- the character ----

const std::array<characterUpgrade::Skill, 8>& characterUpgrade::skills() {
  // RandomSkill indexes this table with the draw minus one, so the rows must stay in draw order
  // and number as many as the draw can give.
  static const std::array<Skill, 8> s{{
      {1, keys::kMaxHp, "t_s_maxHp"},
      {2, keys::kStunLess, "t_s_stunLess"},
      {3, keys::kLifeSteal, "t_s_lifeSteal"},
      {4, keys::kSpeed, "t_s_speed"},
      {5, keys::kBackDamage, "t_s_backDamage"},
      {6, keys::kChanceRevive, "t_s_chanceRevive"},
      {7, keys::kRegenHp, "t_s_regenHp"},
      {8, keys::kCritDamage, "t_s_critDamage"},
  }};
  return s;
}

// Level 0 costs 30 and level 10 costs 50, while a damaged level of -1 would cost 28 and gives no
// price. Callers must treat none as "cannot upgrade", not as free.
std::optional<int64_t> characterUpgrade::nextCost(const Prefs& prefs, const char* who) {
  const int level = prefs.getInt(keys::kCharLevel);
  const int64_t price = cost(level);
  if (price >= kCostFloor) return price;
  if (who)
    log::warnf("{}: the saved \"{}\" is {}, so the character upgrade would cost {} gems, below its floor of {}; refused",
               who, keys::kCharLevel, level, price, kCostFloor);
  return std::nullopt;
}

void characterUpgrade::Start() {
  UpdateSkillsInfo();
  gem = profile::store(engine()).getInt(keys::kGem);
}

void characterUpgrade::Update() {
  Prefs& prefs = profile::store(engine());
  const int gems = prefs.getInt(keys::kGem);
  // UpdateSkillsInfo ends in refreshBtn, so a level change covers a gem change in the same frame.
  // A gem change alone needs just the button.
  if (prefs.getInt(keys::kCharLevel) != shownLevel_) {
    UpdateSkillsInfo();
  } else if (gems != gem) {
    refreshBtn();
  }
  gem = gems;
}

void characterUpgrade::UpdateSkillsInfo() {
  Engine& e = engine();
  Prefs& prefs = profile::store(e);
  // A skill never raised has no saved value of its own to show, so the text relies on getInt's
  // default.
  for (const Skill& s : skills()) setText(spending::findNear(*this, s.text), std::to_string(prefs.getInt(s.key)));
  shownLevel_ = prefs.getInt(keys::kCharLevel);
  setText(spending::findNear(*this, "t_charLevel"), std::to_string(shownLevel_));
  const std::optional<int64_t> price = nextCost(prefs);
  setText(spending::findNear(*this, "t_costGemUpgrade"), price ? std::to_string(*price) : "-");
  refreshBtn();
}

void characterUpgrade::refreshBtn() {
  Prefs& prefs = profile::store(engine());
  // A damaged level is reported once, when the page first shows it.
  const int level = prefs.getInt(keys::kCharLevel);
  // Passing no name keeps nextCost silent. Without this check a damaged level would be logged
  // again at each gem change.
  const bool report = warnedLevel_ != level;
  const std::optional<int64_t> price = nextCost(prefs, report ? "characterUpgrade" : nullptr);
  if (!price) warnedLevel_ = level;
  spending::setPriced(spending::findNear(*this, kLevelUpButton), price && prefs.getInt(keys::kGem) >= *price);
}

// Charges nothing and checks no price, so the caller has to settle the gems. The texts are not
// touched here either: the raised level no longer equals shownLevel_, and the next Update redraws
// them.
void characterUpgrade::RandomSkill() {
  Engine& e = engine();
  Prefs& prefs = profile::store(e);
  profile::addInt(prefs, keys::kCharLevel, 1);
  // The upper bound is exclusive: draws run from 1 to 8 and pick rows 0 to 7.
  const int draw = e.random().range(1, 9);
  const Skill& skill = skills()[size_t(draw - 1)];
  profile::addInt(prefs, skill.key, 1);
  // This component may sit on an object other than the page, so the page is looked up by name in
  // that case. The marker is sought under the page first, because another object in the scene
  // could carry the same name.
  GameObject* page = gameObject().name() == kCharacterPage ? &gameObject() : e.find(kCharacterPage);
  GameObject* marker = page ? findIn(page, skill.key) : nullptr;
  if (!marker) marker = e.find(skill.key);
  if (GameObject* tpl = upgradeEffect.get(); tpl && marker)
    e.destroy(e.instantiate(tpl, marker->transform().position(), tpl->transform().rotation(), page ? page : &gameObject()),
              spending::kEffectSeconds);
}

void characterUpgrade::reflect(TypeBuilder<characterUpgrade>& t) {
  t.FLAIL_FIELD(upgradeEffect);
  t.FLAIL_FIELD(gem);
  t.FLAIL_MESSAGE(UpdateSkillsInfo);
  t.FLAIL_MESSAGE(RandomSkill);
  t.FLAIL_MESSAGE(refreshBtn);
  t.needsObject(kLevelUpButton).needsObject("t_charLevel").needsObject("t_costGemUpgrade");
  // A skill's key is listed beside its text because it also names the marker object where the
  // effect appears.
  for (const Skill& s : skills()) t.needsObject(s.text).needsObject(s.key);
}

// ---- a weapon ----

const std::array<weaponUpgradePanel::Rune, 6>& weaponUpgradePanel::runes() {
  // Each increment has 1 in field 2, so a rune upgrade raises the item's level, and with it the
  // next price. The water rune shows that increments can be negative: flight -5, weight +1.
  static const std::array<Rune, 6> r{{
      {"rune_fire", keys::kFireRune, "0;0;1;0;0;0;0;0;0"},
      {"rune_star", keys::kStarRune, "0;0;1;0;2;0;0;0;0"},
      {"rune_lightning", keys::kLightningRune, "0;0;1;0;0;15;0;0;0"},
      {"rune_sun", keys::kSunRune, "0;0;1;0;0;0;2;0;0"},
      {"rune_water", keys::kWaterRune, "0;0;1;0;0;0;0;-5;1"},
      {"scroll_upgrade", keys::kScrollUpgrade, "0;0;1;5;1;0;0;0;0"},
  }};
  return r;
}

// Levels 1 and below need 2 runes, level 3 needs 6. Doubling in 64 bits before clamping avoids
// overflow at very high levels.
int weaponUpgradePanel::runesFor(int level) {
  return profile::clampToInt32(2 * int64_t(std::max(level, 1)));
}

// The stored record sets the number of fields: missing increment fields count as 0 and surplus
// ones are ignored. For example, fields 2 to 4 holding 3;10;1 plus the star rune's 1;0;2 become
// 4;10;3. The result is returned, not saved, so a failure leaves the profile untouched.
std::optional<std::string> weaponUpgradePanel::addRecords(const std::string& stored, const std::string& increment) {
  if (!inventory::parseRecord(stored)) return std::nullopt;
  const std::vector<std::string> a = splitFields(stored), b = splitFields(increment);
  std::string out;
  for (size_t i = 0; i < a.size(); ++i) {
    const std::string add = i < b.size() ? b[i] : "0";
    std::string field;
    if (i < 2) {
      field = a[i];
    } else if (i == 2) {
      auto x = profile::parseDecimal(a[i]), y = profile::parseDecimal(add);
      if (!x || !y) return std::nullopt;
      field = std::to_string(profile::clampToInt32(int64_t(*x) + *y));
    } else {
      auto x = parseFloat(a[i]), y = parseFloat(add);
      if (!x || !y) return std::nullopt;
      field = floatText(*x + *y);
    }
    out += (i ? ";" : "") + field;
  }
  return out;
}

GameObject* weaponUpgradePanel::part(const char* name) const { return spending::findNear(*this, name); }

const weaponUpgradePanel::Rune* weaponUpgradePanel::chosenRune() const {
  for (const Rune& r : runes())
    if (curRunePrefName == r.key) return &r;
  return nullptr;
}

// Each failed read logs an error, so this is called when an item is set or upgraded, not every
// frame.
std::optional<int> weaponUpgradePanel::itemLevel() const {
  std::string error;
  auto r = inventory::readRecord(profile::store(engine()), itemName, &error);
  if (!r) {
    log::errorf("weaponUpgradePanel \"{}\": item \"{}\" cannot be upgraded: {}", gameObject().path(), itemName, error);
    return std::nullopt;
  }
  return r->level;
}

void weaponUpgradePanel::SetUpgradePanel(const std::string& ss) {
  Engine& e = engine();
  GameObject* icon = part("weaponIconUpgrade");
  auto* to = icon ? icon->getComponent<SpriteRenderer>() : nullptr;
  for (GameObject* slot : e.findAllWithTag("Item")) {
    if (slot->name() != ss) continue;
    auto* from = slot->getComponent<SpriteRenderer>();
    if (from && to) to->sprite = from->sprite;
    break;
  }
  itemName = ss;
  auto level = itemLevel();
  // Zero marks an unreadable record. A readable one needs at least 2 runes, so CheckUpdateButton
  // can tell the two apart by runeReq alone.
  runeReq = level ? runesFor(*level) : 0;
  SetRunesCount();
}

void weaponUpgradePanel::SetRunesCount() {
  Prefs& prefs = profile::store(engine());
  for (const Rune& r : runes()) {
    // Scrolls spent as runes show under the scroll's rune object, against the same need.
    const bool scroll = r.key == std::string(keys::kScrollUpgrade);
    const int have = prefs.getInt(r.key);
    // An item at level 3 with 4 fire runes held shows "4/6" in the short colour. The temporary
    // string behind c_str() lives until the whole setText statement ends, so the pointer stays
    // valid.
    setText(part(scroll ? kScrollRuneText : ("t_" + std::string(r.key)).c_str()),
                      std::to_string(have) + "/" + std::to_string(runeReq),
                      have < runeReq ? spending::kShortText : spending::kEnoughText);
  }
  const int scrolls = prefs.getInt(keys::kScrollUpgrade);
  setText(part("t_scrollUpgrade"), std::to_string(scrolls) + "/1",
                    scrolls < 1 ? spending::kShortText : spending::kEnoughText);
  setText(part("t_runeCost"), std::to_string(goldFor(runeReq)));
}

void weaponUpgradePanel::CheckUpdateButton() {
  Prefs& prefs = profile::store(engine());
  // Remembering the balances here stops Update from redrawing until one of them changes.
  shown_ = balances();
  shownOnce_ = true;
  GameObject* upgrade = part("bb_upgrade");
  GameObject* scroll = part("bb_upgradeScroll");
  // Both buttons start disabled, and the branches below only ever enable them, so a button that
  // was live before cannot stay so by omission.
  if (upgrade) upgrade->setTag(spending::kNoClickTag);
  if (scroll) scroll->setTag(spending::kNoClickTag);

  const bool readable = runeReq > 0;  // a record that cannot be read has no price
  // With no rune chosen the count is 0, which cannot meet a readable item's need of 2 or more.
  const int have = curRunePrefName.empty() ? 0 : prefs.getInt(curRunePrefName);
  const bool runesOk = readable && have >= runeReq;
  const bool goldOk = readable && prefs.getInt(keys::kGold) >= goldFor(runeReq);
  GameObject* cost = part("t_runeCost");
  if (runesOk && goldOk) {
    spending::setPriced(upgrade, true);
  } else if (!runesOk) {
    spending::tint(upgrade, spending::kDisabledTint);
  }
  // The gold price is red exactly while the gold is short.
  setTextColor(cost, goldOk ? spending::kWhite : spending::kShortText);

  GameObject* icon = part("bb_upgradeScrollIco");
  if (!readable || prefs.getInt(keys::kScrollUpgrade) < 1) {
    spending::tint(icon, spending::kDisabledTint);
  } else {
    spending::tint(icon, kScrollReadyTint);
    if (scroll) scroll->setTag(spending::kButtonTag);
  }
}

// Adds the increment without charging for it, and leaves runeReq and the popup's texts as they
// were.
void weaponUpgradePanel::AddStatsToItem(const std::string& fullItem) {
  Prefs& prefs = profile::store(engine());
  const std::string key = keys::itemRecord(itemName);
  auto record = addRecords(prefs.getString(key), fullItem);
  if (!record) {
    log::errorf("weaponUpgradePanel \"{}\": the record of item \"{}\" (\"{}\") and the increment \"{}\" cannot be added",
                gameObject().path(), itemName, prefs.getString(key), fullItem);
    return;
  }
  prefs.setString(key, *record);
}

void weaponUpgradePanel::Start() {
  runeSelectBg = part("runeSelectBg");
  upgradeButtonPanel = part("upgradeButtonPanel");
  CheckUpdateButton();
}

// A material missing from this list would change without the popup noticing, so a new rune kind
// has to be added here and to the array's size.
std::array<int, 7> weaponUpgradePanel::balances() const {
  Prefs& prefs = profile::store(engine());
  return {prefs.getInt(keys::kFireRune),  prefs.getInt(keys::kStarRune),      prefs.getInt(keys::kLightningRune),
          prefs.getInt(keys::kSunRune),   prefs.getInt(keys::kWaterRune),     prefs.getInt(keys::kScrollUpgrade),
          prefs.getInt(keys::kGold)};
}

void weaponUpgradePanel::Update() {
  if (GameObject* pressed = spending::pressedObject(engine())) press(pressed);
  // The press may have closed the popup, in which case nothing more should be drawn on it.
  if (gameObject().removing()) return;
  // Rewards or codes may change the balances while the popup is open.
  if (!shownOnce_ || balances() != shown_) {
    SetRunesCount();
    CheckUpdateButton();
  }
}

void weaponUpgradePanel::press(GameObject* pressed) {
  if (!pressed) return;
  if (pressed->compareTag("Rune")) {
    // The close button carries the "Rune" tag too, so it must be caught before the marker moves
    // and SelectRune runs.
    if (pressed->name() == "b_close") {
      engine().destroy(&gameObject());
      return;
    }
    moveMarkerOnto(runeSelectBg.get(), pressed);
    SelectRune(pressed->name());
    return;
  }
  // A disabled upgrade button has the no-click tag and stops here.
  if (!pressed->compareTag(spending::kButtonTag)) return;
  if (pressed->name() == "bb_upgrade") UpgradeRune();
  if (pressed->name() == "bb_upgradeScroll") UpgradeScroll();
}

void weaponUpgradePanel::SelectRune(const std::string& runeObject) {
  selectedRune = runeObject;
  // Moving the panel to its parent's origin brings the upgrade buttons into place once a rune is
  // pressed.
  if (GameObject* panel = upgradeButtonPanel.get()) panel->transform().setLocalPosition({0, 0, 0});
  for (const Rune& r : runes())
    if (runeObject == r.object) {
      curRunePrefName = r.key;
      itemHash = r.increment;
    }
  CheckUpdateButton();
}

void weaponUpgradePanel::UpgradeRune() {
  Engine& e = engine();
  Prefs& prefs = profile::store(e);
  const Rune* rune = chosenRune();
  auto level = itemLevel();
  if (!rune || !level) return;
  // The need is taken afresh from the saved record, since the level may have changed since the
  // popup last read it.
  runeReq = runesFor(*level);
  const int64_t gold = goldFor(runeReq);
  if (prefs.getInt(rune->key) < runeReq || prefs.getInt(keys::kGold) < gold) {
    CheckUpdateButton();
    return;
  }
  // Adding first means a record that cannot be summed ends the upgrade before gold or runes are
  // taken.
  auto record = addRecords(prefs.getString(keys::itemRecord(itemName)), rune->increment);
  if (!record) return;
  playSound(e, kUpgradeSound, "weaponUpgradePanel");
  // The gold held is an int and was found to cover the price, so narrowing the negated price to
  // int loses nothing. A refused payment returns before the runes go.
  if (!payThroughHub(e, int(-gold), 0, "weaponUpgradePanel")) return;
  profile::addInt(prefs, rune->key, -int64_t(runeReq));
  prefs.setString(keys::itemRecord(itemName), *record);
  if (rune->key == std::string(keys::kFireRune)) profile::addInt(prefs, keys::fireUpgrades(itemName), 1);
  afterUpgrade();
}

void weaponUpgradePanel::UpgradeScroll() {
  Engine& e = engine();
  Prefs& prefs = profile::store(e);
  // The level itself is not used; reading it just proves that the record is readable.
  if (prefs.getInt(keys::kScrollUpgrade) < 1 || !itemLevel()) {
    CheckUpdateButton();
    return;
  }
  // This increment has 0 in field 2: damage 20 and crit 1 become 25 and 2, while the level and
  // rune price stay the same.
  auto record = addRecords(prefs.getString(keys::itemRecord(itemName)), kScrollIncrement);
  if (!record) return;
  playSound(e, kUpgradeSound, "weaponUpgradePanel");
  profile::addInt(prefs, keys::kScrollUpgrade, -1);
  prefs.setString(keys::itemRecord(itemName), *record);
  afterUpgrade();
}

void weaponUpgradePanel::afterUpgrade() {
  // Reading the item again raises the need after a level gain: from level 3 to 4 it goes from 6
  // runes and 6000 gold to 8 and 8000. CheckUpdateButton must come after this, as it judges the
  // balances against runeReq.
  SetUpgradePanel(itemName);
  SetRunesCount();
  if (GameObject* panel = engine().find(kCharacteristics)) engine().sendMessage(panel, "SetSelected", itemName);
  CheckUpdateButton();
}

void weaponUpgradePanel::reflect(TypeBuilder<weaponUpgradePanel>& t) {
  t.FLAIL_FIELD(itemName);
  t.FLAIL_FIELD(runeReq);
  t.FLAIL_FIELD(selectedRune);
  t.FLAIL_FIELD(runeSelectBg);
  t.FLAIL_FIELD(upgradeButtonPanel);
  t.FLAIL_FIELD(curRunePrefName);
  t.FLAIL_FIELD(itemHash);
  // These methods can be reached by name without a button press, which is why the upgrades check
  // their costs themselves.
  t.FLAIL_MESSAGE(SetUpgradePanel);
  t.FLAIL_MESSAGE(CheckUpdateButton);
  t.FLAIL_MESSAGE(SetRunesCount);
  t.FLAIL_MESSAGE(AddStatsToItem);
  t.FLAIL_MESSAGE(SelectRune);
  t.FLAIL_MESSAGE(UpgradeRune);
  t.FLAIL_MESSAGE(UpgradeScroll);
}

}  // namespace flail
