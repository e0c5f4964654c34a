#include "game/bridge/register.h"

#include "game/bridge/ad_manager.h"
#include "game/bridge/managers.h"

namespace flail {

void registerBridgeComponents(TypeRegistry& types) {
  types.add<Zn::ADManager>("ADManager");
  types.add<Zn::CoreManager>("CoreManager");
  types.add<Zn::PayManager>("PayManager");
  types.add<Zn::ToolManager>("ToolManager");
  types.add<Zn::TjManager>("TjManager");
}

void configureBridge(const json_reader::Value& settings, const std::string& file) {
  Zn::BridgeSettings::current() = Zn::BridgeSettings::read(settings, file);
}

}  // namespace flail
