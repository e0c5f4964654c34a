#pragma once
// GetResources: the reward panel. One sits on every panel that pays resources (the end of a
// fight, a survival run, the daily reward, a chest). It draws the amounts, shows them on the
// panel's texts and credits them to the profile once, or three times over after a video.
//
// Per resource kind it holds an amount (what this panel pays, 0 on a fresh panel) and a display
// (the panel's text object showing it). Draws only assign amounts; the mode payouts draw and then
// show; nothing reaches the profile before SetResource.
//
// Draw rules (the engine's one Random): a "draw of n" is a whole number uniform over n/2 .. n
// (integer division toward zero; a draw of 0 is 0); a "chance of 1 in k" is a uniform whole
// number 0 .. k-1 that comes out 0. All ranges are inclusive.
//
// Crediting: SetResource(false) adds every amount once and leaves the panel open to one later
// video claim; SetResource(true) adds every amount three times and closes the panel for good.
// Amounts below 1 are neither shown nor credited. Sums saturate at the 32-bit limits.
#include <array>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class GetResources : public Component {
 public:
  // ---- set on the template ----
  bool ShowReward = false;  // true: keep only the video claim button; false: only the plain one

  // ---- amounts (what this panel pays) ----
  int goldGet = 0, gemGet = 0;
  int fireGet = 0, starGet = 0, sunGet = 0, lightningGet = 0, waterGet = 0;
  int scrollGet = 0;
  int woodGet = 0, rockGet = 0, ironGet = 0, powderGet = 0, lavaGet = 0, diamondGet = 0;

  // ---- displays: the panel's text objects ----
  Ref<GameObject> gold, gem;
  Ref<GameObject> fire, star, sun, lightning, water;
  Ref<GameObject> scroll;
  Ref<GameObject> wood, rock, iron, powder, lava, diamond;

  Ref<GameObject> buttonOk;      // the plain claim button
  Ref<GameObject> buttonReward;  // the claim-by-video button (its labels show the tripled amounts)

  bool isGet = false;  // the claim guard: true after a video claim

  // One resource kind: its saved key, its amount and its display, with their content names.
  struct Kind {
    const char* key;
    const char* amountName;
    int GetResources::*amount;
    const char* displayName;
    Ref<GameObject> GetResources::*display;
  };
  // The kinds in crediting order: gold, gem, the five runes, the scroll, then wood, iron, rock,
  // powder, lava, diamond.
  static const std::array<Kind, 14>& kinds();

  // At creation: keeps exactly one claim button (removes the other).
  void Awake() override;

  // ---- draws (assign amounts only) ----
  void RandomCraftSource(int num);  // each crafting material: its own draw of num
  void RandomRunesSource(int num);  // fire 1 in 5, star 1 in 4, sun 1 in 3, lightning and water
                                    // 1 in 2; a rune whose chance hits gets its own draw of num
  void RandomRunes100p(int num);    // each rune: its own draw of num
  void RandomGoldSource(int num);   // goldGet = a draw of num
  void RandomGemSource(int num);    // gemGet = a draw of num
  void RandomGem100p(int num);      // gemGet = num
  void RandomScrollChance();        // scrollGet = 1 with a chance of 1 in 6
  void ScrollGet(int num);          // scrollGet = 1 (num is not used)

  // ---- payouts of a mode (draw, then show) ----
  // Story victory, for the level L saved in "StoryLevel" (already advanced by the match end).
  // "StoryLevel" not a decimal number: logged as an error, nothing is drawn or shown.
  void StoryModeRes();
  void StoryModeResDefeat();
  void MultiplayerModeRes(int wins);  // 1 = won, 2 = lost, anything else pays nothing
  void SurvivalModeRes(int death);    // death = enemies killed in the run
  // The daily bundle; then the hub's counters are refreshed.
  void DailyReward();

  // ---- showing ----
  void ShowResource();
  // num > 0: the text object shows num in white, and the scene's object named as the text
  // object followed by "2" (the video button's label) shows 3 x num in green. Otherwise nothing.
  void ShowPref(GameObject* text, int num);

  // ---- crediting ----
  void SetResource(bool isDouble);
  // Adds num (3 x num when isDouble) to the integer under prefName; nothing when num < 1.
  void SavePref(bool isDouble, int num, const std::string& prefName);

  static void reflect(TypeBuilder<GetResources>& t);

 private:
  int draw(int n);
  int uniform(int lo, int hi);  // inclusive, either order
  bool oneIn(int k);
};

void registerProfileResourcesComponents(TypeRegistry& types);

}  // namespace flail
