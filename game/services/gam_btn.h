#pragma once
// gamBtn: the way into the developer panel. Its child "gmBtn" shows only in test builds
// (SDKUseUI::IsTest()); a press loads the scene "testScene".
#include "engine/core/reflect.h"

namespace flail {

class gamBtn : public Component {
 public:
  void Start() override;
  void onGmBtnClick();
  static void reflect(TypeBuilder<gamBtn>& t);
};

}  // namespace flail
