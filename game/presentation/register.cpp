/*
 * Registers eleven presentation components, each under a string spelled exactly like its class. A
 * new component of this group needs its own add line here before the registry can know it by that
 * name.
 */
#include "game/presentation/register.h"

#include "game/presentation/effects.h"
#include "game/presentation/markers.h"
#include "game/presentation/translate_languages.h"

namespace flail {

void registerPresentationComponents(TypeRegistry& types) {
  types.add<levelTextNum>("levelTextNum");
  types.add<redMarker>("redMarker");
  types.add<onRedMarker>("onRedMarker");
  types.add<InstantiatePrefab>("InstantiatePrefab");
  types.add<ButtonClickEffect>("ButtonClickEffect");
  types.add<ButtonZfix>("ButtonZfix");
  types.add<lerpVector3>("lerpVector3");
  types.add<rotateZ>("rotateZ");
  types.add<rotatePingPongZ>("rotatePingPongZ");
  types.add<OnTextLayer>("OnTextLayer");
  types.add<translateLanguages>("translateLanguages");
}

}  // namespace flail
