#pragma once
// Spin: the prize wheel on "400.Ruletka". A spin turns the disc "spinCircle" for 2.5 s with the
// screen's buttons covered by "blockBottons", then draws the prize (SelectPrize), sets the disc
// inside the prize's sector (wheel_prizes.h) and pays it; the screen stays blocked 2.5 s more.
//
// The free spin: the saved "spine" holds the local time ("yyMMddHHmmssmm") after which a free
// The prize effect `EffectSpin` shows while the screen stays blocked and is removed with it.
//
// The free spin: the saved "spine" holds the local time ("yyMMddHHmmssmm") after which a free
// spin (funded by a video) is offered; the video dispatcher sets it an hour ahead after such a
// spin. When the wheel is created and the time has passed, the paid face "spinCostPlane" (the
// 12-gem button) moves out of the way and shows the free-spin button under it; otherwise the
// marker "redMarkerSpin" goes.
//
// What the wheel reads from "spine" when it holds no time:
//   empty                     the first visit: the current time is stored, a free spin is offered
//   an integer                the hub writes the day of the month there before it asks for the
//                             free-spin video; still there means that video was not granted, so
//                             the free spin is still owed: read as empty (warned), the integer
//                             replaced by the current time
//   text that is not a time   damaged: read as empty (warned with the text), replaced likewise
// Nothing but "spine" is written for these.
#include <optional>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class Spin : public Component {
 public:
  static constexpr float kTurnSeconds = 2.5f;
  static constexpr float kBlockedSeconds = 2.5f;
  static constexpr float kTurnSpeed = 1500;  // degrees per second
  static constexpr float kEffectScale = 2.5f;

  float timer = 0;   // below 0 while the disc turns
  float timer2 = 0;  // below 0 while the screen stays blocked after the prize
  TemplateRef EffectSpin;     // the prize effect
  Ref<GameObject> spinCircle;  // run time: "spinCircle", the disc (it carries the prize sound)
  bool isDeled = false;        // the marker "redMarkerSpin" is gone
  DateTime curDay2, oldDay2;   // run time: now, and the free-spin time read from "spine"

  void Start() override;
  void Update() override;
  // Starts a spin (the hub's paid button after taking the gems; the video dispatcher).
  void DoSpin();
  void refreshRedSpin();
  // Draws the prize, stops the disc in its sector, pays it and plays the disc's sound.
  void SelectPrize();

  // Whether a free spin is on offer (the last refreshRedSpin's answer).
  bool freeSpinOffered() const { return freeOffered_; }

  static void reflect(TypeBuilder<Spin>& t);

 private:
  // The free-spin time from "spine"; an empty, integer or damaged value is replaced by now and
  // `fresh` set (a free spin is due from that moment on).
  DateTime readSpine(bool& fresh);
  GameObject* findOrWarn(const char* name);
  bool freeOffered_ = false;
};

// "yyMMddHHmmssmm" back to a time (20yy); nullopt unless it is 14 digits of a real date and time.
// The trailing minutes are not checked against the first.
std::optional<DateTime> ParseSpinTime(const std::string& text);

}  // namespace flail
