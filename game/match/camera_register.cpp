/*
 * Registers the match camera's two component types with the type registry it is given.
 */
#include "game/match/camera_register.h"

#include "game/match/camera_movement.h"
#include "game/match/camera_shake.h"

namespace flail {

void registerMatchCameraComponents(TypeRegistry& types) {
  types.FLAIL_TYPE(CameraMovement);
  types.FLAIL_TYPE(CameraShake);
}

}  // namespace flail
