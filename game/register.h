#pragma once
#include "engine/core/reflect.h"

namespace flail {

// Registers the component types of every game subsystem (each subsystem has its own function).
void registerGameComponents(TypeRegistry& types);

}  // namespace flail
