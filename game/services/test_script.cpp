/*
 * Turns the text typed into the developer panel into profile changes in two passes: the fields are
 * parsed and checked first, and only then is the profile written and the main menu loaded. The
 * toggle is the inverse of SdkController::isAd(), both when Start sets it and when the button
 * handler reads it back.
 */
#include "game/services/test_script.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "engine/ui/components.h"
#include "game/profile/keys.h"
#include "game/services/sdk_controller.h"

namespace flail {

// Trims by moving b and e inward, then accepts one sign and digits only: " +12 " gives 12, while
// "", "-" and "12a" give nullopt.
std::optional<int> TestScript::parseInt(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  if (b == e) return std::nullopt;
  bool negative = false;
  if (text[b] == '+' || text[b] == '-') negative = text[b++] == '-';
  if (b == e) return std::nullopt;
  int64_t v = 0;
  for (size_t i = b; i < e; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    v = v * 10 + (text[i] - '0');
    // Stopping here keeps a long digit string from overflowing the 64-bit value. The bound is one
    // above INT_MAX so that "-2147483648" gets through; the range check after the loop turns away
    // the positive 2147483648.
    if (v > int64_t(INT_MAX) + 1) return std::nullopt;
  }
  if (negative) v = -v;
  if (v < INT_MIN || v > INT_MAX) return std::nullopt;
  return int(v);
}

void TestScript::Start() {
  if (Toggle* t = isAd.get())
    t->setIsOn(!SdkController::isAd(), false);
  else
    log::error("TestScript on \"" + gameObject().path() + "\": isAd is not set");
}

void TestScript::onGmOkBtnClick() {
  Prefs* prefs = engine().service<Prefs>();
  if (!prefs) {
    log::error("TestScript: no profile to write to");
    return;
  }
  auto textOf = [](const Ref<InputField>& f) { return f ? f->text : std::string(); };
  auto blank = [](const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
  };
  // Everything is read before anything is stored, so a typo stores nothing.
  struct Read {
    const char* field;
    std::string text;
    // Starts as the answer for a blank field: 0 adds nothing to gold or gem, and nullopt leaves
    // the level alone. A failed parse returns before storing, so gold and gem can be dereferenced
    // below.
    std::optional<int> value;
  } reads[] = {{"gold", textOf(gold), 0}, {"gem", textOf(gem), 0}, {"level", textOf(level), std::nullopt}};
  for (Read& r : reads) {
    if (blank(r.text)) continue;
    r.value = parseInt(r.text);
    // Only the level has a lower limit; a negative amount is accepted and takes gold or gems away.
    bool bad = !r.value || (std::string(r.field) == "level" && *r.value < 1);
    if (bad) {
      log::warn("TestScript: " + std::string(r.field) + " \"" + r.text + "\" is not " +
                (std::string(r.field) == "level" ? "a level number (1 or more)" : "a whole number") +
                "; nothing stored");
      return;
    }
  }
  auto add = [&](const char* key, int amount) {
    if (amount == 0) return;
    // Added in 64 bits and then clamped, so 2147483600 plus 100 is stored as 2147483647 instead of
    // wrapping.
    int64_t sum = int64_t(prefs->getInt(key)) + amount;
    prefs->setInt(key, int32_t(std::clamp<int64_t>(sum, INT_MIN, INT_MAX)));
  };
  if (reads[2].value) prefs->setString(keys::kStoryLevel, std::to_string(*reads[2].value));
  add(keys::kGold, *reads[0].value);
  add(keys::kGem, *reads[1].value);
  if (Toggle* t = isAd.get()) SdkController::isAd() = !t->isOn;
  engine().loadScene("MainMenu");
}

void TestScript::reflect(TypeBuilder<TestScript>& t) {
  t.FLAIL_FIELD(gold);
  t.FLAIL_FIELD(gem);
  t.FLAIL_FIELD(level);
  t.FLAIL_FIELD(isAd);
  t.FLAIL_MESSAGE(onGmOkBtnClick);
}

}  // namespace flail
