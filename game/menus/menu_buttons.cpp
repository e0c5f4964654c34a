// The hub's button table: what a press on each button tagged "Button" does.
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/store/prefs.h"
#include "game/match/arenas.h"
#include "game/match/mode_keys.h"
#include "game/menus/hub_layout.h"
#include "game/menus/menu.h"
#include "game/menus/replay_list.h"
#include "game/menus/upgrades.h"
#include "game/profile/get_resources.h"
#include "game/profile/keys.h"
#include "game/profile/profile.h"
#include "game/rewards/wheel_prizes.h"
#include "game/scene/scene_util.h"
#include "game/services/ads_go.h"
#include "game/services/sdk_controller.h"
#include "game/services/sdk_use_ui.h"

namespace flail {

namespace {
// One constant serves both the balance check and the charge in `spin`, so the two amounts cannot
// drift apart.
constexpr int kSpinPrice = wheel::kSpinPrice;  // gems
}

// The handlers behind the table: static functions of one signature, so a row is just a name and a
// function pointer. The struct holds no state; what a press changes lives in the `Menu` passed in,
// the profile store or the scene. `Menu` names it as a friend, which is what lets the handlers
// call private operations such as `showPage` and `loadScene`.
struct MenuButtons {
  using Row = ButtonRow<Menu>;

  // A message by name to a component of another page; one clear line when nobody takes it.
  static void send(Menu& m, GameObject* target, const char* message, const MessageArg& arg = {}) {
    // A null target is skipped without a log line here; callers that look an object up by name use
    // `findOrReport` for that. The warning is only for an object that exists but did not take the
    // message.
    if (target && !m.engine().sendMessage(target, message, arg))
      log::warn("Menu: \"" + target->path() + "\" has no component that takes \"" + message + "\"");
  }


  static void arrowRight(Menu& m, GameObject*) { m.StoryModeType(+1); }
  static void arrowLeft(Menu& m, GameObject*) { m.StoryModeType(-1); }
  static void spin(Menu& m, GameObject*) {
    // A balance equal to the price is enough; only a smaller one leads to the shop and the tip,
    // and then nothing is charged.
    if (profile::store(m.engine()).getInt(keys::kGem) < kSpinPrice) {
      m.openShopResources();
      ChannelUiShowTip(m.engine(), "钻石不足");
      return;
    }
    // `SetGoldGem` takes changes, not new totals: 0 leaves the gold alone and the negative price
    // lowers the gems.
    m.SetGoldGem(0, -kSpinPrice);
    send(m, m.findOrReport("400.Ruletka"), "DoSpin");
  }
  static void spinMenu(Menu& m, GameObject*) {
    m.showPage(Menu::kWheelRoot);
    SdkController::OpenYsAdWhenRead(false);
  }
  static void achievements(Menu& m, GameObject*) {
    // The marker is moved far out of view instead of being destroyed, so it can still be found by
    // name and placed again. A scene without the marker still opens the page.
    if (GameObject* mk = m.engine().find("redMarkerAchi")) mk->transform().setLocalPosition(Vec3{-9999, 9999, 0});
    m.showPage(Menu::kAchievementsRoot);
  }
  static void user(Menu&, GameObject*) { SdkController::UserAgreementBy(); }
  static void privacy(Menu&, GameObject*) { SdkController::PrivacyPolicy(); }
  static void feedback(Menu& m, GameObject*) {
    if (auto* ui = SDKUseUI::Instance())
      ui->openVivoEmailPanel(true);
    else
      log::warn("Menu: no channel UI \"SDKUseUI\" to open the feedback panel (start the game from its first scene)");
  }
  static void more(Menu&, GameObject*) { SdkController::onMoreBtn(); }
  // The list is found by walking up from the pressed button, and the button itself is handed over
  // so that the list can tell which entry was pressed.
  static void replay(Menu& m, GameObject* b) {
    if (ReplayList* list = b->getComponentInParent<ReplayList>())
      list->press(b);
    else
      log::error("Menu: button \"" + b->path() + "\" is not in a list of kept fights (ReplayList)");
  }
  static void achi(Menu& m, GameObject* b) { send(m, b, "GetAchiv"); }
  static void freeSpin(Menu& m, GameObject*) {
    // The wheel keeps the free-spin time as a date string under "spine"; until the video is
    // granted (the dispatcher then writes the date) the key holds today's day of the month, which
    // the wheel reads as "a spin was asked for today, not yet paid".
    profile::store(m.engine()).setInt(keys::kSpine, m.engine().clock().now().day);
    // Ask only after the key is written: a grant stores the date under the same key, and writing
    // the day afterwards would overwrite it. On the 14th the key holds 14 until the grant.
    rewarded::ask(m.engine(), rewarded::Video::FreeSpin, "Menu");
  }
  static void info(Menu& m, GameObject*) { m.showPage(Menu::kInfoRoot); }
  static void sound(Menu& m, GameObject* b) {
    AudioSystem* audio = AudioSystem::of(m.engine());
    if (!audio) return;
    // Flips between 0 and 1: from 1 the volume becomes 0 and the icon dims to alpha 0.6, from 0 it
    // becomes 1 and the icon is opaque again. The exact comparison below relies on the volume
    // being one of these two whole values.
    audio->setMasterVolume(1 - audio->masterVolume());
    const float alpha = audio->masterVolume() == 1 ? 1.0f : 0.6f;
    if (auto* r = b->getComponent<SpriteRenderer>()) r->color = Color{1, 1, 1, alpha};
  }
  static void mainTab(Menu& m, GameObject* b) {
    // All five main tabs share this handler; "b_shopRew" is the one that switches page without the
    // ad call.
    if (b->name() != "b_shopRew") SdkController::creatAd("extra_win");
    m.GameType(b);
  }
  static void play(Menu& m, GameObject*) {
    Prefs& p = profile::store(m.engine());
    p.setInt(keys::kPageType, -1);
    SdkController::OpenYsAdWhenRead(false);
    p.setInt(keys::kGameModes, modekeys::kGameModesPlay);
    // A new player's first fight starts with the intro, which goes on to level 1.
    const bool firstFight = m.storeModeNum == 0 && m.sceneNameLoad == "1" && p.getInt(keys::kNumLvlPlayer) == 0;
    // The intro needs all three conditions and a scene name. With story mode 0, level "1", a fight
    // count of 0 and an empty `introScene`, level "1" loads directly; with a fight count of 1 the
    // intro is skipped even if it is set.
    m.loadScene(firstFight && !m.introScene.empty() ? m.introScene : m.sceneNameLoad);
  }
  static void rateIt(Menu& m, GameObject*) {
    profile::store(m.engine()).setInt(keys::kRateIts, 100);
    m.openAddress("storePageAddress");
  }
  static void notNow(Menu& m, GameObject*) {
    Prefs& p = profile::store(m.engine());
    // Copies one saved counter into the other, so the two are equal right after the press.
    p.setInt(keys::kRateTimer, p.getInt(keys::kBigTimer));
  }
  static void insta(Menu& m, GameObject* b) {
    m.engine().destroy(b);
    profile::store(m.engine()).setInt(keys::kInstag, 1);
    m.openAddress("socialPageAddress");
    // Moves the timer from idle to its first running value.
    m.instaRew = 1;
  }
  static void playMultiplayer(Menu& m, GameObject*) {
    Prefs& p = profile::store(m.engine());
    p.setInt(keys::kGameModes, modekeys::kGameModesMultiplayer);
    SdkController::OpenYsAdWhenRead(false);
    const std::string mode = p.getString(keys::kMultiplayerMode);
    // The saved text becomes part of the choice of scene, so only the three known variants get
    // past this point; anything else is logged and no scene is loaded.
    if (mode != modekeys::kMultiplayer1v1 && mode != modekeys::kMultiplayer5 && mode != modekeys::kMultiplayer5NoWeapons) {
      log::error("Menu: saved \"MultiplayerMode\" is \"" + mode + "\", not a bot-match variant; choose one first");
      return;
    }
    m.loadScene(scenes::multiplayerScene(arenas::drawArena(m.engine().random()), mode));
  }
  // Two players on one device, in the arena chosen with the arrows beside the button: the hub
  // comes back on the online page, and nothing of the player's standing is touched.
  static void playVersus(Menu& m, GameObject*) {
    // The same mode value as for a bot match; it is the scene loaded next that differs. The arena
    // here comes from the saved choice, not from a random draw.
    profile::store(m.engine()).setInt(keys::kGameModes, modekeys::kGameModesMultiplayer);
    m.loadScene(scenes::versusScene(arenas::arenaOf(profile::store(m.engine()).getInt(keys::kVersusArena)).digit));
  }
  static void versusArenaLeft(Menu& m, GameObject*) { m.VersusArena(-1); }
  static void openFriendMatch(Menu& m, GameObject*) {
    // Sent directly and not through `send`, so a missing object or an unanswered message leaves no
    // log line.
    if (GameObject* f = m.engine().find("friendMatch")) m.engine().sendMessage(f, "Open", MessageArg{});
  }
  static void versusArenaRight(Menu& m, GameObject*) { m.VersusArena(+1); }
  static void addItem(Menu& m, GameObject*) { m.AddWeaponItem(m.engine().random().range(10, 25)); }
  static void deleteItem(Menu& m, GameObject*) {
    if (m.selectedItem.empty()) return;
    // The inventory is changed first and the grid redrawn after it, so the view shows the list
    // without the item.
    m.DeleteWeaponItem(m.selectedItem);
    m.UpdateItemsView();
  }
  static void buyMoney(Menu& m, GameObject*) {
    m.openShopResources();
    SdkController::OpenYsAdWhenRead(false);
  }
  static void shopItem(Menu& m, GameObject* b) {
    send(m, b, "ButtonPress");  // a free one asks for its video, which names its own position
  }
  static void destroyParent(Menu& m, GameObject* b) {
    // Climbs two levels, button to panel to popup, and checks the first step because a button at
    // the top of the scene has no parent to ask.
    GameObject* popup = b->parent() ? b->parent()->parent() : nullptr;
    if (popup)
      m.engine().destroy(popup);
    else
      log::error("Menu: button \"" + b->path() + "\" has no grandparent (the popup) to close");
  }
  static void destroyParent2(Menu& m, GameObject* b) {
    GetResources* panel = b->parent() ? b->parent()->getComponent<GetResources>() : nullptr;
    if (panel) {
      panel->SetResource(false);
      // The panel closes itself a moment later; a second tap before then must not pay again.
      b->setTag("Untagged");
    } else
      log::error("Menu: button \"" + b->path() + "\" has no reward panel (GetResources) on its parent");
  }
  static void equip(Menu& m, GameObject*) { m.equipSelected(); }
  static void upgrade(Menu& m, GameObject*) { m.openUpgradePanel(); }
  static void itemTab(Menu& m, GameObject* b) { m.ItemMenu(b); }
  static void shopTab(Menu& m, GameObject* b) { m.ShopMenu(b); }
  static void skillLevelUp(Menu& m, GameObject*) {
    const std::optional<int64_t> price = characterUpgrade::nextCost(profile::store(m.engine()), "Menu: \"b_skillLevelUp\"");
    if (!price) return;
    // The button is tagged "Button" only while the player can pay; a press that gets here anyway
    // (a forced call) must not take the balance below zero.
    if (profile::store(m.engine()).getInt(keys::kGem) < *price) {
      ChannelUiShowTip(m.engine(), Menu::noClickTip("b_skillLevelUp"));
      return;
    }
    // The narrowing to `int` loses nothing: the check above has shown that the price is no larger
    // than the saved gem count, which is itself read as an int.
    m.SetGoldGem(0, -int(*price));
    GameObject* character = m.findOrReport(hub::subPage(hub::kItemPages, "items_character").root);
    // The skill is drawn before the page is told to refresh; in the other order the page would be
    // refreshed ahead of the change.
    send(m, character, "RandomSkill");
    send(m, character, "UpdateSkillsInfo");
    playSound(m.engine(), "s_skillUpgrade", "Menu");
  }
  // The message goes to the parent, since the button is only a part of the offer. Without a parent
  // `send` does nothing.
  static void buyWeap(Menu& m, GameObject* b) { send(m, b->parent(), "BuyItem"); }
  static void multiplayerVariant(Menu& m, GameObject* b) { m.MultiplayerSelectMode(b); }
  static void dailyTriple(Menu& m, GameObject*) { rewarded::ask(m.engine(), rewarded::Video::DailyTriple, "Menu"); }

  // Names must match the scene objects exactly, so renaming a button there means changing its row
  // here. Each name appears once, while several names may share a handler that tells them apart by
  // the button it receives, as `mainTab` does.
  static constexpr Row kButtonTable[] = {
      {"b_arrowRight", arrowRight},
      {"b_arrowLeft", arrowLeft},
      {"b_spin", spin},
      {"b_spinMenu", spinMenu},
      {"b_achievements", achievements},
      {"b_user", user},
      {"b_yinsi", privacy},
      {"b_fankui", feedback},
      {"moreBtn", more},
      {"b_replay", replay},
      {"b_achi", achi},
      {"b_freeSpin", freeSpin},
      {"b_info", info},
      {"b_sound", sound},
      {"b_shop", mainTab},
      {"b_story", mainTab},
      {"b_online", mainTab},
      {"b_items", mainTab},
      {"b_shopRew", mainTab},
      {"b_play", play},
      {"b_rateIt", rateIt},
      {"b_notNow", notNow},
      {"b_insta", insta},
      {"b_playMultiplayer", playMultiplayer},
      {"b_additem", addItem},
      {"b_delete", deleteItem},
      {"b_buyMoney", buyMoney},
      {"b_shopItem", shopItem},
      {"b_destroyParent", destroyParent},
      {"b_destroyParent2", destroyParent2},
      {"b_equip", equip},
      {"b_upgrade", upgrade},
      {"b_weapons", itemTab},
      {"b_character", itemTab},
      {"b_craft", itemTab},
      {"b_skin", itemTab},
      {"b_offerDay", shopTab},
      {"b_chests", shopTab},
      {"b_resources", shopTab},
      {"b_other", shopTab},
      {"b_skillLevelUp", skillLevelUp},
      {"b_buyWeap", buyWeap},
      {"b_1v1", multiplayerVariant},
      {"b_5players", multiplayerVariant},
      {"b_5noweapon", multiplayerVariant},
      {"b_versus", playVersus},
      {"b_versusLeft", versusArenaLeft},
      {"b_friend", openFriendMatch},
      {"b_versusRight", versusArenaRight},
      {"b_receive2dailyRew", dailyTriple},
  };

  // The sub-page tabs get no press pulse.
  static bool isSubPageTab(const std::string& n) {
    // These eight names are the rows that use `itemTab` or `shopTab`; a new sub-page tab has to be
    // added in both places, or it will pulse when pressed. The comparison is by text, as `n` is a
    // `std::string`.
    for (const char* t : {"b_weapons", "b_character", "b_craft", "b_skin", "b_offerDay", "b_chests", "b_resources",
                          "b_other"})
      if (n == t) return true;
    return false;
  }
};

// Runs the rows for the pressed button, then gives the press pulse to whatever button the rows
// hand back.
void Menu::HitButton(GameObject* button) {
  if (!button) return;
  const std::string name = button->name();  // a row may rename or remove the button
  GameObject* b = runButtonRows(*this, button, MenuButtons::kButtonTable);
  // The pulse is skipped when no button comes back or when it is being removed, as after
  // "b_insta", which destroys itself. The tab test uses the name saved before the rows ran, so a
  // rename in between does not affect it.
  if (!b || b->removing() || MenuButtons::isSubPageTab(name)) return;
  addPressPulse(b, "Menu");
}

}  // namespace flail
