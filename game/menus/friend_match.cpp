/*
 * Puts the online service's room state on the hub's panel and passes the player's code and arena
 * to it. Open, Join and Cancel act on the panel and the service, while Update polls the status
 * every frame the panel is on. Two remembered strings drive the line: `seen_` is the last status
 * read from the service and `shown_` the last text handed to the label, so a note of the panel's
 * own changes `shown_` alone.
 */
#include "game/menus/friend_match.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/online.h"
#include "engine/store/prefs.h"
#include "engine/ui/components.h"
#include "game/match/arenas.h"
#include "game/profile/keys.h"
#include "game/scene/scene_util.h"

namespace flail {

namespace {

GameObject* panelOf(GameObject& holder) { return holder.child("friendPanel"); }

}  // namespace

// `code` is written only when all four characters are digits, so a refused text leaves the
// caller's value as it was. Leading zeros count as digits: "0042" is accepted and gives 42.
bool FriendMatch::parseCode(const std::string& text, int& code) {
  if (text.size() != 4) return false;
  int c = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    c = c * 10 + (ch - '0');
  }
  code = c;
  return true;
}

void FriendMatch::Start() {
  // Back from a match: the panel opens on how it ended.
  OnlineService* s = engine().service<OnlineService>();
  if (s && s->takeMatchEnded()) Open();
}

void FriendMatch::Open() {
  if (GameObject* p = panelOf(gameObject())) p->setActive(true);
  OnlineService* s = engine().service<OnlineService>();
  seen_ = s ? s->status() : "";
  show(seen_);
}

void FriendMatch::show(const std::string& line) {
  if (line == shown_) return;
  shown_ = line;
  GameObject* p = panelOf(gameObject());
  if (GameObject* t = p ? p->child("t_friendStatus") : nullptr) setText(t, line);
}

void FriendMatch::Join() {
  OnlineService* s = engine().service<OnlineService>();
  if (!s) return show("此版本不能在线对战");
  GameObject* p = panelOf(gameObject());
  GameObject* field = p ? p->child("t_roomCode") : nullptr;
  auto* in = field ? field->getComponent<InputField>() : nullptr;
  int code = 0;
  if (!in || !parseCode(in->text, code)) return show("请输入四位数字的房间号");
  const Prefs* prefs = engine().service<Prefs>();
  s->join(code, arenas::arenaOf(prefs ? prefs->getInt(keys::kVersusArena) : 0).digit);
  // Reading the status back at once puts it on the line in the same frame, and the next Update
  // finds it already seen.
  seen_ = s->status();
  show(seen_);
}

void FriendMatch::Cancel() {
  if (OnlineService* s = engine().service<OnlineService>()) s->cancel();
  if (GameObject* p = panelOf(gameObject())) p->setActive(false);
  shown_.clear();
}

void FriendMatch::Update() {
  GameObject* p = panelOf(gameObject());
  OnlineService* s = engine().service<OnlineService>();
  if (!p || !s || !p->activeSelf()) return;
  // The service's line when it changes; a note of the panel's own (a bad code) stays until then.
  if (s->status() == seen_) return;
  seen_ = s->status();
  show(seen_);
}

void FriendMatch::reflect(TypeBuilder<FriendMatch>& t) {
  t.FLAIL_MESSAGE(Open);
  t.FLAIL_MESSAGE(Join);
  t.FLAIL_MESSAGE(Cancel);
}

}  // namespace flail
