/*
 * Drives one fight scene from its wake to the load that leaves it. Awake looks up the scene's
 * objects and locks the controls, Start settles the victory target and the countdown, and Update
 * then works through the countdown, the fight's start, the delayed next level, taps and the
 * victory test in a fixed order. A tap goes from pressAt through dispatchButton to a row of the
 * button table, which calls back into the helpers further down. Saved values go through
 * profile::store, fight state, ads and payouts through matchsvc, and the global time scale serves
 * as the pause switch.
 */
#include "game/match/main_config.h"

#include <array>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/render/components.h"
#include "engine/store/prefs.h"
#include "engine/ui/components.h"
#include "game/fight/controll.h"
#include "game/match/game_manager.h"
#include "game/match/match_services.h"
#include "game/match/mode_keys.h"
#include "game/profile/keys.h"
#include "game/profile/profile.h"
#include "game/scene/scene_util.h"
#include "game/services/ads_go.h"
#include "game/services/sdk_use_ui.h"

namespace flail {

// ---- the button table ----

struct MainConfigButtons {
  using Row = ButtonRow<MainConfig>;

  // The mark is stored before the address is looked up, so it stays even when no page can be
  // opened. Each branch ends with the overlay back and time running.
  static void rateIt(MainConfig& m, GameObject*) {
    Engine& e = m.engine();
    profile::store(e).setInt(keys::kRateIts, 100);
    m.showCanvas(true);
    std::string address;
    if (Settings* s = e.service<Settings>()) address = s->getString("storePageAddress");
    if (address.empty())
      log::error("_MainConfig: \"b_rateIt\": the build settings have no \"storePageAddress\"");
    else if (Platform* p = Platform::of(e))
      p->openURL(address);
    else
      log::error("_MainConfig: \"b_rateIt\": no platform service to open the store page");
    m.setTimeScale(1);
  }
  static void rateBad(MainConfig& m, GameObject*) {
    Prefs& p = profile::store(m.engine());
    p.setInt(keys::kRateTimer, p.getInt(keys::kBigTimer));
    m.showCanvas(true);
    m.setTimeScale(1);
  }
  static void exitPush(MainConfig& m, GameObject*) {
    m.nativeAd(false);
    m.exitGame();
  }
  // The fight state decides the payout: Success opens an ad and credits, Fail just credits, any
  // other state simply leaves. It has to be read before exitGame, which resets it to None.
  static void exitEnd(MainConfig& m, GameObject*) {
    GameTypeEnum state = MainConfig::fightState(m.engine());
    if (state == GameTypeEnum::Success) {
      m.openAd("level_win");
      m.creditEndReward();
    } else if (state == GameTypeEnum::Fail) {
      m.creditEndReward();
    }
    m.exitGame();
  }
  static void play(MainConfig& m, GameObject*) {
    Engine& e = m.engine();
    MainConfig::setFightState(e, GameTypeEnum::Gaming);
    m.setTimeScale(1);
    // The menu is parked at local height 999, not destroyed, so the next PauseStart can pin the
    // same object to the camera again.
    if (GameObject* menu = m.findOrReport("pauseMenu")) menu->transform().setLocalPosition({0, 999, 0});
    m.nativeAd(false);
    m.showCanvas(true);
  }
  static void nextLevel(MainConfig& m, GameObject* button) {
    m.openAd("level_win");
    m.creditEndReward();
    // Any value above 0 arms the delay: Update adds frame time to it and loads the next scene once
    // it passes kNextLevelDelay. It is armed before the panel lookup, so a missing panel does not
    // stop the level change.
    m.timerNextLevel = 0.01f;
    // The end screen panel leaves the view so the button cannot be pressed twice.
    GameObject* panel = button->parent() ? button->parent()->parent() : nullptr;
    if (!panel) {
      log::error("_MainConfig: \"b_nextLevel\" at \"" + button->path() + "\" has no grandparent panel to move away");
      return;
    }
    Transform& t = panel->transform();
    Vec2 away = t.right() * 9999.0f;
    t.setPosition(t.position() + Vec3(away, 0));
  }
  static void restart(MainConfig& m, GameObject*) {
    m.creditEndReward();
    m.openAd("level_fail");
    // Last: outside a frame (a drive "call") the load is immediate and ends this component.
    m.loadSceneIfExists(m.engine().sceneName());
  }
  static void receive2(MainConfig& m, GameObject*) { rewarded::ask(m.engine(), rewarded::Video::EndTriple, "_MainConfig"); }
  // Does not look at how the video request went: the dialog goes and the end screen that Victory
  // hid comes back either way.
  static void receiveScroll(MainConfig& m, GameObject*) {
    rewarded::ask(m.engine(), rewarded::Video::Scroll, "_MainConfig");
    m.removeByName("ChestOpenScrollInGame(Clone)");
    m.showTempWin();
  }
  static void destroyParent(MainConfig& m, GameObject*) {
    m.removeByName("ChestOpenInGame(Clone)");
    m.showTempWin();
  }
  static void moreGames(MainConfig&, GameObject*) { matchsvc::moreGames(); }
  static void equip(MainConfig& m, GameObject*) {
    Prefs& p = profile::store(m.engine());
    m.openAd("activity_fail");
    // The item number is stored as text, so item 7 is saved as "7".
    p.setString(keys::kWeapon, std::to_string(p.getInt(keys::kLastItem)));
    m.nativeAd(false);
    m.removeByName("ChestOpenInGame(Clone)");
    m.showTempWin();
  }
  static void destroyParent2(MainConfig& m, GameObject*) {
    m.removeByName("ChestOpenScrollInGame(Clone)");
    m.showTempWin();
  }
  static void notNeed(MainConfig& m, GameObject* button) {
    m.removeGrandparent(button);
    m.setTimeScale(1);
  }
  static void notNeedRevive(MainConfig& m, GameObject* button) {
    // The player's fighter is at 0 health while the offer shows: this last point is lethal
    // unless its revive chance saves it.
    matchsvc::damageHero(m.engine(), 1, 1);
    m.removeGrandparent(button);
    m.setTimeScale(1);
  }
  static void receiveRevive(MainConfig& m, GameObject* button) {
    // With the button gone, the same offer cannot be asked for twice; the dialog around it stays.
    m.engine().destroy(button);
    rewarded::ask(m.engine(), rewarded::Video::Revive, "_MainConfig");
  }

  // The size is written out: a new row needs the 16 raised as well or the table does not compile,
  // and a number set too high leaves empty rows at the end.
  static constexpr std::array<Row, 16> kButtonTable{{
      {"b_rateIt", rateIt},
      {"b_ratebad", rateBad},
      {"b_exit_push", exitPush},
      {"b_exit", exitEnd},
      {"b_play", play},
      {"b_nextLevel", nextLevel},
      {"b_restart", restart},
      {"b_receive2", receive2},
      {"b_receiveScroll", receiveScroll},
      {"b_destroyParent", destroyParent},
      {"moreBtn", moreGames},
      {"b_equip", equip},
      {"b_destroyParent2", destroyParent2},
      {"b_notNeed", notNeed},
      {"b_notNeedRevive", notNeedRevive},
      {"b_receiveRevive", receiveRevive},
  }};
};

// ---- the fight state ----

GameTypeEnum MainConfig::fightState(Engine& engine) { return matchsvc::fightState(engine); }
void MainConfig::setFightState(Engine& engine, GameTypeEnum state) { matchsvc::setFightState(engine, state); }

// ---- wake, opening and frame steps ----

void MainConfig::Awake() {
  Engine& e = engine();
  if (!e.find("ADS"))
    log::warn("_MainConfig: scene \"" + e.sceneName() + "\" runs without \"ADS\" (start the game from its first "
              "scene for adverts and rewarded videos)");
  joy = findOrReport("Joystick");
  Canvas = findOrReport("Canvas");
  if (survival) t_death = findOrReport("t_death");

  Prefs& p = profile::store(e);
  if (!versusMode) profile::addInt(p, keys::kNumLvlPlayer, 1);  // saturating: the profile may hold anything

  releaseButton = e.find("releaseButton");
  if (versusMode) {
    joy2 = findOrReport("Joystick2");
    releaseButton2 = e.find("releaseButton2");
    // The score shows from the round's first picture (the frame that reloads the arena draws it).
    versusStart();
  }

  // Comes after the versus lookups, so the second stick and drop button are locked too. StartFight
  // undoes both steps.
  showSticks(false);
  for (GameObject* r : {releaseButton.get(), releaseButton2.get()}) {
    if (!r) continue;
    if (auto* b = r->getComponent<Button>())
      b->interactable = false;
    else
      log::error("_MainConfig: \"" + r->name() + "\" at \"" + r->path() + "\" has no Button to disable");
  }
}

void MainConfig::Start() {
  Engine& e = engine();
  if (deathForWin == 0) {
    // The list includes the player's own fighter, so 4 entries give a target of 3. With one entry
    // or none the target goes back to 0, which Update reads as no victory by count.
    deathForWin = int(players.size()) - 1;
    if (deathForWin < 1) {
      log::warn("_MainConfig: scene \"" + e.sceneName() + "\" lists " + std::to_string(players.size()) +
                " fighter(s) in players and sets no deathForWin: no victory by defeated opponents");
      deathForWin = 0;
    }
  }

  Prefs& p = profile::store(e);
  std::string level = profile::storyLevelText(p);
  // Compared as text, so just the exact string "3" matches; the survival test below is a range and
  // has to parse the number first.
  if (StoryMode && level == "3") p.setInt(keys::kNoads, 0);
  if (survival) {
    std::optional<int> n = profile::parseDecimal(level);
    if (!n) log::error("_MainConfig: saved \"StoryLevel\" is not a number: \"" + level + "\"");
    else if (*n <= 2) p.setInt(keys::kNoads, 0);
  }
  p.setInt(keys::kContinue, 0);

  // The text merely displays the countdown: without a text object the seconds still run and start
  // the fight. A setting of 3 shows "3" from this step on, before the first Update.
  if (startCountdown > 0) {
    countdownLeft_ = startCountdown;
    if (GameObject* t = countdownText.get()) {
      if (!t->getComponent<TextMesh>() && !t->getComponent<UiText>())
        log::error("_MainConfig: countdownText \"" + t->path() + "\" has no TextMesh or UiText");
      t->setActive(true);
    }
    showCountdown();
  } else if (GameObject* t = countdownText.get()) {
    t->setActive(false);
  }
}

void MainConfig::Update() {
  Engine& e = engine();
  // Goes first, so a countdown that ends in this frame also starts the fight in this frame,
  // through startFight.
  runCountdown();

  if (startFight) {
    StartFight();
    // The flag is a single request, set by runCountdown or by the scene. Left set, it would run
    // StartFight again on the next frame.
    startFight = false;
  }

  if (timerNextLevel > 0) {
    timerNextLevel += e.time().deltaTime;
    if (timerNextLevel > kNextLevelDelay) {
      // Back to idle before the load, so a scene that turns out to be missing is reported once and
      // not tried again on the following frames.
      timerNextLevel = 0;
      loadNextStoryScene();
    }
  }

  fillPlayerGaps();
  if (versusMode) versusUpdate();

  if (Input* in = Input::of(e); in && screenPressed(e)) pressAt(in->pointerPosition());

  if (survival) {
    // Awake has already reported a missing t_death, so this error is kept for an object that
    // exists but cannot show text.
    if (!setText(t_death.get(), std::to_string(deathNum)) && t_death)
      log::error("_MainConfig: \"t_death\" has no TextMesh or UiText");
  }

  // A target of 0 (a scene with fewer than two fighters) never wins by count; reaching or passing
  // the target wins, so two opponents falling in one frame cannot skip the victory.
  if (deathForWin > 0 && deathNum >= deathForWin && !gameEnd) Victory();
}

// Puts the player's body into emptied entries, so the list keeps its length and positions: hero,
// gone, bot becomes hero, hero, bot. Code that walks the list must therefore expect the same body
// more than once. When entry 0 itself is empty nothing is filled, and the gaps stay null.
void MainConfig::fillPlayerGaps() {
  if (players.empty()) return;
  GameObject* hero = players[0].get();
  if (!hero) return;
  for (size_t i = 1; i < players.size(); ++i)
    if (!players[i]) players[i] = hero;
}

void MainConfig::runCountdown() {
  if (countdownLeft_ <= 0) return;
  countdownLeft_ -= engine().time().deltaTime;
  if (countdownLeft_ > 0) {
    showCountdown();
    return;
  }
  countdownLeft_ = 0;
  startFight = true;
  if (GameObject* t = countdownText.get()) t->setActive(false);
}

void MainConfig::showCountdown() {
  // Rounded up, so 2.3 seconds left reads "3" and "1" stays until the end. shownSecond_ begins at
  // -1, which lets the first number through; after that the text is set only when the number
  // changes.
  int second = int(std::ceil(countdownLeft_));
  if (second == shownSecond_) return;
  shownSecond_ = second;
  setText(countdownText.get(), std::to_string(second));
}

void MainConfig::showSticks(bool shown) {
  for (GameObject* j : {joy.get(), joy2.get()}) {
    if (!j) continue;
    auto* stick = j->getComponent<Joystick>();
    if (!stick)
      j->setActive(shown);
    else if (shown)
      stick->Show();
    else
      stick->Hide();
  }
}

void MainConfig::StartFight() {
  showSticks(true);
  for (GameObject* r : {releaseButton.get(), releaseButton2.get()})
    if (r)
      if (auto* b = r->getComponent<Button>()) b->interactable = true;
  for (size_t i = 0; i < players.size(); ++i) {
    GameObject* body = players[i].get();
    if (!body) continue;
    if (auto* c = body->getComponent<Controll>())
      c->startFight = true;
    else
      log::error("_MainConfig: players[" + std::to_string(i) + "] \"" + body->path() + "\" has no Controll");
  }
  // Set before the waiting bodies are handled: from here on startWithFight starts a bot directly,
  // so nothing can join the list after it is cleared.
  fightBegun_ = true;
  for (Ref<GameObject>& w : waiting_)
    if (GameObject* body = w.get())
      if (auto* c = body->getComponent<Controll>()) c->startFight = true;
  waiting_.clear();
}

// Keeps the body, not the Controll, so StartFight looks the component up afresh and skips a body
// that has gone in the meantime.
void MainConfig::startWithFight(Controll& c) {
  if (fightBegun_)
    c.startFight = true;
  else
    waiting_.emplace_back(&c.gameObject());
}

// ---- buttons ----

void MainConfig::pressAt(Vec2 screen) {
  GameObject* button = objectAt(engine(), screen);
  // Only the object found under the pointer is tested, so an untagged collider in front of a
  // button swallows the tap.
  if (!button || !button->compareTag("Button")) return;
  // Added before the row runs, because a row may destroy the button, as receiveRevive does, or
  // load another scene.
  addPressPulse(button, "_MainConfig");
  dispatchButton(button);
}

void MainConfig::dispatchButton(GameObject* button) { runButtonRows(*this, button, MainConfigButtons::kButtonTable); }

void MainConfig::PauseStart() {
  Engine& e = engine();
  // Time scale 0 marks the game as paused, here or by other code, so a repeated press neither asks
  // for another ad nor changes the fight state. The play row sets the scale back to 1.
  if (e.time().timeScale == 0) return;
  setFightState(e, GameTypeEnum::Pause);
  showCanvas(false);
  nativeAd(true);
  openAd("activity_win");
  pinToMainCamera(e, findOrReport("pauseMenu"), "_MainConfig", "\"pauseMenu\"");
  setTimeScale(0);
}

void MainConfig::exitGame() {
  Engine& e = engine();
  setFightState(e, GameTypeEnum::None);
  // The scale belongs to the engine, not to the scene: leaving from the pause menu without this
  // would carry the 0 into the main menu.
  setTimeScale(1);
  loadSceneIfExists(scenes::kMainMenu);
}

// ---- helpers ----

GameObject* MainConfig::findOrReport(const std::string& name) const {
  GameObject* o = engine().find(name);
  if (!o) log::error("_MainConfig: scene \"" + engine().sceneName() + "\" has no object \"" + name + "\"");
  return o;
}

// Reads the saved level, which Victory has already advanced: after level 4 is won it holds "5",
// and that picks the scene. Text that is not a number gives no scene and leads to the main menu.
void MainConfig::loadNextStoryScene() {
  Engine& e = engine();
  std::string level = profile::storyLevelText(profile::store(e));
  std::optional<std::string> scene = scenes::storySceneFor(level, e.random());
  if (!scene) {
    log::error("_MainConfig: saved \"StoryLevel\" is not a number: \"" + level + "\"; back to the menu");
    loadSceneIfExists(scenes::kMainMenu);
    return;
  }
  loadSceneIfExists(*scene);
}

// Asks the content first, so an unknown name leaves the current scene running with an error in the
// log. Since a load outside a frame ends this component at once, neither this method nor its
// callers may touch members after loadScene.
bool MainConfig::loadSceneIfExists(const std::string& name) {
  Engine& e = engine();
  if (!e.content() || !e.content()->hasScene(name)) {
    log::error("_MainConfig: there is no scene \"" + name + "\" to load");
    return false;
  }
  e.loadScene(name);
  return true;
}

void MainConfig::showCanvas(bool shown) {
  if (GameObject* c = Canvas.get()) c->setActive(shown);
}

// tempWin is set by Victory when a dialog stands in front of the end screen; with no such screen
// this does nothing.
void MainConfig::showTempWin() {
  if (GameObject* w = tempWin.get()) w->setActive(true);
}

void MainConfig::setTimeScale(float scale) { engine().time().timeScale = scale; }

void MainConfig::removeByName(const std::string& name) {
  if (GameObject* o = engine().find(name))
    engine().destroy(o);
  else
    log::warn("_MainConfig: nothing named \"" + name + "\" to remove");
}

void MainConfig::removeGrandparent(GameObject* button) {
  // Relies on the layout dialog, group, button. A button nested one level deeper would take away
  // just the part two levels above it and leave the rest of the dialog standing.
  GameObject* dialog = button->parent() ? button->parent()->parent() : nullptr;
  if (!dialog) {
    log::error("_MainConfig: button \"" + button->path() + "\" has no grandparent dialog to remove");
    return;
  }
  engine().destroy(dialog);
}

void MainConfig::creditEndReward() {
  // A fight of no mode (the training room) pays nothing: its end screens carry no reward panel.
  if (!StoryMode && !multiplayerMode && !survival) return;
  matchsvc::creditEndReward(engine());
}


void MainConfig::openAd(const std::string& position) { matchsvc::openAd(position); }
void MainConfig::nativeAd(bool open) { matchsvc::nativeAd(open); }

// ---- reflection ----

void MainConfig::reflect(TypeBuilder<MainConfig>& t) {
  t.FLAIL_FIELD(StoryMode);
  t.FLAIL_FIELD(multiplayerMode);
  t.FLAIL_FIELD(survival);
  t.FLAIL_FIELD(players);
  t.FLAIL_FIELD(startFight);
  t.FLAIL_FIELD(deathNum);
  t.FLAIL_FIELD(deathForWin);
  t.FLAIL_FIELD(victoryMainPrefab);
  t.FLAIL_FIELD(defeatMainPrefab);
  t.FLAIL_FIELD(gameEnd);
  t.FLAIL_FIELD(joy);
  t.FLAIL_FIELD(releaseButton);
  t.FLAIL_FIELD(Canvas);
  t.FLAIL_FIELD(t_death);
  t.FLAIL_FIELD(tempWin);
  t.FLAIL_FIELD(timerNextLevel);
  t.FLAIL_FIELD(startCountdown);
  t.FLAIL_FIELD(countdownText);
  t.FLAIL_FIELD(versusMode);
  t.FLAIL_FIELD(roundsToWin);
  t.FLAIL_FIELD(scoreText);
  t.FLAIL_FIELD(winnerText);
  t.FLAIL_FIELD(joy2);
  t.FLAIL_FIELD(releaseButton2);
  // Given a getter alone, so the countdown can be read through reflection but not set.
  t.property("countdownLeft", &MainConfig::countdownLeft);
  t.FLAIL_MESSAGE(StartFight);
  t.FLAIL_MESSAGE(PauseStart);
  t.FLAIL_MESSAGE(exitGame);
  t.FLAIL_MESSAGE(Victory);
  t.FLAIL_MESSAGE(Defeat);
  // Awake looks up these two in every mode; "t_death" and "Joystick2" depend on the mode flags and
  // so are not declared here.
  t.needsObject("Joystick");
  t.needsObject("Canvas");
}

}  // namespace flail
