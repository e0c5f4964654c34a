/*
 * Shows the story level on a label and removes fight markers once the objects they refer to are
 * gone. The markers poll: their Update tests stored references, which read as empty after the
 * target is destroyed. The timed effect stays idle until a DoScript message names the object to
 * follow; that call also creates the visible copy and schedules the end of both.
 */
#include "game/presentation/markers.h"

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/store/prefs.h"
#include "engine/ui/components.h"
#include "game/fight/fight_referee.h"
#include "game/profile/keys.h"
#include "game/profile/profile.h"
#include "game/scene/scene_util.h"

namespace flail {

namespace {

// The match controller's story flag. The controller lives on "_MainConfig"; without it (a scene
// error the validator reports) the fight counts as not a story fight.
bool isStoryFight(Engine& engine, const GameObject& asker) {
  GameObject* cfg = engine.find("_MainConfig");
  FightReferee* mc = cfg ? cfg->getComponent<FightReferee>() : nullptr;
  if (!mc) {
    log::errorf("levelTextNum on \"{}\": no MainConfig on \"_MainConfig\"", asker.path());
    return false;
  }
  return mc->storyFight();
}

}  // namespace

// ---- levelTextNum ----

void levelTextNum::reflect(TypeBuilder<levelTextNum>& t) {
  t.FLAIL_FIELD(texts);
  t.FLAIL_FIELD(texts1);
  t.FLAIL_FIELD(texts2);
  t.needsObject("_MainConfig");
}

void levelTextNum::Start() {
  Engine& e = engine();
  if (!isStoryFight(e, gameObject())) {
    e.destroy(&gameObject());
    // Ends here because the destroyed label should be neither pinned to the camera nor written.
    return;
  }
  pinToMainCamera(e, &gameObject(), "levelTextNum on \"" + gameObject().path() + "\"", "the level label");
  Prefs* prefs = e.service<Prefs>();
  // Without a Prefs service the level reads as "1".
  std::string label = std::string(kLevelWord) + (prefs ? profile::storyLevelText(*prefs) : std::string("1"));
  const char* names[] = {"texts", "texts1", "texts2"};
  Ref<GameObject>* refs[] = {&texts, &texts1, &texts2};
  // The three texts are handled independently: a missing object, or one without text, is logged
  // and the others are still written.
  for (int i = 0; i < 3; ++i) {
    GameObject* o = refs[i]->get();
    if (!o) {
      log::warnf("levelTextNum on \"{}\": field \"{}\" names no object", gameObject().path(), names[i]);
      continue;
    }
    if (!setText(o, label))
      log::warnf("levelTextNum on \"{}\": \"{}\" has no text", gameObject().path(), o->path());
  }
}

// ---- redMarker ----

void redMarker::reflect(TypeBuilder<redMarker>& t) {
  t.FLAIL_FIELD(timer);
  t.FLAIL_FIELD(objects);
  t.FLAIL_FIELD(gift);
  t.property("nullNum", &redMarker::getNullNum);
}

// Unset entries are included in this number, and goneCount counts them as gone, so an empty slot
// does not hold the marker back.
void redMarker::Start() { nullNum = int(objects.size()); }

int redMarker::goneCount() const {
  int n = 0;
  for (const auto& o : objects)
    if (!o) ++n;
  return n;
}

void redMarker::Update() {
  if (removed_) return;
  timer -= engine().time().deltaTime;
  // A timer of 2 delays the first check by about 1.5 s; one left at 0 allows it in the first
  // frame.
  if (timer >= 0.5f) return;
  // With an empty list this compares 0 < 0, so the marker goes as soon as the timer permits.
  if (goneCount() < nullNum) return;
  // Keeps later Updates from requesting the removal again.
  removed_ = true;
  if (GameObject* g = gift.get()) engine().destroy(g);
  engine().destroy(&gameObject());
}

// ---- onRedMarker ----

void onRedMarker::reflect(TypeBuilder<onRedMarker>& t) { t.property("prn", &onRedMarker::getPrn); }

void onRedMarker::Start() {
  GameObject* holder = gameObject().parent();
  if (!holder) {
    // Nothing to watch: a marker placed at the top of the scene stays.
    log::warnf("onRedMarker on \"{}\": the marker has no holder", gameObject().path());
    return;
  }
  // Stored before the move below, after which parent() no longer returns this holder.
  prn = holder;
  hadHolder_ = true;
  gameObject().setParent(holder->parent(), true);
}

void onRedMarker::Update() {
  // An empty prn alone would be ambiguous: hadHolder_ separates a marker whose holder is gone from
  // one that never had a holder and must stay.
  if (hadHolder_ && !prn) {
    hadHolder_ = false;
    engine().destroy(&gameObject());
  }
}

// ---- InstantiatePrefab ----

void InstantiatePrefab::reflect(TypeBuilder<InstantiatePrefab>& t) {
  t.FLAIL_FIELD(prefabs);
  t.property("obj", &InstantiatePrefab::getObj);
  t.FLAIL_MESSAGE(DoScript);
}

void InstantiatePrefab::DoScript(GameObject* ob) {
  obj = ob;
  Engine& e = engine();
  if (GameObject* tpl = prefabs.get())
    e.instantiate(tpl, transform().position(), tpl->transform().localRotation(), &gameObject());
  else
    log::errorf("InstantiatePrefab on \"{}\": no effect template set", gameObject().path());
  // Scheduled even when no template is set, so the object does not linger after a failed spawn.
  e.destroy(&gameObject(), kLifetime);
}

void InstantiatePrefab::Update() {
  if (GameObject* o = obj.get()) transform().setPosition(o->transform().position());
}

}  // namespace flail
