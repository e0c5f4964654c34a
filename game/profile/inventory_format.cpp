/*
 * Turns the profile's stored text into item records, id lists and weapon numbers and back, and
 * issues, lists and unlists items through the given Prefs. The parsers cut text with splitAt and
 * check numbers with wholeNumber, and failures come back as nullopt plus an optional reason.
 * Equipped items are read through equippedRecord, readRecord and parseRecord in turn; new items
 * pass through formatRecord and storeNewRecord, which asks nextItemId for the id. Nothing is
 * cached here, so each call works on what the store holds at that moment.
 */
#include "game/profile/inventory_format.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/profile/keys.h"
#include "game/profile/weapon_tiers.h"

namespace flail::inventory {

namespace {

// A whole 32-bit decimal number and nothing else ("-5", "12"; not "", " 5", "5.5", "+5").
std::optional<int> wholeNumber(std::string_view s) {
  int v = 0;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  // from_chars stops at the first character it cannot use: "5.5" yields 5 without an error and
  // only p != end rejects it. A value beyond 32 bits is caught by ec.
  if (s.empty() || ec != std::errc() || p != end) return std::nullopt;
  return v;
}

// Yields one piece more than there are separators, so "1;2;" gives "1", "2" and "", and an empty
// text gives one empty piece. The pieces are views into s and must not outlive its text.
std::vector<std::string_view> splitAt(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return out;
}

// Used for error messages only; the order must follow the field numbers of a record.
const char* const kFieldNames[kRecordFields] = {"weapon number", "origin", "level", "damage bonus", "crit bonus",
                                                "stun bonus",    "disarm bonus", "flight bonus", "weight bonus"};

}  // namespace

ItemRecord ItemRecord::fresh(int weaponNumber) {
  ItemRecord r;
  r.weaponNumber = weaponNumber;
  return r;
}

std::string formatRecord(const ItemRecord& r) {
  std::string s = std::to_string(r.weaponNumber);
  s += ';';
  // Written unescaped: a ";" inside the origin would shift every field after it when the record is
  // read back.
  s += r.origin;
  // The order of this list is the stored order of fields 2 to 8. It must match the pointer table
  // in parseRecord, or saved records change meaning.
  for (int v : {r.level, r.damage, r.critChance, r.stun, r.disarm, r.flight, r.weight}) {
    s += ';';
    s += std::to_string(v);
  }
  return s;
}

std::optional<ItemRecord> parseRecord(std::string_view text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<ItemRecord> {
    if (error) *error = "item record \"" + std::string(text) + "\": " + why;
    return std::nullopt;
  };
  std::vector<std::string_view> f = splitAt(text, ';');
  // An empty text still splits into one piece, so without this test it would be reported as having
  // 1 field.
  if (text.empty()) return fail("is empty");
  if (f.size() < size_t(kRecordFields))
    return fail("has " + std::to_string(f.size()) + " fields, needs " + std::to_string(kRecordFields));
  ItemRecord r;
  // Targets by field index. The null entry marks the origin, which is text and is copied after the
  // loop.
  int* numbers[kRecordFields] = {&r.weaponNumber, nullptr,   &r.level,  &r.damage, &r.critChance,
                                 &r.stun,         &r.disarm, &r.flight, &r.weight};
  for (int i = 0; i < kRecordFields; ++i) {
    if (!numbers[i]) continue;
    std::optional<int> v = wholeNumber(f[size_t(i)]);
    if (!v)
      return fail("field " + std::to_string(i) + " (" + kFieldNames[i] + ") \"" + std::string(f[size_t(i)]) +
                  "\" is not a whole number");
    *numbers[i] = *v;
  }
  r.origin = std::string(f[1]);
  return r;
}

std::vector<std::string> splitItems(std::string_view items) {
  std::vector<std::string> out;
  for (std::string_view id : splitAt(items, ';'))
    if (!id.empty()) out.emplace_back(id);
  return out;
}

std::string joinItems(const std::vector<std::string>& ids) {
  std::string s;
  for (const std::string& id : ids) {
    if (id.empty()) continue;
    // The separator goes in only once something is written, so the result has no leading or
    // trailing ";".
    if (!s.empty()) s += ';';
    s += id;
  }
  return s;
}

// Splitting and rejoining also tidies the list: "1;;2;" with "3" appended becomes "1;2;3".
// Duplicates are not checked for.
std::string appendItem(std::string_view items, std::string_view id) {
  std::vector<std::string> ids = splitItems(items);
  ids.emplace_back(id);
  return joinItems(ids);
}

std::string removeItem(std::string_view items, std::string_view id) {
  std::vector<std::string> ids = splitItems(items);
  // Ids are compared as text, so "01" does not match "1".
  std::erase(ids, std::string(id));
  return joinItems(ids);
}

std::vector<int> parseWeaponNumbers(std::string_view list, std::string* error) {
  std::vector<int> out;
  for (std::string_view piece : splitAt(list, ',')) {
    // The trailing comma of "1,5,12," leaves an empty last piece, which is not an error.
    if (piece.empty()) continue;
    if (std::optional<int> v = wholeNumber(piece)) {
      out.push_back(*v);
    } else if (error) {
      // Messages accumulate, one per bad piece, after whatever the caller's string already held.
      if (!error->empty()) *error += "; ";
      *error += "weapon list \"" + std::string(list) + "\": \"" + std::string(piece) + "\" is not a whole number";
    }
  }
  return out;
}

std::string formatWeaponNumbers(const std::vector<int>& numbers) {
  std::string s;
  for (int n : numbers) s += std::to_string(n) + ",";
  return s;
}

std::optional<ItemRecord> readRecord(const Prefs& prefs, std::string_view id, std::string* error) {
  std::string key = keys::itemRecord(id);
  std::string text = prefs.getString(key);
  // An absent key and an empty string both read as "", so both count as no record.
  if (text.empty()) {
    if (error) *error = "item \"" + std::string(id) + "\" has no record under key \"" + key + "\"";
    return std::nullopt;
  }
  std::string why;
  std::optional<ItemRecord> r = parseRecord(text, &why);
  if (!r && error) *error = "item \"" + std::string(id) + "\" (key \"" + key + "\"): " + why;
  return r;
}

std::optional<ItemRecord> equippedRecord(const Prefs& prefs, std::string* error) {
  std::string id = prefs.getString(keys::kWeapon);
  if (id.empty()) {
    if (error) *error = std::string("no item equipped (key \"") + keys::kWeapon + "\" is empty)";
    return std::nullopt;
  }
  return readRecord(prefs, id, error);
}

int nextItemId(const Prefs& prefs, std::string* note) {
  const int last = prefs.getInt(keys::kLastItem);
  int listed = 0;
  for (const std::string& id : splitItems(prefs.getString(keys::kItems)))
    if (std::optional<int> n = wholeNumber(id); n && *n > listed) listed = *n;
  // Held in 64 bits so that adding 1 to a "lastItem" of 2147483647 does not overflow.
  const int64_t above = std::max({last, listed, 0});
  std::string why;
  if (last < 0) why = std::string("\"") + keys::kLastItem + "\" is " + std::to_string(last) + ", below 0";
  // Replaces the note about a negative value when both apply: with "lastItem" -3 and items "1;4"
  // the note names item 4, and the search starts at 5.
  if (listed > std::max(last, 0))
    why = std::string("\"") + keys::kLastItem + "\" is " + std::to_string(last) + " but \"" + keys::kItems +
          "\" lists item " + std::to_string(listed);
  // A record under the next id belongs to an item issued before (a deleted item keeps its record).
  int64_t id = above + 1;
  while (id <= std::numeric_limits<int>::max() && prefs.hasKey(keys::itemRecord(int(id)))) ++id;
  // With "lastItem" 3 and records under 4 and 5, the loop stops at 6 and the note says items up to
  // 5 have records.
  if (id > above + 1)
    why += (why.empty() ? "" : "; ") + std::string("items up to ") + std::to_string(id - 1) +
           " have records in the store already";
  // Ids start at 1, which leaves 0 free to mean that none is left.
  const int next = id <= std::numeric_limits<int>::max() ? int(id) : 0;
  if (note && !why.empty())
    *note = why + (next ? "; the new item gets id " + std::to_string(next) : "; no item id is left");
  return next;
}

int storeNewRecord(Prefs& prefs, const std::string& record) {
  std::string note;
  const int id = nextItemId(prefs, &note);
  if (!note.empty()) log::warn("inventory: " + note);
  if (id == 0) return 0;
  // The record goes in before the list names it. If only this write happened, nextItemId would
  // still skip the id because its key exists.
  prefs.setString(keys::itemRecord(id), record);
  prefs.setString(keys::kItems, appendItem(prefs.getString(keys::kItems), std::to_string(id)));
  prefs.setInt(keys::kLastItem, id);
  return id;
}

int storeNewItem(Prefs& prefs, const ItemRecord& r) { return storeNewRecord(prefs, formatRecord(r)); }

void deleteItem(Prefs& prefs, std::string_view id) {
  std::string items = prefs.getString(keys::kItems);
  std::string after = removeItem(items, id);
  // The list is written back only when its text changed.
  if (after != items) prefs.setString(keys::kItems, after);
}

std::vector<int> ownedWeaponNumbers(const Prefs& prefs) {
  std::vector<int> out;
  for (const std::string& id : splitItems(prefs.getString(keys::kItems))) {
    // No error text is requested, so an unreadable record is skipped silently.
    std::optional<ItemRecord> r = readRecord(prefs, id);
    if (r && std::find(out.begin(), out.end(), r->weaponNumber) == out.end()) out.push_back(r->weaponNumber);
  }
  return out;
}

std::optional<Color> rarityTint(int weaponNumber) {
  const WeaponTier* tier = weaponTier(weaponNumber);
  if (!tier) return std::nullopt;
  return Color{tier->r, tier->g, tier->b, tier->a};
}

std::optional<Color> itemTint(int weaponNumber, bool crafted) {
  // The tier is asked first, so the crafted tint shows only on weapon numbers without one.
  if (std::optional<Color> tier = rarityTint(weaponNumber)) return tier;
  if (crafted) return kCraftedTint;
  return std::nullopt;
}

// A flight bonus of 5 adds 0.005. A negative one lowers the drag: 0.2 with -500 would be -0.3 and
// is raised to kMinDrag.
float upgradedDrag(float drag, int flight) { return std::max(drag + float(flight) / 1000.0f, kMinDrag); }

}  // namespace flail::inventory
