#pragma once
// The match controller: one per fight scene, on the object "_MainConfig".
//
// It holds the scene's mode flags and the fighter list, starts the fight, counts defeated
// opponents toward victory, dispatches taps on the fight screens' world-space buttons (pause
// menu, end screens, chest dialogs, the revive offer, the rate prompt), pauses and resumes
// through the global time scale and leaves for the menu.
//
// A fight scene goes Waiting (joystick hidden, drop button disabled, fighters inert) -> Fighting
// (StartFight) -> Paused / Won / Lost. The fight begins when `startFight` is set: by a scene
// sequence (a tutorial), or by the controller's own start countdown when the scene gives
// `startCountdown` seconds ("3", "2", "1" shown on `countdownText`).
//
// Buttons are sprites with 2D colliders tagged "Button"; a primary-pointer press takes the
// collider under the pointer (nearest to the camera) and runs the row of the button table that
// carries the button's name (see kButtonTable in main_config.cpp).
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "game/fight/fight_referee.h"
#include "game/services/game_type.h"

namespace flail {

class Controll;
struct VersusScore;

class MainConfig : public Component, public FightReferee {
 public:
  // ---- fields, in declaration order (scene settings unless marked) ----
  bool StoryMode = false;        // a story level
  bool multiplayerMode = false;  // a bot match from the multiplayer button
  bool survival = false;         // a survival run
  // The main body ("_BodyMain") of every fighter; entry 0 is the player's. The bot brains share
  // this list: entries of dead fighters are filled with the player's body every frame.
  std::vector<Ref<GameObject>> players;
  bool startFight = false;  // the fight may begin; cleared once StartFight has run
  int deathNum = 0;         // run time: opponents defeated so far
  int deathForWin = 0;      // defeated opponents needed to win; 0 = all opponents
  // End screen of a won fight; at run time it may instead be an in-scene new-weapon dialog named
  // "Dialog" that carries the end screen to show after it.
  TemplateRef victoryMainPrefab;
  TemplateRef defeatMainPrefab;  // end screen of a lost fight
  bool gameEnd = false;          // run time: the victory or defeat sequence has run
  Ref<GameObject> joy;           // run time: "Joystick"
  Ref<GameObject> releaseButton; // run time: "releaseButton", may be absent
  Ref<GameObject> Canvas;        // run time: "Canvas", the in-fight overlay
  Ref<GameObject> t_death;       // run time: "t_death", survival scenes only
  Ref<GameObject> tempWin;       // run time: the end screen while a chest dialog is over it
  float timerNextLevel = 0;      // 0 idle; above 0: seconds since "b_nextLevel" was pressed

  // The start of the fight. With startCountdown above 0 the controller counts that many seconds
  // of scaled time (a paused scene waits) showing the whole seconds left on countdownText's
  // TextMesh ("3", "2", "1"), then sets startFight and hides the text. 0 leaves the start to a
  // scene sequence.
  float startCountdown = 0;
  Ref<GameObject> countdownText;

  // Two players on one device: players[0] ("HERO") on the W A S D stick "Joystick", players[1] on
  // the arrows' stick "Joystick2" with its own drop button "releaseButton2". A fallen fighter
  // gives the other the round; the arena restarts (the scene loads again, the score kept in the
  // profile's "versusScore") until one has won `roundsToWin` rounds, then `winnerText` names the
  // winner and the hub follows. It pays nothing and changes no standing.
  bool versusMode = false;
  int roundsToWin = 3;
  Ref<GameObject> scoreText;   // "1 : 0", first player's rounds first
  Ref<GameObject> winnerText;  // hidden until the match is won
  Ref<GameObject> joy2;            // run time: "Joystick2"
  Ref<GameObject> releaseButton2;  // run time: "releaseButton2", may be absent
  // Seconds between a round's fall and the next round (or, after the last, the hub).
  static constexpr float kRoundPause = 2.0f;
  static constexpr float kWinnerPause = 4.0f;

  // Seconds "b_nextLevel" waits before the next story scene loads.
  static constexpr float kNextLevelDelay = 1.6f;

  // ---- operations ----
  void Awake() override;   // the wake step
  void Start() override;   // the opening step
  void Update() override;  // the frame step

  // Shows the joystick, enables the drop button and sets startFight on every fighter, and on every
  // bot that asked to start with the fight (startWithFight).
  void StartFight();
  // A bot made to fight from its creation (a survival or story roster) starts now when the fight
  // has begun, else with the fight: nothing moves before StartFight.
  void startWithFight(Controll& controll);
  bool fightBegun() const { return fightBegun_; }
  // Opens the pause menu (the in-fight pause button); ignored while the time scale is 0.
  void PauseStart();
  // Leaves the fight for "MainMenu": fight state None, time scale 1.
  void exitGame();
  // The end sequences (run by the frame step and by Stats when the player dies).
  void Victory();
  void Defeat() override;

  // What the fighters ask (FightReferee).
  const std::vector<Ref<GameObject>>& fighters() const override { return players; }
  bool storyFight() const override { return StoryMode; }
  void opponentDown() override { deathNum += 1; }

  // What a primary-pointer press at a screen point does (the frame step calls it on a press).
  void pressAt(Vec2 screen);
  // Runs every row of the button table whose name is the button's.
  void dispatchButton(GameObject* button);

  // A versus round won by player `side` (0 the first, 1 the second); later calls of the same
  // round do nothing.
  void versusRoundWon(int side);
  // The side that won this versus round, -1 while it is being fought.
  int versusRoundWinner() const { return versusWinner_; }

  // Seconds of the start countdown left (0 once the fight may begin or when there is none).
  float countdownLeft() const { return countdownLeft_; }

  static void reflect(TypeBuilder<MainConfig>& t);

  // The fight state kept in the persistent channel UI object; None when it is absent.
  static GameTypeEnum fightState(Engine& engine);
  static void setFightState(Engine& engine, GameTypeEnum state);

 private:
  friend struct MainConfigButtons;
  GameObject* findOrReport(const std::string& name) const;
  void fillPlayerGaps();
  void runCountdown();
  void showCountdown();
  void loadNextStoryScene();
  bool loadSceneIfExists(const std::string& name);
  void showCanvas(bool shown);
  // Shows or hides both fighters' sticks (a stick-less object: shown or hidden itself).
  void showSticks(bool shown);
  void showTempWin();
  void setTimeScale(float scale);
  void removeByName(const std::string& name);
  void removeGrandparent(GameObject* button);
  // Credits the end screen's payout once ("GetResourcesPlayMode").
  void creditEndReward();
  // Stores the ad position and asks "ADS" for a rewarded video with the reward parameter.
  void openAd(const std::string& position);
  void nativeAd(bool open);

  void versusStart();
  void versusUpdate();
  void showVersusScore(const VersusScore& s);
  float versusPause_ = 0;  // above 0: seconds left before the next round or the hub
  int versusWinner_ = -1;  // the side that won this round (0 the first player), -1 before
  bool versusOver_ = false;

  float countdownLeft_ = 0;
  int shownSecond_ = -1;
  bool fightBegun_ = false;                // StartFight has run
  std::vector<Ref<GameObject>> waiting_;   // bodies started with the fight (startWithFight)
};

// The rounds of a versus match, kept in the profile across the scene loads that restart the arena.
struct VersusScore {
  std::string scene;  // the match's scene
  int wins[2] = {0, 0};
  bool nextRound = false;  // the scene is loading again for the next round of this match
};

void registerMatchControllerComponents(TypeRegistry& types);

}  // namespace flail
