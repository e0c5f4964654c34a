/*
 * Enters the presentation components into the type registry, one line per type; a new component of
 * this group needs its own line here to be registered by this function.
 */
#include "game/presentation/register.h"

#include "game/presentation/effects.h"
#include "game/presentation/markers.h"
#include "game/presentation/translate_languages.h"

namespace flail {

void registerPresentationComponents(TypeRegistry& types) {
  types.FLAIL_TYPE(levelTextNum);
  types.FLAIL_TYPE(redMarker);
  types.FLAIL_TYPE(onRedMarker);
  types.FLAIL_TYPE(InstantiatePrefab);
  types.FLAIL_TYPE(ButtonClickEffect);
  types.FLAIL_TYPE(ButtonZfix);
  types.FLAIL_TYPE(lerpVector3);
  types.FLAIL_TYPE(rotateZ);
  types.FLAIL_TYPE(rotatePingPongZ);
  types.FLAIL_TYPE(OnTextLayer);
  types.FLAIL_TYPE(translateLanguages);
}

}  // namespace flail
