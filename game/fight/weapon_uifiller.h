#pragma once
// weaponUifiller: fills a list at start with `numberToCreate` copies of `prefab` below this
// object, each image tinted with a random colour (uniform hue, saturation and value, opaque).
// The image is the copy's UiImage, or else its SpriteRenderer.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class weaponUifiller : public Component {
 public:
  TemplateRef prefab;      // a template with an image
  int numberToCreate = 0;

  void Start() override;

  static void reflect(TypeBuilder<weaponUifiller>& t);
};

}  // namespace flail
