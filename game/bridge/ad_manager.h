#pragma once
// ADManager: the advert manager of the publisher bridge, on the persistent object "ADManager".
//
// It keeps the answer callbacks of pending rewarded videos by advert position, places native
// adverts in pixel boxes converted from overlay rectangles, waits for a native advert to become
// ready, and forwards every request to its platform back end. The Java side answers a rewarded
// video with the message "VideoCallBack" (one string, six "#"-separated fields) to the object
// "ADManager"; the answer runs and then forgets the callbacks stored for its position.
//
// Per position: idle -> pending (OpenAd stored a callback; a second OpenAd adds its callback to
// the first) -> answered (the message runs every callback once, in order). Per native position:
// idle -> waiting (OpenYsAdWhenReady) -> shown (OpenYsAd), or idle again (CloseAd stops the wait).
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "game/bridge/ad_base.h"
#include "game/bridge/ad_types.h"
#include "game/bridge/singleton.h"

namespace flail::Zn {

// An axis-aligned box in overlay units (x to the right, y up).
struct OverlayBox {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  float width() const { return xMax - xMin; }
  float height() const { return yMax - yMin; }
};

// Where a rectangle of the screen-space overlay lies. Installed as an engine service by the UI
// glue; without it (or for an object with no overlay above it) nothing is converted.
class OverlayGeometry {
 public:
  virtual ~OverlayGeometry() = default;
  struct Bounds {
    OverlayBox rect;    // the rectangle, in its own space
    OverlayBox window;  // a full-size rectangle of its root overlay, in the same space
  };
  // Walks up from `rect` to the first parent carrying an overlay canvas and measures both boxes
  // in the rectangle's space; nullopt when there is none.
  virtual std::optional<Bounds> bounds(GameObject* rect) = 0;
  // The screen's size in pixels.
  virtual Vec2 screenSize() = 0;
};

// A native advert's box measured in the overlay (units; y from the overlay's top).
struct NativeAdParam {
  float width = 0, height = 0, x = 0, y = 0;
  float winWidth = 0, winHeight = 0;
};

// The same box in whole screen pixels.
struct PixelBox {
  int width = 0, height = 0, x = 0, y = 0;
  bool operator==(const PixelBox&) const = default;
};

// Measures a rectangle against its root overlay (all 0 when it has none).
NativeAdParam ConvertNativeParam(const OverlayGeometry::Bounds& b);
// Scales overlay units to screen pixels; each value keeps its integer part. An empty overlay
// (nothing measured) gives an empty box.
PixelBox ScaleToScreen(const NativeAdParam& p, float screenWidth, float screenHeight);

class ADManager : public MonoSingleton<ADManager, ADBase> {
 public:
  static constexpr const char* kClassName = "ADManager";

  using ClickListener = std::function<void(const std::string& position)>;

  // ---- state ----
  std::map<std::string, ADCallback> callFunDt;  // pending answer callbacks by position
  ClickListener adClickFun;                     // advert-click listener; none at start
  struct Wait {
    Ref<GameObject> rect;
    float untilNextAsk = 1;  // scaled seconds
  };
  std::map<std::string, Wait> ysEnumDics;  // native adverts waiting to become ready, by position

  // ---- operations the game uses ----
  // A rewarded video (with a callback) or a plain advert (none) at the position.
  void OpenAd(const std::string& position, ADCallback callback = {});
  // A native advert inside the overlay rectangle.
  void OpenYsAd(GameObject* rect, const std::string& position);
  // The same, as soon as an advert for the position is ready (asked now, then once a second).
  void OpenYsAdWhenReady(GameObject* rect, const std::string& position);
  void CloseAd(const std::string& position);
  bool IsAdReady(const std::string& position);
  // The answer message from the Java side.
  void VideoCallBack(const std::string& message);

  // ---- further operations ----
  // Overlay-unit boxes with the overlay's size, scaled to the screen.
  void OpenAd(const std::string& name, float width, float height, float x, float y, float winSizeW, float winSizeH);
  void OpenYsAd(const std::string& name, float width, float height, float x, float y, float winSizeW, float winSizeH);
  // Whole pixels, straight to the back end.
  void OpenAd(const std::string& name, int width, int height, int x, int y);
  void OpenYsAd(const std::string& name, int width, int height, int x, int y);
  // A native advert in the rectangle, opened through the back end's five-value OpenAd.
  void OpenNativeAd(GameObject* rect, const std::string& name);
  bool IsAdBeOpenInLevel(const std::string& name, int level);
  std::string GetAdPositionParam(const std::string& name, const std::string& param);
  bool IsAdTypeExist(const std::string& adType);
  int GetVideoLimitOpenNum();
  // An advert was clicked (the Java side may send this as a message).
  void AdClicked(const std::string& position);
  void RegisterAdClickedCallFun(ClickListener listener) { adClickFun = std::move(listener); }
  void UnRegisterAdClickedCallFun() { adClickFun = nullptr; }

  // Stores the callback under the position, combined with one already there. Throws
  // std::invalid_argument for an empty callback.
  void AddCallBackFun(const std::string& position, const ADCallback& callback);

  // The box a rectangle converts to on this screen (logs the steps as it goes).
  PixelBox PixelBoxOf(GameObject* rect);
  // The box of a native advert's parameters on this screen (the overlay's size; none: 0 x 0).
  PixelBox ScaledToThisScreen(const NativeAdParam& p);

  void init() override;
  void Update() override;

  static void reflect(TypeBuilder<ADManager>& t);
};

}  // namespace flail::Zn
