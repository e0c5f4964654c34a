#pragma once
// A fighter's health bar widget. It sits below a body part of the fighter in content; at start it
// lifts itself to the top of the scene (so it does not turn with the body), tells the fighter's
// Stats which object is its bar ("SetHpBar"), and from then on follows the part every frame.
// Stats scales the bar along x with the health left. Bots' bars are red: the direct children of
// the bar named "levelbar_shkala" are coloured pure red.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class hpBar : public Component {
 public:
  Ref<GameObject> hpbar;  // the bar object, scaled along x
  Ref<GameObject> parnt;  // the body part the widget follows

  void Start() override;
  void Update() override;

  static void reflect(TypeBuilder<hpBar>& t);
};

}  // namespace flail
