#pragma once
// The lock on the online (multiplayer) mode and its "unlocked" label.
//
// unlockOnline sits on the hub's online button. At start, past story level 10 the lock label
// `texts` is removed; otherwise the button is tinted grey and tagged "Untagged", so the hub's
// pointer dispatch ignores it. A story level that does not read as a number counts as 0 (locked).
//
// textOnlineUnlocked: a label that starts at its parent's origin and, after 2.5 seconds, drifts
// down at 1.5 units per second.
#include "engine/core/reflect.h"

namespace flail {

class unlockOnline : public Component {
 public:
  Ref<GameObject> texts;  // the lock label

  void Start() override;
  static void reflect(TypeBuilder<unlockOnline>& t);
};

class textOnlineUnlocked : public Component {
 public:
  float timer = 0;  // seconds since start (scaled time)

  void Start() override;
  void Update() override;
  static void reflect(TypeBuilder<textOnlineUnlocked>& t);
};

}  // namespace flail
