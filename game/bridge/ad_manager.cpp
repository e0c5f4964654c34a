/*
 * Asks a platform back end to show adverts and carries its answers back to the game. An advert
 * with a callback goes through a readiness check, then the callback is stored under its position
 * until a "#"-separated message for that position arrives, is parsed and runs it. Adverts placed
 * over a rectangle are first measured against the overlay and scaled to screen pixels; one that is
 * not ready yet waits in ysEnumDics, which Update polls. init must run before the other calls,
 * since they use mInterface without checking it.
 */
#include "game/bridge/ad_manager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "game/bridge/sound.h"

namespace flail::Zn {

// ---- answers ----
const char* ADResultName(ADResult r) {
  switch (r) {
    case ADResult::NotReady: return "NotReady";
    case ADResult::Success: return "Success";
    case ADResult::Failed: return "Failed";
  }
  return "Failed";
}

// Gives the fields to kKeys in order and stops at the last "#", so keys the message does not reach
// stay out of mDict, while an empty field is stored as "". With "a##c" the first three keys get
// "a", "" and "c". Text after the last key's "#" is dropped.
ADParam ADParam::FromMessage(const std::string& message) {
  ADParam p;
  size_t start = 0;
  for (const char* key : kKeys) {
    size_t hash = message.find('#', start);
    p.mDict[key] = message.substr(start, hash == std::string::npos ? std::string::npos : hash - start);
    if (hash == std::string::npos) break;
    start = hash + 1;
  }
  return p;
}

std::string ADParam::Get(const std::string& key) const {
  auto it = mDict.find(key);
  return it == mDict.end() ? std::string() : it->second;
}

namespace {

// The cast to unsigned char matters: isspace is undefined for negative values, which bytes of
// UTF-8 text can be where char is signed.
std::string trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

std::string lowered(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

ADResult ADParam::GetResult() const {
  std::string r = Get("result");
  // A missing or empty result fails silently; the warning below is kept for text that is present
  // but unreadable. Case and outer blanks do not matter, so " TRUE " is a success.
  if (r.empty()) return ADResult::Failed;
  std::string word = lowered(trimmed(r));
  if (word == "true") return ADResult::Success;
  if (word == "false") return ADResult::Failed;
  log::warn("advert answer for \"" + GetPositionName() + "\": result \"" + r + "\" is neither true nor false; read as failed");
  return ADResult::Failed;
}

int ADParam::GetEcpm() const {
  std::string raw = Get("ecpm");
  if (raw.empty()) return 0;
  std::string t = trimmed(raw);
  const char* first = t.data();
  const char* last = t.data() + t.size();
  // from_chars does not accept a leading plus sign, so it is skipped here.
  if (first != last && *first == '+') ++first;
  int v = 0;
  auto [end, ec] = std::from_chars(first, last, v);
  // The whole text must be one int: "12.5" stops at the point and "99999999999" overflows, so both
  // are read as 0 with a warning.
  if (ec != std::errc() || end != last || first == last) {
    log::warn("advert answer for \"" + GetPositionName() + "\": ecpm \"" + raw + "\" is not a whole number; read as 0");
    return 0;
  }
  return v;
}

// ---- rectangles ----
NativeAdParam ConvertNativeParam(const OverlayGeometry::Bounds& b) {
  NativeAdParam p;
  p.width = b.rect.width();
  p.height = b.rect.height();
  // Makes the position relative to the overlay's corner. The source has y up and the result has y
  // down: with a window top at 1000 and a rectangle top at 900, y is 100.
  p.x = b.rect.xMin - b.window.xMin;
  p.y = b.window.yMax - b.rect.yMax;  // from the overlay's top
  p.winWidth = b.window.width();
  p.winHeight = b.window.height();
  return p;
}

PixelBox ScaleToScreen(const NativeAdParam& p, float screenWidth, float screenHeight) {
  // Nothing measured: no overlay to scale against (and no division by zero).
  if (!(p.winWidth > 0) || !(p.winHeight > 0)) return {};
  // Each axis has its own scale. A width of 200 in a window 1000 wide, on a screen 2000 wide,
  // becomes 400.
  const double sx = double(screenWidth) / p.winWidth;
  const double sy = double(screenHeight) / p.winHeight;
  auto whole = [](double v) {
    // Drops the fraction towards zero, then clamps, because converting a double outside int's
    // range is undefined. NaN and infinity become 0, not the limit.
    v = std::trunc(v);
    if (!std::isfinite(v)) return 0;
    return int(std::clamp(v, -2147483648.0, 2147483647.0));
  };
  return {whole(p.width * sx), whole(p.height * sy), whole(p.x * sx), whole(p.y * sy)};
}

// ---- the manager ----
void ADManager::reflect(TypeBuilder<ADManager>& t) {
  t.FLAIL_FIELD(mTag);
  t.FLAIL_MESSAGE(VideoCallBack);
  t.FLAIL_MESSAGE(AdClicked);
}

void ADManager::init() {
  // Keeps a back end that is already set, so the Android one is only the default.
  if (!mInterface) mInterface = std::make_unique<ADAndroid>();
}

void ADManager::OpenAd(const std::string& position, ADCallback callback) {
  log::info("ADManger OpenAd : " + position);
  // When no advert is ready, the callback runs before this call returns, with a null answer, so
  // callbacks must not read the answer without checking it.
  if (IsAdReady(position)) {
    if (callback) {
      Sound::SoundMute();
      // Stored before the back end is called, because the desktop one answers at once; an answer
      // that found no callback would be dropped and the sound left muted.
      AddCallBackFun(position, callback);
    }
    mInterface->OpenAd(position);
  } else if (callback) {
    callback(ADResult::NotReady, nullptr);
  }
}

void ADManager::AddCallBackFun(const std::string& position, const ADCallback& callback) {
  if (!callback) throw std::invalid_argument("AddCallBackFun callBackFun is null !");
  // A second callback for a waiting position joins the first, and one answer then serves both.
  auto it = callFunDt.find(position);
  if (it == callFunDt.end())
    callFunDt.emplace(position, callback);
  else
    it->second += callback;
}

bool ADManager::IsAdReady(const std::string& position) {
  // The developer build on a desktop always has an advert to show (the desktop back end's).
  Platform* platform = Platform::of(engine());
  if (platform && platform->isEditor() && Platform::isDesktop()) return true;
  return mInterface->IsAdReady(position);
}

PixelBox ADManager::PixelBoxOf(GameObject* rect) {
  auto* geometry = engine().service<OverlayGeometry>();
  NativeAdParam p;
  Vec2 screen{0, 0};
  if (geometry) {
    screen = geometry->screenSize();
    if (!rect) log::warn("ConvertNativeParam: the rectangle no longer exists");
    if (auto b = rect ? geometry->bounds(rect) : std::nullopt) p = ConvertNativeParam(*b);
  }
  log::infof("ConvertNativeParam: width:{} height:{} x:{} y:{} winWidth:{} winHeight:{}", p.width, p.height, p.x, p.y,
             p.winWidth, p.winHeight);
  log::infof("winSizeW:{} winSizeH:{}", p.winWidth, p.winHeight);
  PixelBox box = ScaleToScreen(p, screen.x, screen.y);
  log::infof("openYsAd: w: {}  h:{}  x:{}  y:{}, {},{}", box.width, box.height, box.x, box.y, screen.x, screen.y);
  return box;
}

void ADManager::OpenYsAd(GameObject* rect, const std::string& position) {
  PixelBox b = PixelBoxOf(rect);
  mInterface->OpenYsAd(position, b.width, b.height, b.x, b.y);
}

void ADManager::OpenNativeAd(GameObject* rect, const std::string& name) {
  PixelBox b = PixelBoxOf(rect);
  mInterface->OpenAd(name, b.width, b.height, b.x, b.y);
}

void ADManager::OpenYsAdWhenReady(GameObject* rect, const std::string& position) {
  // The first wait keeps its rectangle; a repeated ask for the position is ignored, even with
  // another rectangle.
  if (ysEnumDics.count(position)) {
    log::warn("Don't open same positionName repeated!");
    return;
  }
  // The first ask is now; a ready advert opens at once and leaves no wait behind.
  if (IsAdReady(position)) {
    log::info("ExecuteWhenAdReady callback");
    OpenYsAd(rect, position);
    return;
  }
  ysEnumDics[position] = Wait{Ref<GameObject>(rect), 1.0f};
}

void ADManager::Update() {
  if (ysEnumDics.empty()) return;
  const float dt = engine().time().deltaTime;
  // Due positions are copied out first, since the second loop erases entries and calls the back
  // end, either of which could upset a running iteration of the map.
  std::vector<std::string> due;
  for (auto& [position, wait] : ysEnumDics) {
    wait.untilNextAsk -= dt;
    if (wait.untilNextAsk <= 0) due.push_back(position);
  }
  for (const std::string& position : due) {
    auto it = ysEnumDics.find(position);
    if (it == ysEnumDics.end()) continue;  // closed by an earlier one
    if (!IsAdReady(position)) {
      // Restarts from a full 1.0 without carrying the overshoot, so one long frame of 3.0 causes
      // one ask, not three.
      it->second.untilNextAsk = 1.0f;
      continue;
    }
    // Read before the erase, which destroys the entry. It may be null if the object has gone;
    // PixelBoxOf accepts that and logs a warning.
    GameObject* rect = it->second.rect.get();
    ysEnumDics.erase(it);
    log::info("ExecuteWhenAdReady callback");
    OpenYsAd(rect, position);
  }
}

void ADManager::CloseAd(const std::string& position) {
  log::info("ADManger CloseAd : " + position);
  // Cancels a pending wait too, or the advert would open later, once ready. A callback in
  // callFunDt stays stored.
  ysEnumDics.erase(position);
  mInterface->CloseAd(position);
}

void ADManager::VideoCallBack(const std::string& message) {
  ADParam param = ADParam::FromMessage(message);
  const std::string position = param.GetPositionName();
  const ADResult result = param.GetResult();
  auto it = callFunDt.find(position);
  if (it == callFunDt.end()) return;  // nobody waits for this answer
  // Taken out before it runs: a callback that asks for the same position again stores a new
  // callback, which this answer must not wipe.
  ADCallback callback = std::move(it->second);
  callFunDt.erase(it);
  Sound::SoundOpen();
  callback(result, &param);
}

// For rectangles the caller measured in its own window size; just the screen size comes from the
// service. Without the service the screen counts as 0 x 0, and finite input gives a box of zeros.
PixelBox ADManager::ScaledToThisScreen(const NativeAdParam& p) {
  Vec2 screen{0, 0};
  if (auto* g = engine().service<OverlayGeometry>()) screen = g->screenSize();
  return ScaleToScreen(p, screen.x, screen.y);
}

void ADManager::OpenAd(const std::string& name, float width, float height, float x, float y, float winSizeW,
                       float winSizeH) {
  PixelBox b = ScaledToThisScreen({width, height, x, y, winSizeW, winSizeH});
  mInterface->OpenAd(name, b.width, b.height, b.x, b.y);
}

void ADManager::OpenYsAd(const std::string& name, float width, float height, float x, float y, float winSizeW,
                         float winSizeH) {
  PixelBox b = ScaledToThisScreen({width, height, x, y, winSizeW, winSizeH});
  mInterface->OpenYsAd(name, b.width, b.height, b.x, b.y);
}

// Takes values already in the back end's units and passes them on unscaled, unlike the overload
// with a window size.
void ADManager::OpenAd(const std::string& name, int width, int height, int x, int y) {
  mInterface->OpenAd(name, width, height, x, y);
}

void ADManager::OpenYsAd(const std::string& name, int width, int height, int x, int y) {
  mInterface->OpenYsAd(name, width, height, x, y);
}

bool ADManager::IsAdBeOpenInLevel(const std::string& name, int level) { return mInterface->IsAdBeOpenInLevel(name, level); }

std::string ADManager::GetAdPositionParam(const std::string& name, const std::string& param) {
  return mInterface->GetAdPositionParam(name, param);
}

bool ADManager::IsAdTypeExist(const std::string& adType) { return mInterface->IsAdTypeExist(adType); }

int ADManager::GetVideoLimitOpenNum() { return mInterface->GetVideoLimitOpenNum(); }

void ADManager::AdClicked(const std::string& position) {
  if (adClickFun) adClickFun(position);
}

}  // namespace flail::Zn
