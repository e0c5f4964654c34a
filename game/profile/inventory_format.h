#pragma once
// The weapon inventory as it lies in the profile, and the rarity tints of weapon pictures.
//
// Keys (game/profile/keys.h): "items" lists the owned item ids in decimal, ";"-separated, in the
// order they were acquired ("1;2;3", "" when nothing is owned); "lastItem" is the last id issued
// (ids 1, 2, 3, ... never reused, also after a deletion); each item's record is stored under its
// id; "HasWearps" lists the distinct weapon numbers owned, each followed by "," ("1,5,12,").
//
// An item record is nine ";"-separated fields:
//   0 weapon number   1 origin ("0", or "crafted")   2 level
//   3 damage bonus    4 crit chance bonus (points)   5 stun bonus (hundredths)
//   6 disarm bonus (points)   7 flight bonus (thousandths of drag)   8 weight bonus (tenths of mass)
// A fresh item of weapon number 4 is "4;0;0;0;0;0;0;0;0". Every number is a whole decimal number
// (upgrades rewrite them as float sums, which for whole values print without a decimal point).
// Readers reject a record that has fewer than nine fields or a number field that is not a whole
// 32-bit decimal number; fields past the ninth are ignored.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace flail {

class Prefs;

namespace inventory {

inline constexpr const char* kPlainOrigin = "0";
inline constexpr const char* kCraftedOrigin = "crafted";
inline constexpr int kRecordFields = 9;
// The body drag of a weapon never goes below this, whatever its flight bonus.
inline constexpr float kMinDrag = 0.001f;
// Nor its mass below this (a body needs a positive mass; only a damaged record gets here).
inline constexpr float kMinMass = 0.01f;

struct ItemRecord {
  int weaponNumber = 0;                 // field 0
  std::string origin = kPlainOrigin;    // field 1
  int level = 0;                        // field 2
  int damage = 0;                       // field 3
  int critChance = 0;                   // field 4
  int stun = 0;                         // field 5, hundredths
  int disarm = 0;                       // field 6
  int flight = 0;                       // field 7, thousandths
  int weight = 0;                       // field 8, tenths

  bool crafted() const { return origin == kCraftedOrigin; }
  // A plain item as the hub, the shop and the chests add it.
  static ItemRecord fresh(int weaponNumber);
  bool operator==(const ItemRecord&) const = default;
};

// "4;0;0;0;0;0;0;0;0".
std::string formatRecord(const ItemRecord& r);
// The record, or nullopt with `error` (when given) saying which field is wrong and why.
std::optional<ItemRecord> parseRecord(std::string_view text, std::string* error = nullptr);

// ---- the "items" list ----
// The ids of "items" in order; empty pieces are skipped.
std::vector<std::string> splitItems(std::string_view items);
std::string joinItems(const std::vector<std::string>& ids);
// `items` with `id` appended (no leading ";" on an empty list).
std::string appendItem(std::string_view items, std::string_view id);
// `items` without any entry equal to `id`; unchanged when it is not there.
std::string removeItem(std::string_view items, std::string_view id);

// ---- the "HasWearps" / "cur_weapon" list ----
// The numbers of a "1,5,12," list; empty pieces are skipped. A piece that is not a whole decimal
// number is skipped and named in `error` (when given).
std::vector<int> parseWeaponNumbers(std::string_view list, std::string* error = nullptr);
// Each number followed by ",".
std::string formatWeaponNumbers(const std::vector<int>& numbers);

// ---- the store ----
// The record stored under `id`, or nullopt (missing or malformed; `error` says which).
std::optional<ItemRecord> readRecord(const Prefs& prefs, std::string_view id, std::string* error = nullptr);
// The record of the equipped item ("weapon"), or nullopt with `error`.
std::optional<ItemRecord> equippedRecord(const Prefs& prefs, std::string* error = nullptr);
// The id the next item gets, read from the store: above "lastItem", above every id "items" lists
// and past any id that has a record already, so an id is never issued twice, also when
// "lastItem" is damaged (a text, or a value below an owned id). 0 when no id is left. When the
// keys disagree, `note` (when given) says how and which id the next item gets.
int nextItemId(const Prefs& prefs, std::string* note = nullptr);
// Issues the next id, stores the record text under it, appends it to "items" and stores it as
// "lastItem"; a disagreement of the keys is logged as a warning naming them. Reads the store
// first, so an item another screen added in the meantime is neither reused nor dropped. Returns
// the new id, or 0 (nothing written) when no id is left: a screen that charges for an item asks
// nextItemId() before it takes the price.
int storeNewRecord(Prefs& prefs, const std::string& record);
int storeNewItem(Prefs& prefs, const ItemRecord& r);
// The tip a screen shows when it refuses to sell or make an item because no id is left.
inline constexpr const char* kNoItemIdTip = "武器栏已满";
// Removes `id` from "items"; the record stays in the store and the id is never issued again.
void deleteItem(Prefs& prefs, std::string_view id);
// The distinct weapon numbers of the owned items' records, in order of first appearance in
// "items"; ids whose record is missing or malformed are skipped.
std::vector<int> ownedWeaponNumbers(const Prefs& prefs);

// ---- rarity ----
inline constexpr Color kCraftedTint{1, 0.5f, 0, 0.3f};
// The tint of the weapon number's tier (game/profile/weapon_tiers.h): none for a plain weapon.
std::optional<Color> rarityTint(int weaponNumber);
// An inventory slot's tint: crafted items orange, then the number's tier (which wins).
std::optional<Color> itemTint(int weaponNumber, bool crafted);

// ---- an equipped weapon in a fight ----
// A body's drag with a flight bonus: drag + flight / 1000, at least kMinDrag.
float upgradedDrag(float drag, int flight);
// (The record's fields 3 to 8 go onto a spawned weapon in game/fight/additional_stats.h.)

}  // namespace inventory
}  // namespace flail
