#pragma once
#include "engine/core/reflect.h"

namespace flail {

// Registers "SDKUseUI", "moreBtnVis", "ExitButtonShow", "ExitPanel", "gamBtn", "TestScript",
// "unlockOnline", "textOnlineUnlocked", "CheckInternet" and "NotyManager".
void registerServicesChannelComponents(TypeRegistry& types);

}  // namespace flail
