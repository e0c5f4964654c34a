#pragma once
// CheckInternet: the connectivity probe. Every 50 seconds of game time it fetches the page at the
// build setting "probeAddress" in the background; `InternetStatus` becomes true when a response
// with status 200..298 and a non-empty body arrived, and false on any other status, a network
// error or a refused address. The frame never waits for it: the result lands in the frame after
// the request completed. One probe runs at a time; a component removed while its probe runs
// simply never hears the answer.
#include <string>

#include "engine/core/reflect.h"

namespace flail {

struct WebResponse;

class CheckInternet : public Component {
 public:
  float timer = 0;              // seconds until the next probe
  bool InternetStatus = false;  // the last probe's verdict

  static constexpr float kProbeInterval = 50;
  static constexpr size_t kYieldCharacters = 80;

  // What a probe yields from an answer: the first 80 characters (UTF-8 code points) of the body
  // of a 200..298 response, else "".
  static std::string yieldOf(const WebResponse& r);

  bool probing() const { return probing_; }
  void Update() override;
  static void reflect(TypeBuilder<CheckInternet>& t);

 private:
  void probe();
  bool probing_ = false;
};

}  // namespace flail
