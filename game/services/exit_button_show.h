#pragma once
// ExitButtonShow: keeps a button out of view for `timer` seconds of real time (pauses do not
// hold it back), then brings it back and removes itself.
#include "engine/core/reflect.h"

namespace flail {

class ExitButtonShow : public Component {
 public:
  float timer = 0;  // seconds until the button shows; set in the scene

  void Start() override;   // moves the object 999 units right, out of view
  void Update() override;  // counts unscaled time; below 0 moves it back and removes itself
  static void reflect(TypeBuilder<ExitButtonShow>& t);

 private:
  bool shown_ = false;
};

}  // namespace flail
