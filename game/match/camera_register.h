#pragma once
#include "engine/core/reflect.h"

namespace flail {

// The fight camera's components: CameraMovement and CameraShake.
void registerMatchCameraComponents(TypeRegistry& types);

}  // namespace flail
