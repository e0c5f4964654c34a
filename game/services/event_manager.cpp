/*
 * Keeps track of the running engine's current EventManager and names the keys for the bus's error
 * messages. The record is an engine service, made by the first manager to awake; later ones only
 * repoint it, so the last one wins.
 */
#include "game/services/event_manager.h"

namespace flail {

namespace {

// The running engine's last EventManager.
struct EventInstance {
  Ref<EventManager> instance;
};

}  // namespace

const char* EventKeyName(EventKey key) {
  switch (key) {
    case EventKey::EventNone: return "EventNone";
    case EventKey::EventLanguageChange: return "EventLanguageChange";
    case EventKey::EventLoadAssetBundle: return "EventLoadAssetBundle";
    case EventKey::EventUpdateLoadProgress: return "EventUpdateLoadProgress";
    case EventKey::EventRefreshVideoClick: return "EventRefreshVideoClick";
  }
  // The text lives in a per-thread buffer: the pointer holds until this thread's next call with a
  // value outside the list.
  static thread_local std::string number;
  number = std::to_string(int(key));
  return number.c_str();
}

EventManager* EventManager::eventInstance() {
  Engine* e = Engine::current();
  if (!e) return nullptr;
  auto* s = e->service<EventInstance>();
  return s ? s->instance.get() : nullptr;
}

void EventManager::Awake() {
  auto* s = engine().service<EventInstance>();
  if (!s) {
    auto made = std::make_shared<EventInstance>();
    s = made.get();
    engine().setService<EventInstance>(made);
  }
  s->instance = this;
}

}  // namespace flail
