#pragma once
// Chests: a short opening animation that pays out when it ends.
//
// ChestAnimOpen serves every chest whose content is its chest type (the table in chests.cpp,
// kChestTypes): the shop's daily chests, the calendar's chests of squares 5 and 10 and the weapon
// chest some story levels give after a victory. 1.5 s after it appears it pays once, shows its
// resource panel (types 0 and up) or its weapon panel (negative types), and the chest picture
// slides down out of view. Its panels' buttons close it.
//
// The weapon payouts: NewWeapon draws a number and adds it through the hub ("AddWeaponItem" on
// "Menu"); NewWeaponBonus gives a fixed number and adds it straight to the store
// (AddWeaponItemHere), which works without the hub and does not equip it. The hub re-reads
// "items" and "lastItem" before each change of its own, so an item added here while it is open
// is kept.
//
// After a story victory: NewWeaponBonus (on the in-scene dialog "Dialog") shows a weapon chest
// 1.5 s after the dialog appears; NewWeaponBonusScroll does the same with the scroll chest
// ("ChestOpenScrollInGame", animated by ChestAnimScrollInGame, taken with a video), and with
// ActiveOnStart makes itself the victory dialog on the levels that give a scroll.
#include <array>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "game/match/victory_dialog.h"

namespace flail {

class GetResources;

namespace chests {

// How a chest type pays.
enum class Payout {
  CraftMaterials,  // RandomCraftSource(amount), then the crafting view is refreshed
  Runes,           // RandomRunes100p(amount)
  Gems,            // RandomGem100p(amount)
  Scroll,          // ScrollGet(amount), then the hub's counters are refreshed
  DrawnWeapon,     // NewWeapon(amount)
  FixedWeapon,     // NewWeaponBonus(weaponFrom)
  RangeWeapon,     // NewWeaponBonus(a number drawn from weaponFrom .. weaponTo)
};

struct ChestType {
  int type;
  int defaultAmount;  // used when chestAmount is 0
  Payout payout;
  int weaponFrom = 0, weaponTo = 0;  // inclusive, for the weapon payouts that fix the number
};

inline constexpr std::array<ChestType, 10> kChestTypes{{
    {1, 85, Payout::CraftMaterials},
    {2, 5, Payout::Runes},
    {3, 40, Payout::Gems},
    {4, 1, Payout::Scroll},
    {-1, 15, Payout::DrawnWeapon},
    {-2, 21, Payout::DrawnWeapon},
    {-20, 3, Payout::FixedWeapon, 3, 3},
    {-21, 6, Payout::FixedWeapon, 6, 6},
    {-105, 6, Payout::RangeWeapon, 15, 20},  // the calendar's square 5
    {-110, 6, Payout::RangeWeapon, 18, 24},  // the calendar's square 10
}};

// The row of a chest type, or nullptr (such a chest pays nothing).
const ChestType* find(int type);
// Whether a chest of that type pays a weapon (an inventory item).
bool paysWeapon(int type);

// The weapon numbers NewWeapon(maxWeap) draws from: 0 .. maxWeap-1, except 7 .. 20 for 21.
struct Range {
  int from, to;  // inclusive
};
Range drawnWeaponRange(int maxWeap);

}  // namespace chests

class ChestAnimOpen : public Component {
 public:
  static constexpr float kOpenAfter = 1.5f;
  static constexpr float kSlideSpeed = 25;  // units per second, downwards

  Ref<GameObject> ChestAnim;    // the chest's picture
  Ref<GameObject> GetResorces;  // the resource panel (carries a GetResources)
  Ref<GameObject> GetWeapon;    // the weapon panel; its sprite becomes the won weapon's icon
  GetResources* getRes = nullptr;  // run time: GetResorces' GetResources
  float timer = 0;
  int chestType = 0;
  int chestAmount = 0;     // 0 = the type's default
  bool isGetInGame = false;  // opened during a fight
  int step = 0;              // 0 until the payout, then 1
  int wonWeapon = -1;        // run time: the weapon number a weapon chest gave

  void Start() override;
  void Update() override;
  // A weapon drawn from drawnWeaponRange(maxWeap), added through the hub.
  void NewWeapon(int maxWeap);
  // Weapon number maxWeap, added straight to the store.
  void NewWeaponBonus(int maxWeap);
  // A fresh item of that weapon number in the store ("lastItem" + 1, appended to "items"); not
  // equipped.
  void AddWeaponItemHere(int numItem);

  static void reflect(TypeBuilder<ChestAnimOpen>& t);

 private:
  void payOut();
  void showWeaponIcon(int weapon);
  std::string who() const;
};

class ChestAnimScrollInGame : public Component {
 public:
  Ref<GameObject> ChestAnim;
  Ref<GameObject> GetWeapon;  // the reward panel with "b_receiveScroll" and "b_destroyParent2"
  float timer = 0;
  int step = 0;

  void Start() override;
  void Update() override;
  static void reflect(TypeBuilder<ChestAnimScrollInGame>& t);
};

class NewWeaponBonus : public Component, public VictoryDialog {
 public:
  static constexpr float kShowAfter = 1.5f;

  TemplateRef ChestOpen;     // the weapon chest ("ChestOpenInGame")
  int chestType = 0;
  float timer = 0;
  TemplateRef endLevelPref;  // the end screen the match shows behind the dialog
  const TemplateRef& endScreen() const override { return endLevelPref; }
  bool holdsEndScreen() const override { return true; }
  // A scene names templates only, so an in-scene dialog cannot be the match controller's
  // victoryMainPrefab in the file: with this set the dialog makes itself that at start (as the
  // scroll dialog does on its levels) and hides until the victory shows it.
  bool ActiveOnStart = false;

  void Start() override;
  void Update() override;
  static void reflect(TypeBuilder<NewWeaponBonus>& t);
};

class NewWeaponBonusScroll : public Component, public VictoryDialog {
 public:
  TemplateRef ChestOpen;  // the scroll chest ("ChestOpenScrollInGame")
  float timer = 0;
  bool ActiveOnStart = false;
  TemplateRef endLevelPref;
  const TemplateRef& endScreen() const override { return endLevelPref; }
  bool holdsEndScreen() const override { return false; }

  // The story levels whose victory offers the scroll.
  static constexpr std::array<const char*, 7> kScrollLevels{"20", "28", "40", "55", "70", "85", "100"};

  void Start() override;
  void Update() override;
  static void reflect(TypeBuilder<NewWeaponBonusScroll>& t);
};

// Copies a victory chest to the main camera, attached to it 3 units nearer than its own plane;
// nullptr (an error naming `who`) when the template is not set.
GameObject* spawnVictoryChest(Engine& engine, GameObject* original, const std::string& who);

}  // namespace flail
