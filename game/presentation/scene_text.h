#pragma once
// How a counter writes a balance in little room. (A label's text itself is written and read by
// setText and textOf, game/scene/scene_util.h.)
#include <string>

namespace flail {

// A balance as a counter shows it in little room: up to 9999 in full, then in ten-thousands
// (万) with one decimal up to 99.9万, whole ten-thousands up to 9999万, then hundred-millions (亿)
// with one decimal: 1.2万, 12.3万, 1234万, 21.4亿. Figures are cut, never rounded up, so a
// counter never shows more than there is; a whole figure drops its ".0" (5万).
std::string shortCount(int n);

}  // namespace flail
