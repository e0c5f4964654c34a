#pragma once
// victoryMainPrefab: the end screen of a fight (the defeat screen is the same component with
// `defeat` set). It reveals itself in three timed steps so no claim can happen too early:
//   after 1 s       the title `textVictory` shows                               (step 1)
//   after 4.1 s     the reward panel `resurces` moves in and its background fades in (step 2)
//   0.85 s later    the panel's amounts and buttons `resurcesContain` show      (step 3)
// Times are scaled frame time, so a paused game holds the sequence.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class victoryMainPrefab : public Component {
 public:
  // ---- fields, in declaration order ----
  Ref<GameObject> resurces;         // the reward panel "GetResourcesPlayMode" (carries GetResources)
  Ref<GameObject> resurcesBg;       // the panel's background sprite, faded in
  Ref<GameObject> resurcesContain;  // the panel's amounts and buttons, shown last
  Ref<GameObject> textVictory;      // the title
  bool defeat = false;              // template setting: this is the defeat screen
  float timer = 0;                  // run time: seconds since the screen was created
  float timer2 = 0;                 // run time: seconds since the panel began to fade in; its opacity
  int step = 0;                     // run time: 0 nothing, 1 title, 2 panel moving in, 3 contents

  static constexpr float kTitleAt = 1.0f;
  static constexpr float kPanelAt = 4.1f;
  static constexpr float kContentsAfter = 0.85f;
  // Where the panel waits out of view until it moves in.
  static constexpr float kAway = 999.0f;

  void Start() override;
  void Update() override;

  static void reflect(TypeBuilder<victoryMainPrefab>& t);
};

}  // namespace flail
