/*
 * Schedules local reminder notifications and keeps one pending per profile key. Awake registers
 * the channel and then runs the four Notify methods, which differ only in key, delay, icon and
 * texts and share schedule(). The identifiers saved in Prefs link one run to the next, since they
 * let a later call withdraw what an earlier one queued.
 */
#include "game/services/noty_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/notifications.h"
#include "engine/platform/platform.h"
#include "engine/store/prefs.h"
#include "game/profile/keys.h"

namespace flail {

namespace {

constexpr const char* kChannelId = "channel_id";

Notifications& service(Engine& engine) {
  Prefs* prefs = engine.service<Prefs>();
  return Notifications::install(engine, prefs ? prefs->path() : "");
}

}  // namespace

// Without platform services this answers false, so the texts fall back to English.
bool NotyManager::russian() const {
  Platform* p = Platform::of(engine());
  return p && p->systemLanguage() == SystemLanguage::Russian;
}

std::string NotyManager::Titles() const { return russian() ? "БЕСПЛАТНЫЙ СУНДУК!" : "FREE CHEST!"; }
std::string NotyManager::Descript() const {
  return russian() ? "Награда ждет тебя. Забирай скорей!" : "The reward is waiting for you. Take quick!";
}
std::string NotyManager::Titles2() const { return russian() ? "БЕСПЛАТНОЕ СУПЕР ОРУЖИЕ!" : "FREE EPIC WEAPON!"; }
std::string NotyManager::Descript2() const {
  // The std::string wrapper is needed because two plain character pointers cannot be joined with
  // +.
  return russian() ? std::string("Забери скорей! Используй промо-код: ") + kPromoCode
                   : std::string("Take it quick! Use promo code: ") + kPromoCode;
}
std::string NotyManager::Titles3() const {
  return russian() ? "Кто-то скрафтил эпик оружие!" : "Someone crafted epic weapon!";
}
std::string NotyManager::Descript3() const {
  return russian() ? "Скорей, брось вызов этому наглецу!" : "Hurry, challenge this impudent man!";
}
std::string NotyManager::Titles6() const { return russian() ? "ТЕБЕ БРОСИЛИ ВЫЗОВ!" : "YOU ARE CALLED TO FIGHT!"; }
std::string NotyManager::Descript6() const {
  return russian() ? "Накажи этого неудачника! Он не на того напал!"
                   : "Punish this loser! He thinks he is stronger than you!";
}

void NotyManager::Awake() {
  // The channel comes first because every reminder scheduled below names it.
  service(engine()).registerChannel({kChannelId, "Default Channel", "Generic notifications", 4});
  Notify();
  Notify4();
  Notify2();
  Notify6();
}

void NotyManager::Notify() { schedule(keys::kNotify, 24, "icon_1", Titles(), Descript()); }
// Text numbers do not follow method numbers: Notify4 uses Titles2 and Notify2 uses Titles3.
void NotyManager::Notify4() { schedule(keys::kNotify4, 100, "icon_1", Titles2(), Descript2()); }
void NotyManager::Notify2() { schedule(keys::kNotify2, 48, "icon_2", Titles3(), Descript3()); }
void NotyManager::Notify6() { schedule(keys::kNotify6, 140, "icon_3", Titles6(), Descript6()); }

// Replaces the reminder held under `key`. Texts arrive already translated, so a later language
// change shows only after the next scheduling.
void NotyManager::schedule(const char* key, int hours, const char* icon, const std::string& title,
                           const std::string& text) {
  Prefs* prefs = engine().service<Prefs>();
  // Without a profile the identifier could not be saved, and a later run could not cancel the
  // notification, so nothing is sent.
  if (!prefs) {
    log::error(std::string("NotyManager: no profile to keep the reminder \"") + key + "\" in");
    return;
  }
  Notifications& n = service(engine());
  // Zero means no identifier is stored. Cancelling before sending keeps repeated calls from piling
  // up copies.
  if (int old = prefs->getInt(key); old != 0) n.cancel(old);
  Notification note;
  note.title = title;
  note.text = text;
  note.largeIcon = icon;
  note.channel = kChannelId;
  // The serial counts seconds: 24 hours adds 86400, 140 hours adds 504000.
  note.fireTime = DateTime::fromSerial(engine().clock().now().serial() + int64_t(hours) * 3600);
  prefs->setInt(key, n.send(note));
}

void NotyManager::reflect(TypeBuilder<NotyManager>& t) {
  t.FLAIL_MESSAGE(Notify);
  t.FLAIL_MESSAGE(Notify2);
  t.FLAIL_MESSAGE(Notify4);
  t.FLAIL_MESSAGE(Notify6);
}

}  // namespace flail
