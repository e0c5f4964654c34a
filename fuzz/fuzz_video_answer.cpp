// Fuzzes the advert answer from the Java side: the "VideoCallBack" message, parsed into an
// answer object and delivered to the callbacks waiting for its position.
//
// Checks, for every input: the parsed fields joined with "#" give back the message (up to its
// sixth field); the result and the ecpm read without failing; a callback stored under the
// answer's position runs exactly once with the same result and position, and is forgotten.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/bridge/ad_manager.h"
#include "game/bridge/register.h"
#include "game/bridge/singleton.h"

using namespace flail;

namespace {

[[noreturn]] void fail(const char* what, const std::string& message) {
  std::fprintf(stderr, "video answer: %s (message of %zu bytes)\n", what, message.size());
  std::abort();
}

// The message up to (not including) its sixth "#", or all of it.
std::string firstSixFields(const std::string& m) {
  size_t at = 0;
  for (int i = 0; i < 6; ++i) {
    size_t hash = m.find('#', at);
    if (hash == std::string::npos) return m;
    if (i == 5) return m.substr(0, hash);
    at = hash + 1;
  }
  return m;
}

Engine* engine = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  log::init(true);
  Zn::SingletonInterfaceExtend::setPlatform(Zn::BridgePlatform::Pc);
  registerBridgeComponents(TypeRegistry::global());
  engine = new Engine(TypeRegistry::global());
  engine->makeCurrent();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string message(reinterpret_cast<const char*>(data), size);

  const Zn::ADParam p = Zn::ADParam::FromMessage(message);
  std::string joined;
  bool first = true;
  for (const char* key : Zn::ADParam::kKeys) {
    auto it = p.mDict.find(key);
    if (it == p.mDict.end()) break;
    joined += (first ? "" : "#") + it->second;
    first = false;
  }
  if (joined != firstSixFields(message)) fail("fields do not join back into the message", message);
  if (p.mDict.size() > 6) fail("more than six fields", message);
  const Zn::ADResult result = p.GetResult();
  (void)p.GetEcpm();
  (void)p.GetSid();
  (void)p.GetAgentName();
  (void)p.GetOpenType();

  Zn::ADManager* ads = Zn::ADManager::Instance();
  const std::string position = p.GetPositionName();
  int runs = 0;
  ads->AddCallBackFun(position, Zn::ADCallback([&](Zn::ADResult r, const Zn::ADParam* answer) {
    ++runs;
    if (!answer) fail("answer without its fields", message);
    if (r != result) fail("callback got another result", message);
    if (answer->GetPositionName() != position) fail("callback got another position", message);
  }));
  ads->VideoCallBack(message);
  if (runs != 1) fail("the waiting callback did not run exactly once", message);
  if (ads->callFunDt.count(position)) fail("the answered callback is still stored", message);
  ads->callFunDt.clear();
  (void)log::drain();
  return 0;
}
