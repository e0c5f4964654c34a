#pragma once
// The advert manager's platform back ends.
//
// ADBase does nothing and answers false, 0 or "". ADAndroid forwards every operation to a static
// method of the publisher's Java bridge class. ADPc, the desktop back end, differs from ADBase
// only in OpenAd(adName): it answers at once with a watched video.
#include <string>

#include "game/bridge/singleton.h"

namespace flail::Zn {

class ADBase : public BackendObject {
 public:
  void init() override {}
  virtual void OpenAd(const std::string& adName) {}
  virtual void OpenAd(const std::string& adName, int width, int height, int x, int y) {}
  virtual void OpenYsAd(const std::string& adName, int width, int height, int x, int y) {}
  virtual void CloseAd(const std::string& adName) {}
  virtual bool IsAdReady(const std::string& adName) { return false; }
  virtual bool IsAdBeOpenInLevel(const std::string& adName, int level) { return false; }
  virtual std::string GetAdPositionParam(const std::string& adName, const std::string& param) { return ""; }
  virtual bool IsAdTypeExist(const std::string& adType) { return false; }
  virtual int GetVideoLimitOpenNum() { return 0; }
};

class ADPc : public ADBase {
 public:
  // The answer of the desktop back end: adName followed by this.
  static constexpr const char* kWatchedAnswer = "#true#1000#headline_video_37886_90#headline#video";
  void OpenAd(const std::string& adName) override;
  using ADBase::OpenAd;
};

class ADAndroid : public ADBase {
 public:
  void OpenAd(const std::string& adName) override;                                   // "openAd"
  void OpenAd(const std::string& adName, int width, int height, int x, int y) override;  // "openYsAd"
  void OpenYsAd(const std::string& adName, int width, int height, int x, int y) override;  // "openYsAd", …, 1
  void CloseAd(const std::string& adName) override;                                  // "closeAd"
  bool IsAdReady(const std::string& adName) override;                                // "isAdReady"
  bool IsAdBeOpenInLevel(const std::string& adName, int level) override;             // "isAdBeOpenInLevel"
  std::string GetAdPositionParam(const std::string& adName, const std::string& param) override;
  bool IsAdTypeExist(const std::string& adName) override;                            // "isAdTypeExist"
  int GetVideoLimitOpenNum() override;                                               // "getVideoLimitOpenNum"
};

}  // namespace flail::Zn
