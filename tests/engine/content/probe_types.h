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
  static void reflect(TypeBuilder<Target>& t) { t.FLAIL_FIELD(id); }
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
    t.FLAIL_FIELD(b)
        .FLAIL_FIELD(i)
        .FLAIL_FIELD(f)
        .FLAIL_FIELD(s)
        .FLAIL_FIELD(v2)
        .FLAIL_FIELD(v3)
        .FLAIL_FIELD(col)
        .FLAIL_FIELD(obj)
        .FLAIL_FIELD(comp)
        .FLAIL_FIELD(tmpl)
        .FLAIL_FIELD(sprite)
        .FLAIL_FIELD(sound)
        .enumField("mode", &Probe::mode, {{"Idle", 0}, {"Run", 1}, {"Jump", 2}})
        .FLAIL_FIELD(ints)
        .FLAIL_FIELD(objs)
        .FLAIL_FIELD(sprites)
        .property("speed", &Probe::speed, &Probe::setSpeed);
  }
};

struct Needy : Component {
  static void reflect(TypeBuilder<Needy>& t) { t.needsObject("_MainConfig").needsObject("ADS"); }
};

inline void registerProbeTypes(TypeRegistry& types) {
  types.FLAIL_TYPE(Probe);
  types.FLAIL_TYPE(Target);
  types.FLAIL_TYPE(Needy);
}

}  // namespace flail::test
