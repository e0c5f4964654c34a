#pragma once
// The publisher bridge's core, exit, tool and statistics managers. Each is a persistent-object
// singleton like ADManager ("CoreManager" with the tag "Core", …) that forwards every operation
// unchanged to its platform back end and returns its answer. The Android back ends make one
// static call each on the publisher's Java bridge class; the desktop back ends answer from the
// build settings (see BridgeSettings).
#include <string>
#include <utility>
#include <vector>

#include "engine/core/json_reader.h"
#include "game/bridge/singleton.h"

namespace flail::Zn {

// The desktop answers: the store channel and project identifier the desktop build reports, and
// the pages it opens in the browser for the user agreement, the privacy policy and more games
// ("" = only a log line).
struct BridgeSettings {
  std::string channel = "common";
  std::string prjid;
  std::string userAgreementAddress;
  std::string privacyPolicyAddress;
  std::string moreGamesAddress;

  static BridgeSettings& current();
  // Reads the keys "channel", "prjid", "userAgreementAddress", "privacyPolicyAddress" and
  // "moreGamesAddress" where present. A value that is not a string is a ContentError naming
  // the file, the line and the key.
  static BridgeSettings read(const json_reader::Value& settings, const std::string& file);
};

// ---- core: channel, project, agreements ----
class CoreBase : public BackendObject {
 public:
  virtual std::string GetChannel() { return ""; }
  virtual std::string GetPrjid() { return ""; }
  virtual void OpenUserAgreementByWeb() {}
  virtual void OpenPrivacyPolicy() {}
};
class CoreAndroid : public CoreBase {
 public:
  std::string GetChannel() override;    // "getChannel" -> string
  std::string GetPrjid() override;      // "getPrjid" -> string
  void OpenUserAgreementByWeb() override;  // "openUserAgreementByWeb"
  void OpenPrivacyPolicy() override;    // "openPrivacyPolicy"
};
class CorePc : public CoreBase {
 public:
  std::string GetChannel() override;
  std::string GetPrjid() override;
  void OpenUserAgreementByWeb() override;
  void OpenPrivacyPolicy() override;
};
class CoreManager : public MonoSingleton<CoreManager, CoreBase> {
 public:
  static constexpr const char* kClassName = "CoreManager";
  std::string GetChannel() { return mInterface->GetChannel(); }
  std::string GetPrjid() { return mInterface->GetPrjid(); }
  void OpenUserAgreementByWeb() { mInterface->OpenUserAgreementByWeb(); }
  void OpenPrivacyPolicy() { mInterface->OpenPrivacyPolicy(); }
  void init() override;
  static void reflect(TypeBuilder<CoreManager>& t);
};

// ---- pay: exit dialog and more games ----
class PayBase : public BackendObject {
 public:
  virtual bool IsSupportExit() { return false; }
  virtual void OpenExitGame() {}
  virtual void OpenMoreGame() {}
};
class PayAndroid : public PayBase {
 public:
  bool IsSupportExit() override;  // "isSupportExit" -> bool
  void OpenExitGame() override;   // "openExitGame"
  void OpenMoreGame() override;   // "openMoreGame"
};
class PayPc : public PayBase {
 public:
  bool IsSupportExit() override { return false; }  // the game shows its own exit panel
  void OpenExitGame() override;
  void OpenMoreGame() override;
};
class PayManager : public MonoSingleton<PayManager, PayBase> {
 public:
  static constexpr const char* kClassName = "PayManager";
  bool IsSupportExit() { return mInterface->IsSupportExit(); }
  void OpenExitGame() { mInterface->OpenExitGame(); }
  void OpenMoreGame() { mInterface->OpenMoreGame(); }
  void init() override;
  static void reflect(TypeBuilder<PayManager>& t);
};

// ---- tool: ending the application ----
class ToolBase : public BackendObject {
 public:
  virtual void ApplicationExit() {}
};
class ToolAndroid : public ToolBase {
 public:
  void ApplicationExit() override;  // "applicationExit"
};
class ToolPc : public ToolBase {
 public:
  void ApplicationExit() override;  // asks the platform to quit
};
class ToolManager : public MonoSingleton<ToolManager, ToolBase> {
 public:
  static constexpr const char* kClassName = "ToolManager";
  void ApplicationExit() { mInterface->ApplicationExit(); }
  void init() override;
  static void reflect(TypeBuilder<ToolManager>& t);
};

// ---- tj: statistics events ----
// Event attributes in the order they were added.
using TjAttributes = std::vector<std::pair<std::string, std::string>>;

class TjBase : public BackendObject {
 public:
  virtual void TJCustomEvent(const std::string& eventId) {}
  virtual void TJCustomEvent(const std::string& eventId, const std::string& label) {}
  virtual void TJCustomEvent(const std::string& eventId, const TjAttributes& attributes) {}
};
class TjAndroid : public TjBase {
 public:
  void TJCustomEvent(const std::string& eventId) override;                             // eventId
  void TJCustomEvent(const std::string& eventId, const std::string& label) override;   // eventId, label
  void TJCustomEvent(const std::string& eventId, const TjAttributes& attributes) override;  // eventId, HashMap
};
class TjPc : public TjBase {
 public:
  void TJCustomEvent(const std::string& eventId) override;
  void TJCustomEvent(const std::string& eventId, const std::string& label) override;
  void TJCustomEvent(const std::string& eventId, const TjAttributes& attributes) override;
};
class TjManager : public MonoSingleton<TjManager, TjBase> {
 public:
  static constexpr const char* kClassName = "TjManager";
  void TJCustomEvent(const std::string& eventId) { mInterface->TJCustomEvent(eventId); }
  void TJCustomEvent(const std::string& eventId, const std::string& label) { mInterface->TJCustomEvent(eventId, label); }
  void TJCustomEvent(const std::string& eventId, const TjAttributes& attributes) {
    mInterface->TJCustomEvent(eventId, attributes);
  }
  void init() override;
  static void reflect(TypeBuilder<TjManager>& t);
};

}  // namespace flail::Zn
