#pragma once
// A dialog a story victory shows before its end screen (the new-weapon and the scroll chest
// dialogs): it names the end screen the match controller puts behind it.
//
// The dialogs derive from this next to Component; the match controller finds it on its
// victoryMainPrefab with getComponent<VictoryDialog>().
#include "engine/core/reflect.h"

namespace flail {

class VictoryDialog {
 public:
  virtual ~VictoryDialog() = default;
  // The end screen's template (its name is what counts; empty when the dialog names none).
  virtual const TemplateRef& endScreen() const = 0;
  // Whether the end screen stays hidden behind the dialog until its buttons show it, whatever the
  // adverts (the new-weapon chest); else it is hidden only while the dialog's video is ready.
  virtual bool holdsEndScreen() const = 0;
};

}  // namespace flail
