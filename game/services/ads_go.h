#pragma once
// The rewarded-video dispatcher on the persistent object "ADS", the table of the rewards it
// grants, and two small components that show or hide buttons by advert availability.
//
// Every rewarded video is one row of the dispatcher's table (ads_go.cpp): the reward's parameter
// ("free_speen", "gem5", ...: the service bridge and the saved statistics see these exact
// strings), the reason whose advert position serves it (btn_type.h) and its grant. A screen asks
// for one with rewarded::ask, which stores the row's position in SdkController::VideoParm and
// sends "ShowRewarded" with the parameter to "ADS". Once the video was watched (at once when
// adverts are off) the dispatcher grants the row's reward by reaching the object that owns it by
// name and sending it a message by name (gold and gems go through the hub's counters on "Menu").
// When that object is missing from the scene (or nothing on it answers the message) the grant
// does not happen and a warning names the parameter and the object. A parameter of no row is
// refused before any video is shown.
//
// "ADS" keeps itself unique: at creation it renames its object "qwe", and if an object named
// "ADS" already exists the newcomer destroys its object; otherwise it takes the name back and
// lives on across scene loads. Before its first frame it sends "app_loading_show" and
// "app_home_show" and loads the scene named by redirectToScene.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "game/services/btn_type.h"

namespace flail {

namespace rewarded {

// The rewarded videos of the game, one row each of the dispatcher's table, which alone spells
// their parameters.
enum class Video {
  DailyWeaponChest,    // the shop's free chests of the day: weapon, resources, runes, gems
  DailyResourceChest,
  DailyRunesChest,
  DailyGemChest,
  GameWeapon,          // the weapon offered in a story fight
  Revive,              // the hero gets up again
  DailyTriple,         // the daily bundle three times over
  DailyReward,         // the daily bundle once
  EndTriple,           // the end screen's payout three times over
  Scroll,              // the scroll chest after a victory
  FreeSpin,            // a turn of the prize wheel
  Gems5,               // 5 gems from the shop
  Gold1k,              // 1000 gold from the shop
};

// The reward's parameter, the one the video is asked and granted with.
const char* parameter(Video video);
// The video of a parameter; none for a parameter of no row (a scene's field, a drive call).
std::optional<Video> named(std::string_view parameter);
// The advert position that serves the video.
const char* position(Video video);
// Whether a video can be shown at that position now (always, with adverts off).
bool ready(Video video);
// Asks the dispatcher "ADS" for the video: its position goes into SdkController::VideoParm and
// "ShowRewarded" with its parameter to "ADS". False, after a warning starting with `who`, when
// the scene has no dispatcher (a scene started other than from the game's first one).
bool ask(Engine& engine, Video video, std::string_view who);

}  // namespace rewarded

class ads_go : public Component {
 public:
  std::string redirectToScene;  // the scene to load once the loading scene has started
  std::string paramReward;      // the reward being granted; empty between grants
  bool rewardReady = false;     // read by CheckRewardStat; set in the scene only

  void Awake() override;
  void Start() override;

  // Entry point of every rewarded video (rewarded::ask sends it); the position must already be
  // in VideoParm. A parameter of no row is refused with a warning, no video shown.
  void ShowRewarded(const std::string& param);
  // Grants the reward named by paramReward, then clears it.
  void HandleRewardBasedVideoRewarded();

  // Whether this dispatcher found another "ADS" at creation and is going away.
  bool duplicate() const { return duplicate_; }

  struct Rewards;  // the table of the rewarded videos and their grants (ads_go.cpp)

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
