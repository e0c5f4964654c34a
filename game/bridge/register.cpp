#include "game/bridge/register.h"

#include "game/bridge/ad_manager.h"
#include "game/bridge/managers.h"

#include <mutex>
#include <tuple>

namespace flail {

void registerBridgeComponents(TypeRegistry& types) {
  types.add<Zn::ADManager>("ADManager");
  types.add<Zn::CoreManager>("CoreManager");
  types.add<Zn::PayManager>("PayManager");
  types.add<Zn::ToolManager>("ToolManager");
  types.add<Zn::TjManager>("TjManager");
}

void configureBridge(const json_reader::Value& settings, const std::string& file) {
  // Games built on several threads at once (flail sim) configure the same settings: only a
  // change is written, so running games that read them never see a write in progress.
  static std::mutex mutex;
  Zn::BridgeSettings next = Zn::BridgeSettings::read(settings, file);
  std::lock_guard lock(mutex);
  Zn::BridgeSettings& cur = Zn::BridgeSettings::current();
  auto fields = [](const Zn::BridgeSettings& b) {
    return std::tie(b.channel, b.prjid, b.userAgreementAddress, b.privacyPolicyAddress, b.moreGamesAddress);
  };
  if (fields(cur) != fields(next)) cur = std::move(next);
}

}  // namespace flail
