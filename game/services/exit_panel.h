#pragma once
// ExitPanel: the two buttons of an exit panel. SureClick ends the application; CancleClick hides
// the panel. When the panel is the channel UI's own exit panel, cancelling closes it through the
// channel UI, so the time scale its opening set to 0 goes back to 1 and its native advert closes.
#include "engine/core/reflect.h"

namespace flail {

class ExitPanel : public Component {
 public:
  void SureClick();
  void CancleClick();
  static void reflect(TypeBuilder<ExitPanel>& t);
};

}  // namespace flail
