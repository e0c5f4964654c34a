/*
 * Limits a button to store channels: the name table feeds the reflected enum field, and at start
 * the component checks that field against the current channel.
 */
#include "game/services/qd_type.h"

#include "game/services/sdk_use_ui.h"

namespace flail {

const std::vector<std::pair<std::string, int>>& qdTypeNames() {
  static const std::vector<std::pair<std::string, int>> names = {
      {"none", 0}, {"oppo", 1}, {"vivo", 2}, {"OV", 3}};
  return names;
}

bool qdTypeShowsIn(QdType type, const std::string& channel) {
  // An empty channel name matches none of the three limited cases, so a limited button hides when
  // the publisher gives no name.
  switch (type) {
    case QdType::oppo: return channel == "oppo";
    case QdType::vivo: return channel == "vivo";
    case QdType::OV: return channel == "oppo" || channel == "vivo";
    default: return true;
  }
}

void moreBtnVis::Start() {
  if (type == QdType::none) return;  // no need to ask the publisher
  if (!qdTypeShowsIn(type, SDKUseUI::Channel())) gameObject().setActive(false);
}

void moreBtnVis::reflect(TypeBuilder<moreBtnVis>& t) { t.enumField("type", &moreBtnVis::type, qdTypeNames()); }

}  // namespace flail
