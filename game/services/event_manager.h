#pragma once
// EventManager: a local publish/subscribe bus keyed by EventKey.
//
// Subscribers are callbacks of one type per key: CallBack<> (no arguments), CallBack<T>,
// CallBack<T, U>, CallBack<T, U, V>, and with a result CallBackR<R>, CallBackR<T, R>, … (the
// result type last). A callback is a handle: copies of it are the same subscription, so the
// handle that was added is the one to remove.
//
// A key holding subscribers of one type refuses a callback of another type ("callBack type is
// error: type must" followed by the held type's name, in the error log). A key whose entry is
// empty, or holds another type, answers a trigger with "this event list is null:" followed by
// the key's name; a key never used is ignored silently.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace flail {

enum class EventKey {
  EventNone = 0,
  EventLanguageChange = 1,
  EventLoadAssetBundle = 2,
  EventUpdateLoadProgress = 3,
  EventRefreshVideoClick = 4,
};
const char* EventKeyName(EventKey key);  // "EventLanguageChange"; a value outside the list: its number

namespace event_detail {

template <typename T>
std::string argName() {
  if constexpr (std::is_same_v<T, int>) return "int";
  else if constexpr (std::is_same_v<T, float>) return "float";
  else if constexpr (std::is_same_v<T, double>) return "double";
  else if constexpr (std::is_same_v<T, bool>) return "bool";
  else if constexpr (std::is_same_v<T, std::string>) return "string";
  else if constexpr (std::is_same_v<T, void>) return "void";
  else return typeid(T).name();
}

template <typename... A>
std::string argList() {
  std::string s;
  ((s += (s.empty() ? "" : ",") + argName<A>()), ...);
  return s;
}

}  // namespace event_detail

// A callback with arguments A… and result R, shared by its copies.
template <typename R, typename... A>
class EventCallback {
 public:
  using Fn = std::function<R(A...)>;
  EventCallback() = default;
  template <typename F, typename = std::enable_if_t<std::is_invocable_r_v<R, F, A...>>>
  EventCallback(F f) : fn_(std::make_shared<Fn>(std::move(f))) {}

  explicit operator bool() const { return fn_ && *fn_; }
  R operator()(A... a) const { return (*fn_)(std::forward<A>(a)...); }
  bool operator==(const EventCallback& o) const { return fn_ == o.fn_; }

  // "CallBack", "CallBack<int>", "CallBackR<int,bool>" (the result last).
  static std::string typeName() {
    if constexpr (std::is_void_v<R>) {
      std::string args = event_detail::argList<A...>();
      return args.empty() ? "CallBack" : "CallBack<" + args + ">";
    } else {
      std::string args = event_detail::argList<A...>();
      return "CallBackR<" + (args.empty() ? "" : args + ",") + event_detail::argName<R>() + ">";
    }
  }
  const std::shared_ptr<Fn>& handle() const { return fn_; }

 private:
  std::shared_ptr<Fn> fn_;
};

template <typename... A>
using CallBack = EventCallback<void, A...>;

namespace event_detail {
// CallBackR<T…, R>: the last type is the result.
template <typename Args, typename... Rest>
struct SplitLast;
template <typename... Done, typename R>
struct SplitLast<std::tuple<Done...>, R> {
  using type = EventCallback<R, Done...>;
};
template <typename... Done, typename T, typename U, typename... Rest>
struct SplitLast<std::tuple<Done...>, T, U, Rest...> : SplitLast<std::tuple<Done..., T>, U, Rest...> {};
}  // namespace event_detail

template <typename... TR>
using CallBackR = typename event_detail::SplitLast<std::tuple<>, TR...>::type;

class EventManager : public Component {
 public:
  // One key's subscribers, all of one callback type (none: any type may come).
  struct Entry {
    std::type_index type = typeid(void);
    std::string typeName;
    std::vector<std::shared_ptr<void>> subscribers;  // the callbacks' shared functions, in order
    bool empty() const { return subscribers.empty(); }
  };
  std::map<EventKey, Entry> eventDic;

  // The last EventManager created in the running engine (nullptr when none or removed).
  static EventManager* eventInstance();

  void Awake() override;

  template <typename R, typename... A>
  void AddEvent(EventKey key, const EventCallback<R, A...>& callBack) {
    Entry* e = checked<R, A...>(key);
    if (!e || !callBack) return;
    e->type = typeid(EventCallback<R, A...>);
    e->typeName = EventCallback<R, A...>::typeName();
    e->subscribers.push_back(callBack.handle());
  }

  template <typename R, typename... A>
  void AddSingleEvent(EventKey key, const EventCallback<R, A...>& callBack) {
    Entry& e = eventDic[key];
    e = Entry{};
    if (!callBack) return;
    e.type = typeid(EventCallback<R, A...>);
    e.typeName = EventCallback<R, A...>::typeName();
    e.subscribers.push_back(callBack.handle());
  }

  template <typename R, typename... A>
  void DelEvent(EventKey key, const EventCallback<R, A...>& callBack) {
    Entry* e = checked<R, A...>(key);
    if (!e) return;
    for (size_t i = e->subscribers.size(); i-- > 0;) {
      if (e->subscribers[i] == callBack.handle()) {
        e->subscribers.erase(e->subscribers.begin() + std::ptrdiff_t(i));
        break;
      }
    }
    if (e->empty()) *e = Entry{};
  }

  // Calls the subscribers of `key` (the argument-less kind) in the order they were added.
  void TriggerEvent(EventKey key) { Trigger<void>(key, nullptr); }
  template <typename... A>
  void TriggerEvent(EventKey key, A... args) { Trigger<void, A...>(key, nullptr, std::move(args)...); }
  // With a result: the last subscriber's, or nothing when none was called.
  template <typename R, typename... A>
  std::optional<R> TriggerEventR(EventKey key, A... args) {
    std::optional<R> out;
    Trigger<R, A...>(key, &out, std::move(args)...);
    return out;
  }

 private:
  template <typename R, typename... A>
  Entry* checked(EventKey key) {
    Entry& e = eventDic[key];
    if (!e.empty() && e.type != std::type_index(typeid(EventCallback<R, A...>))) {
      log::error("callBack type is error: type must " + e.typeName);
      return nullptr;
    }
    return &e;
  }

  template <typename R>
  using Result = std::optional<std::conditional_t<std::is_void_v<R>, int, R>>;

  template <typename R, typename... A>
  void Trigger(EventKey key, Result<R>* out, A... args) {
    auto it = eventDic.find(key);
    if (it == eventDic.end()) return;
    Entry& e = it->second;
    if (e.empty() || e.type != std::type_index(typeid(EventCallback<R, A...>))) {
      log::error(std::string("this event list is null:") + EventKeyName(key));
      return;
    }
    using Fn = typename EventCallback<R, A...>::Fn;
    std::vector<std::shared_ptr<void>> subs = e.subscribers;  // a subscriber may change the list
    for (const auto& s : subs) {
      Fn& fn = *std::static_pointer_cast<Fn>(s);
      if constexpr (std::is_void_v<R>) {
        fn(args...);
      } else {
        *out = fn(args...);
      }
    }
  }
};

}  // namespace flail
