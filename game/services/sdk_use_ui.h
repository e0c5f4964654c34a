#pragma once
// SDKUseUI: the persistent channel UI object. It answers the channel questions (which store
// channel this build runs in, whether it is a test build), owns the game's exit panel and the
// feedback panel, shows short tips, holds the two screen rectangles native adverts are placed in
// and keeps the state of the current fight (`gameType`) across scene loads.
//
// The object carries a Canvas: the panels, the rectangles and the tips are its children. It is
// kept through every scene load from the scene that creates it (normally the first one).
//
// The back key (Escape / Android back) asks the publisher for its own exit dialog; when it has
// none, the game's panel opens, pausing the game (time scale 0). Closing the panel gives back the
// time scale the game had when it opened: a fight paused behind its pause menu stays paused.
// While the panel shows it lies over every screen: a tap is the dialog's own, and nothing
// beneath it takes one (screenPressed below).
//
// Tips are copies of `showTipsPref` whose first child's UiText shows the message; each is removed
// one second of real time after it was shown (so a tip shown while the game is paused goes away
// on time too), independently of the others.
//
// The channel comes from the publisher (Zn::CoreManager.GetChannel()): "common" (no adverts),
// "vivo", "oppo" or the test channel. The test channel's name and the three test project
// identifiers are the build settings "testChannel", "testPrjid1", "testPrjid2" and "testPrjid3".
#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "game/services/game_type.h"

namespace flail {

class SDKUseUI : public Component {
 public:
  Ref<GameObject> realTrans;     // rectangle of the "load_msg" native advert
  Ref<GameObject> content;       // rectangle of the "mini_video" native advert
  GameTypeEnum gameType = GameTypeEnum::None;
  Ref<GameObject> panelExit;     // the game's own exit panel
  TemplateRef showTipsPref;      // a tip: an object whose first child carries a UiText
  Ref<GameObject> vivoEmail;     // the feedback panel: its first child holds "vivo" and "oppo"

  // The one live SDKUseUI of the running engine, or nullptr. A second one created while the first
  // lives destroys its own object at creation (like "ADS").
  static SDKUseUI* Instance();

  // The publisher's channel name ("" when the publisher cannot be asked).
  static std::string Channel();
  // True inside the editor, else the channel is "common".
  static bool IsCommonChannel();
  static bool IsCommonVivo();
  static bool IsCommonOppo();
  // True inside the editor, for the three test project identifiers and for the test channel.
  static bool IsTest();

  void SetexitPanelEnable(bool isActive);
  void OnExitPanelClick(bool isExit);
  void openVivoEmailPanel(bool isopen);
  void creatShowTips(const std::string& tips);

  // Whether the game's exit panel is open now.
  bool exitPanelOpen() const { return exitOpen_; }
  // The time scale the panel gives back when it closes (meaningful while it is open).
  float timeScaleBeforeExit() const { return scaleBeforeExit_; }

  // The tips on screen now, oldest first (tests, drive).
  std::vector<GameObject*> shownTips() const;

  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  static void reflect(TypeBuilder<SDKUseUI>& t);

 private:
  struct Tip {
    Ref<GameObject> object;
    double shownAt;  // unscaled seconds
  };
  std::vector<Tip> tips_;
  bool duplicate_ = false;  // another SDKUseUI was live at creation: this one is going
  bool exitOpen_ = false;
  float scaleBeforeExit_ = 1;
};

// A press (or hold) of the primary pointer this frame that the game's screens may take: the
// pointer's own state, except while the exit panel is open, which takes every tap itself. Every
// world-space screen (the hub, its pages, the fight screens, the lessons) reads taps through these.
bool screenPressed(Engine& engine);
bool screenHeld(Engine& engine);

}  // namespace flail
