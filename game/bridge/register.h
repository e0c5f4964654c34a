#pragma once
// The publisher bridge's components: ADManager, CoreManager, PayManager, ToolManager, TjManager.
#include "engine/core/json_reader.h"
#include "engine/core/reflect.h"

namespace flail {

void registerBridgeComponents(TypeRegistry& types);

// Takes the desktop answers of the bridge (channel, project identifier, page addresses) from the
// build settings object; see Zn::BridgeSettings.
void configureBridge(const json_reader::Value& settings, const std::string& file);

}  // namespace flail
