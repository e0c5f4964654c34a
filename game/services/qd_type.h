#pragma once
// The store channels a button can be limited to, and `moreBtnVis`, the button that shows only in
// the channels it names.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/reflect.h"

namespace flail {

enum class QdType : int {
  none = 0,  // every channel
  oppo = 1,  // only the "oppo" channel
  vivo = 2,  // only the "vivo" channel
  OV = 3,    // either of the two
};

// The enumerator names as content writes them.
const std::vector<std::pair<std::string, int>>& qdTypeNames();

// Whether a button limited to `type` shows in the channel named `channel`. Values outside the
// enumeration show everywhere, like `none`.
bool qdTypeShowsIn(QdType type, const std::string& channel);

// At start the object stays visible for `none` (and any other value), and for `oppo`, `vivo`
// and `OV` only in those channels; otherwise it is switched off.
class moreBtnVis : public Component {
 public:
  QdType type = QdType::none;

  void Start() override;
  static void reflect(TypeBuilder<moreBtnVis>& t);
};

}  // namespace flail
