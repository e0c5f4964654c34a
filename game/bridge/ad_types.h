#pragma once
// What an advert request answers: the result, the answer object built from the "VideoCallBack"
// message, and the answer callbacks that can be combined under one advert position.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace flail::Zn {

enum class ADResult { NotReady = -1, Success = 0, Failed = 1 };
const char* ADResultName(ADResult r);  // "NotReady", "Success", "Failed"

// One answer: the fields of the "VideoCallBack" message by key. A missing key reads as "".
class ADParam {
 public:
  // The message's "#"-separated fields, in this order.
  static constexpr const char* kKeys[6] = {"positionName", "result", "ecpm", "sid", "agentName", "openType"};

  std::map<std::string, std::string> mDict;

  ADParam() = default;
  explicit ADParam(std::map<std::string, std::string> dict) : mDict(std::move(dict)) {}
  // Splits at "#" and pairs the pieces with the keys in order; pieces beyond the sixth are
  // ignored, a shorter message fills only the keys it reaches.
  static ADParam FromMessage(const std::string& message);

  std::string Get(const std::string& key) const;
  // "" -> Failed; "true" in any letter case -> Success; "false" in any case -> Failed. Any other
  // text is not a result the library sends: it reads as Failed, with a warning.
  ADResult GetResult() const;
  // "" -> 0, else the decimal integer; text that is not one reads as 0, with a warning.
  int GetEcpm() const;
  std::string GetPositionName() const { return Get("positionName"); }
  std::string GetSid() const { return Get("sid"); }
  std::string GetAgentName() const { return Get("agentName"); }
  std::string GetOpenType() const { return Get("openType"); }
};

// An answer callback: one or more functions called in the order they were combined. The answer
// object is nullptr when there is none (a position that was not ready).
class ADCallback {
 public:
  using Fn = std::function<void(ADResult, const ADParam*)>;

  ADCallback() = default;
  ADCallback(std::nullptr_t) {}
  ADCallback(Fn fn) {
    if (fn) fns_.push_back(std::move(fn));
  }
  template <typename F, typename = std::enable_if_t<std::is_invocable_v<F, ADResult, const ADParam*>>>
  ADCallback(F f) : ADCallback(Fn(std::move(f))) {}

  ADCallback& operator+=(const ADCallback& other) {
    fns_.insert(fns_.end(), other.fns_.begin(), other.fns_.end());
    return *this;
  }
  explicit operator bool() const { return !fns_.empty(); }
  size_t size() const { return fns_.size(); }
  void operator()(ADResult result, const ADParam* param) const {
    std::vector<Fn> fns = fns_;  // a callback may combine or clear others while it runs
    for (const Fn& f : fns) f(result, param);
  }

 private:
  std::vector<Fn> fns_;
};

}  // namespace flail::Zn
