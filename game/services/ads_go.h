#pragma once
// The rewarded-video dispatcher on the persistent object "ADS", and two small components that
// show or hide buttons by advert availability.
//
// A caller stores the advert position of its reason in SdkController::VideoParm, looks up "ADS"
// and sends it "ShowRewarded" with a reward parameter. Once the video was watched (at once when
// adverts are off) the dispatcher grants the reward of that parameter by reaching the object
// that owns it by name and sending it a message by name (gold and gems go through the hub's
// two-argument SetGoldGem, called on the counters of "Menu"). When that object is missing from
// the scene (or nothing on it answers the message) the grant does not happen and a warning
// names the parameter and the object.
//
// "ADS" keeps itself unique: at creation it renames its object "qwe", and if an object named
// "ADS" already exists the newcomer destroys its object; otherwise it takes the name back and
// lives on across scene loads. Before its first frame it sends "app_loading_show" and
// "app_home_show" and loads the scene named by redirectToScene.
#include <string>

#include "engine/core/engine.h"
#include "game/services/btn_type.h"

namespace flail {

class ads_go : public Component {
 public:
  std::string redirectToScene;  // the scene to load once the loading scene has started
  std::string paramReward;      // the reward being granted; empty between grants
  bool rewardReady = false;     // read by CheckRewardStat; set in the scene only

  void Awake() override;
  void Start() override;

  // Entry point of every rewarded video; the position must already be in VideoParm.
  void ShowRewarded(const std::string& param);
  // Grants the reward named by paramReward, then clears it.
  void HandleRewardBasedVideoRewarded();

  // Whether this dispatcher found another "ADS" at creation and is going away.
  bool duplicate() const { return duplicate_; }

  static void reflect(TypeBuilder<ads_go>& t);

 private:
  // Sends `message` to the object named `object`; false (with a warning naming the parameter
  // and the object) when it is missing or none of its components answers the message.
  bool grant(const char* object, const char* message, const MessageArg& arg = {});
  // Moves every direct child "b_shopItem" of the group by (1, 1, 0) along its own axes.
  void nudgeChestButtons(const char* group);
  void freeSpin();
  // SetGoldGem(gold, gem) of the hub on the object "Menu".
  void payThroughHub(int gold, int gem);
  bool duplicate_ = false;
};

// Shows its button only while an advert for the position of `btntype` is ready (checked once,
// at creation).
class adReadyvis : public Component {
 public:
  btnType btntype = btnType::默认;

  void Awake() override;
  // The argument is not used: the field decides.
  void refreshBtn(btnType ignored);

  static void reflect(TypeBuilder<adReadyvis>& t);
};

// Out of view (local (0, 9999, 0)) until the dispatcher "ADS" has rewardReady set, then at
// local (0, 0, 0).
class CheckRewardStat : public Component {
 public:
  void Awake() override;
  void Update() override;
};

// "yyMMddHHmmssmm" (two-digit year, month, day, hours, minutes, seconds, then the minutes again):
// the format of the saved free-spin time "spine".
std::string FormatSpinTime(const DateTime& t);

}  // namespace flail
