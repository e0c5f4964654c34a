#pragma once
// Upgrades bought in the hub: the character (`characterUpgrade`, on the character sub-page
// "100.Character") and a weapon of the inventory (`weaponUpgradePanel`, the popup the items
// page opens for the selected item).
//
// Character: one upgrade costs 2 x "charLevel" + 30 gems (the hub's "b_skillLevelUp" charges it),
// raises "charLevel" by one and one of eight skills, drawn uniformly, by one level. The fight
// reads the skill keys. The page keeps its texts and the button's state in step with the gems
// and the level frame by frame.
//
// Weapon: the popup spends runes of one kind, or a scroll, on the item it was opened for. A rune
// upgrade of an item at level L needs 2 x max(L, 1) runes of the chosen kind and 1000 gold per
// rune, and adds the kind's increment record to the item's record (fields 2 to 8: level, damage,
// crit, stun, disarm, flight, weight); a fire rune also counts one more fire upgrade ("f<id>").
// The quick scroll upgrade ("bb_upgradeScroll") costs one scroll and adds damage +5 and crit +1
// without a level. The popup's buttons follow the balances frame by frame, and each upgrade checks
// again what it costs when it runs, so none ever takes runes, scrolls or gold the player lacks.
#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class Prefs;

class characterUpgrade : public Component {
 public:
  TemplateRef upgradeEffect;  // scene setting: the effect spawned at the upgraded skill's marker
  int gem = 0;                // the gem balance last seen

  struct Skill {
    int draw;          // 1..8
    const char* key;   // the saved level; also the name of the object marking the effect's place
    const char* text;  // the text showing the level
  };
  static const std::array<Skill, 8>& skills();
  // Gems for the next upgrade at character level `charLevel`: kCostFloor and kCostPerLevel for
  // each level (the items page's price text is written for the first start's level from these).
  static constexpr int64_t kCostPerLevel = 2;
  static int64_t cost(int charLevel) { return kCostPerLevel * int64_t(charLevel) + kCostFloor; }
  // No upgrade costs less than at level 0. A saved level below 0 is damaged: its price would fall
  // below this floor (and below zero pay gems instead of charging them).
  static constexpr int64_t kCostFloor = 30;
  // The price of the next upgrade at the saved "charLevel", or none (with a warning naming the key
  // when `who` is given) while that price is below its floor.
  static std::optional<int64_t> nextCost(const Prefs& prefs, const char* who = nullptr);

  void Start() override;
  void Update() override;

  // The skill texts, "t_charLevel", "t_costGemUpgrade", then refreshBtn().
  void UpdateSkillsInfo();
  // "b_skillLevelUp": enabled (green, "Button") while the gems cover the next upgrade.
  void refreshBtn();
  // "charLevel" + 1 and one skill drawn 1..8 + 1, with the effect at that skill's marker.
  void RandomSkill();

  static void reflect(TypeBuilder<characterUpgrade>& t);

 private:
  int shownLevel_ = INT_MIN;
  std::optional<int> warnedLevel_;  // the damaged level last warned about
};

class weaponUpgradePanel : public Component {
 public:
  std::string itemName;          // id of the item being upgraded
  int runeReq = 0;               // runes of the chosen kind one rune upgrade needs
  std::string selectedRune;      // name of the rune object pressed last
  Ref<GameObject> runeSelectBg;  // "runeSelectBg": the marker on the chosen rune
  Ref<GameObject> upgradeButtonPanel;  // "upgradeButtonPanel": shown once a rune is chosen
  std::string curRunePrefName;   // saved key of the chosen material; "" until a rune is chosen
  std::string itemHash;          // the increment record of the chosen rune

  struct Rune {
    const char* object;     // the rune object in the popup (tag "Rune")
    const char* key;        // the material it spends
    const char* increment;  // the record added to the item
  };
  static const std::array<Rune, 6>& runes();
  static constexpr const char* kScrollIncrement = "0;0;0;5;1;0;0;0;0";
  static constexpr int kGoldPerRune = 1000;
  // Runes one upgrade of an item at `level` needs: 2 x max(level, 1), saturated to 32 bits.
  static int runesFor(int level);
  static int64_t goldFor(int runes) { return int64_t(kGoldPerRune) * runes; }

  // The stored record `stored` with `increment` added: fields 0 and 1 kept, field 2 summed as
  // whole numbers, every later field summed as 32-bit floats and written in their shortest
  // decimal form (whole values without a point). None when `stored` is not a readable item record
  // or `increment` has a field that is not a number.
  static std::optional<std::string> addRecords(const std::string& stored, const std::string& increment);

  // Opens the popup for item `ss` (sent by the hub right after the popup is spawned): the item's
  // icon, the rune price for its level and the counts.
  void SetUpgradePanel(const std::string& ss);
  // The two upgrade buttons for the chosen rune and the balances.
  void CheckUpdateButton();
  // The count texts "t_fireRune".."t_waterRune" and "t_scrollRune" (each "have/need"),
  // "t_scrollUpgrade" (scrolls against the quick upgrade's one) and the gold price "t_runeCost".
  void SetRunesCount();
  // Adds the increment record `fullItem` to the item's record.
  void AddStatsToItem(const std::string& fullItem);

  void Start() override;
  void Update() override;

  // A press inside the popup: a rune (tag "Rune"; "b_close" closes), or an upgrade button.
  void press(GameObject* pressed);
  // Choosing a rune by its object's name (what a press on it does).
  void SelectRune(const std::string& runeObject);
  // "bb_upgrade": the rune upgrade. Refused, nothing changed, without a rune chosen, without the
  // runes or the gold, or when the item's record cannot be read.
  void UpgradeRune();
  // "bb_upgradeScroll": the quick scroll upgrade. Refused without a scroll or a readable record.
  void UpgradeScroll();

  static void reflect(TypeBuilder<weaponUpgradePanel>& t);

 private:
  const Rune* chosenRune() const;
  // The item's level, or none (logged) when its record cannot be read.
  std::optional<int> itemLevel() const;
  GameObject* part(const char* name) const;  // an object of the popup, else of the scene
  void afterUpgrade();
  // The balances the buttons were last set for: five runes, scrolls, gold.
  std::array<int, 7> balances() const;
  std::array<int, 7> shown_{};
  bool shownOnce_ = false;
};

}  // namespace flail
