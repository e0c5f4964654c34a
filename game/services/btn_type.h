#pragma once
// The reasons for which the game offers a rewarded video, each tied to the publisher's advert
// position that serves it. The position names are the publisher's configuration keys and are
// passed exactly as they stand.
#include <string>
#include <utility>
#include <vector>

namespace flail {

enum class btnType {
  默认 = 0,              // default
  马上装备 = 1,          // equip the weapon offered in a story fight; also the scroll chest after a victory
  结算三倍 = 2,          // triple the payout of the end-of-match screen
  复活 = 3,              // revive
  转盘 = 4,              // prize wheel, free spin
  商店免费获取资源 = 5,  // free resources in the shop (the daily chests)
  免费获得金币 = 6,      // free gold
  免费获得钻石 = 7,      // free gems
  签到三倍 = 8,          // triple the daily sign-in reward
};

// The advert position of a reason; any value outside 1..8 is served by "dj_mfzs".
const char* AdPositionOf(btnType reason);
const char* AdPositionOf(int reason);

// Enumerator names and values, for fields of this type in scenes.
const std::vector<std::pair<std::string, int>>& btnTypeNames();

}  // namespace flail
