#include "game/services/check_internet.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/platform/web_request.h"

namespace flail {

std::string CheckInternet::yieldOf(const WebResponse& r) {
  if (!r.completed() || r.status < 200 || r.status > 298) return "";
  // Cut after 80 code points (a continuation byte never starts one).
  size_t points = 0, i = 0;
  for (; i < r.body.size(); ++i) {
    bool starts = (static_cast<unsigned char>(r.body[i]) & 0xC0) != 0x80;
    if (starts && points++ == kYieldCharacters) break;
  }
  return r.body.substr(0, i);
}

void CheckInternet::Update() {
  timer -= engine().time().deltaTime;
  if (timer < 0) {
    timer = kProbeInterval;
    probe();
  }
}

void CheckInternet::probe() {
  if (probing_) return;  // the last one is still out; its answer will do
  Settings* settings = engine().service<Settings>();
  std::string address = settings ? settings->getString("probeAddress") : "";
  WebRequestOptions o;
  o.keepBodyBytes = kYieldCharacters * 4;  // 80 code points take at most this many bytes
  probing_ = true;
  Ref<CheckInternet> self = this;
  WebRequests::install(engine()).get(address, [self](const WebResponse& r) {
    CheckInternet* c = self.get();
    if (!c) return;
    c->probing_ = false;
    c->InternetStatus = !yieldOf(r).empty();
  }, o);
}

void CheckInternet::reflect(TypeBuilder<CheckInternet>& t) {
  t.FLAIL_FIELD(timer);
  t.FLAIL_FIELD(InternetStatus);
}

}  // namespace flail
