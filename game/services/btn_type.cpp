/*
 * Maps advert reasons to position names and lists the enumerators with their values. Both are
 * written out by hand beside btnType: a reason added there without a case here is served by
 * "dj_mfzs", as 默认 (0) is.
 */
#include "game/services/btn_type.h"

namespace flail {

const char* AdPositionOf(int reason) {
  switch (reason) {
    case 1: return "home_mfzs";
    case 2: return "shop_mfzs";
    case 3: return "double_mfzs";
    case 4: return "dj_mfzs";
    case 5: return "box_mfzs";
    case 6: return "gift_mfzs";
    case 7: return "skin_mfzs";
    case 8: return "add_energy_mfzs";
    default: return "dj_mfzs";
  }
}

const char* AdPositionOf(btnType reason) { return AdPositionOf(int(reason)); }

const std::vector<std::pair<std::string, int>>& btnTypeNames() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const std::vector<std::pair<std::string, int>> names = {
      {"默认", 0},         {"马上装备", 1},         {"结算三倍", 2},     {"复活", 3},         {"转盘", 4},
      {"商店免费获取资源", 5}, {"免费获得金币", 6}, {"免费获得钻石", 7}, {"签到三倍", 8},
  };
  return names;
}

}  // namespace flail
