#pragma once
#include "engine/core/reflect.h"

namespace flail {

// The presentation helpers: in-fight markers and labels, menu effects and the language switch.
void registerPresentationComponents(TypeRegistry& types);

}  // namespace flail
