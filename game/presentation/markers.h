#pragma once
// In-fight markers and labels: the story level label pinned to the camera, markers that vanish
// once what they point at is gone, and a timed effect that follows a fighter.
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

// The story level label. At start, outside story fights the label removes itself; in a story
// fight it hangs under the main camera at local (0, 0, 0) and its three texts read "关卡 "
// followed by the saved "StoryLevel".
class levelTextNum : public Component {
 public:
  static constexpr const char* kLevelWord = "关卡 ";

  Ref<GameObject> texts, texts1, texts2;  // objects with a TextMesh (or a UiText)

  void Start() override;
  static void reflect(TypeBuilder<levelTextNum>& t);
};

// A marker (with a gift object) that removes itself and the gift once every object it watches
// is gone. The checks begin when `timer`, counting down on scaled time, falls below 0.5.
class redMarker : public Component {
 public:
  float timer = 0;
  std::vector<Ref<GameObject>> objects;
  int nullNum = 0;  // run-time: the number of entries of `objects`, taken at start
  Ref<GameObject> gift;

  void Start() override;
  void Update() override;
  // How many entries of `objects` no longer exist.
  int goneCount() const;

  int getNullNum() const { return nullNum; }
  static void reflect(TypeBuilder<redMarker>& t);

 private:
  bool removed_ = false;
};

// A marker that lifts itself out of its holder's subtree (to its grandparent, keeping its place
// on screen) but is removed as soon as the holder is gone.
class onRedMarker : public Component {
 public:
  Ref<GameObject> prn;  // run-time: the first holder

  void Start() override;
  void Update() override;

  Ref<GameObject> getPrn() const { return prn; }
  static void reflect(TypeBuilder<onRedMarker>& t);

 private:
  bool hadHolder_ = false;
};

// A timed effect that follows an object: "DoScript" with the object spawns a copy of `prefabs`
// under this object and removes this object, with the copy, 4 seconds later. Every frame it
// moves onto the followed object while that exists.
class InstantiatePrefab : public Component {
 public:
  static constexpr float kLifetime = 4.0f;

  TemplateRef prefabs;
  Ref<GameObject> obj;  // run-time: the object followed; none until DoScript

  void DoScript(GameObject* ob);
  void Update() override;

  Ref<GameObject> getObj() const { return obj; }
  static void reflect(TypeBuilder<InstantiatePrefab>& t);
};

}  // namespace flail
