#pragma once
// firstBattleOff: the intro's fade. The intro picture stays 3 seconds, then the object's sprite
// (a black sheet over the screen) fades in over 1 second and the first story level "1" loads.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class firstBattleOff : public Component {
 public:
  float timer = 0;  // -3 at start; the sheet's opacity once above 0

  static constexpr float kWait = 3.0f;
  static constexpr const char* kFirstLevel = "1";

  void Start() override;
  void Update() override;
  static void reflect(TypeBuilder<firstBattleOff>& t);

 private:
  bool loading_ = false;  // the load is asked for once
};

}  // namespace flail
