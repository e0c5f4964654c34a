#pragma once
// Components for content tests: Probe has a field of every kind the loader knows and records
// what its hooks saw; Target is something to point at; Needy looks up scene objects by name.
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace flail::test {

enum class Mode { Idle, Run, Jump };

// "<object path> saw <path of obj, or ->" for every Probe.Awake, in order.
inline std::vector<std::string>& awakened() {
  static std::vector<std::string> log;
  return log;
}

struct Target : Component {
  int id = 0;
  static void reflect(TypeBuilder<Target>& t) { t.field("id", &Target::id); }
};

struct Probe : Component {
  bool b = false;
  int i = 0;
  float f = 0;
  std::string s;
  Vec2 v2;
  Vec3 v3;
  Color col;
  Ref<GameObject> obj;
  Ref<Target> comp;
  TemplateRef tmpl;
  SpriteRef sprite;
  SoundRef sound;
  Mode mode = Mode::Idle;
  std::vector<int> ints;
  std::vector<Ref<GameObject>> objs;
  std::vector<SpriteRef> sprites;
  float speed_ = 0;
  float speed() const { return speed_; }
  void setSpeed(float v) { speed_ = v; }

  bool awoken = false;
  int iAtAttach = 0;
  void OnAttach() override { iAtAttach = i; }
  void Awake() override {
    awoken = true;
    awakened().push_back(gameObject().path() + " saw " + (obj ? obj->path() : std::string("-")));
  }

  static void reflect(TypeBuilder<Probe>& t) {
    t.field("b", &Probe::b)
        .field("i", &Probe::i)
        .field("f", &Probe::f)
        .field("s", &Probe::s)
        .field("v2", &Probe::v2)
        .field("v3", &Probe::v3)
        .field("col", &Probe::col)
        .field("obj", &Probe::obj)
        .field("comp", &Probe::comp)
        .field("tmpl", &Probe::tmpl)
        .field("sprite", &Probe::sprite)
        .field("sound", &Probe::sound)
        .enumField("mode", &Probe::mode, {{"Idle", 0}, {"Run", 1}, {"Jump", 2}})
        .field("ints", &Probe::ints)
        .field("objs", &Probe::objs)
        .field("sprites", &Probe::sprites)
        .property("speed", &Probe::speed, &Probe::setSpeed);
  }
};

struct Needy : Component {
  static void reflect(TypeBuilder<Needy>& t) { t.needsObject("_MainConfig").needsObject("ADS"); }
};

inline void registerProbeTypes(TypeRegistry& types) {
  types.add<Probe>("Probe");
  types.add<Target>("Target");
  types.add<Needy>("Needy");
}

}  // namespace flail::test
