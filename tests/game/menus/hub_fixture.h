#pragma once
// A small hub built in code: the objects the hub looks up by name, laid out as the pages and
// sub-pages expect, the real weapon catalogue and a two-part slot template. The shipped "MainMenu"
// scene is checked by the content test; this fixture shows the rules one at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/store/prefs.h"
#include "engine/ui/components.h"
#include "game/menus/item_selected.h"
#include "game/menus/menu.h"
#include "game/scene/scene_util.h"
#include "game/services/sdk_use_ui.h"
#include "support/fixture.h"

namespace flail::test {

class HubTest : public ::testing::Test {
 protected:
  GameFixture f;
  Engine& e = f.engine();
  Prefs& p = f.prefs();
  Menu* menu = nullptr;
  SDKUseUI* ui = nullptr;

  void SetUp() override { log::drain(); }

  GameObject* make(const std::string& name, GameObject* parent = nullptr, Vec3 at = {}) {
    GameObject* o = e.createObject(name, parent);
    o->transform().setLocalPosition(at);
    return o;
  }
  GameObject* text(const std::string& name, GameObject* parent = nullptr) {
    GameObject* o = make(name, parent);
    o->addComponent<TextMesh>();
    return o;
  }
  GameObject* button(const std::string& name, GameObject* parent, Vec3 at, const char* tag = "Button") {
    GameObject* o = make(name, parent, at);
    o->setTag(tag);
    o->addComponent<SpriteRenderer>();
    o->addComponent("BoxCollider2D");
    return o;
  }

  // Builds the hub and runs its first frame (first start and entering happen then).
  void open(bool withChannelUi = true) {
    if (withChannelUi) ui = e.instantiate("SDKUseUI", {0, 0, 0}, 0)->getComponent<SDKUseUI>();
    e.instantiate("_WeaponCollector", {0, 0, 0}, 0)->setName("_WeaponCollector");
    for (const char* t : {"t_gold", "t_gem", "t_numChapter", "t_rankPlace", "t_wins", "t_lose", "t_survDeath"})
      text(t);
    make("InputField")->addComponent<InputField>();
    make("InputField2")->addComponent<InputField>();
    for (const char* s : {"s_click", "s_skillUpgrade"}) make(s)->addComponent<AudioSource>()->playOnAwake = false;
    GameObject* root = make("Menu");
    // the main tabs stay in view: not under "Menu"
    GameObject* tabs = make("tabs", nullptr, {0, 4.5f, 0});
    int i = 0;
    for (const char* t : {"b_shop", "b_story", "b_online", "b_items", "b_shopRew", "b_info", "b_spinMenu",
                          "b_achievements", "b_sound"})
      button(t, tabs, {-6.0f + 1.5f * float(i++), 0, 0});
    make("bg_buttonMain", nullptr, {0, 4.5f, 0});
    make("redMarkerItems", e.find("b_items"), {2.71f, 999, 0});
    make("redMarkerOnline", e.find("b_online"));
    make("redMarkerAchi", e.find("b_achievements"));
    make("redMarkerSpin", e.find("b_spinMenu"));
    // shop page and its sub-pages
    GameObject* shop = make("shopPage", root, {100, 0, 0});
    GameObject* shopMenu = make("ShopMenu", shop);
    i = 0;
    for (const char* t : {"b_offerDay", "b_chests", "b_resources", "b_other"}) button(t, shop, {-6.0f + 2 * float(i++), 3, 0});
    make("shopButtonSelect", shop, {-6, 3, 0});
    (void)shopMenu;
    // story page
    GameObject* story = make("storyPage", root);
    make("storyView", story);
    button("b_arrowRight", story, {5, 0, 0});
    button("b_arrowLeft", story, {-5, 0, 0});
    button("b_play", story, {0, -3, 0});
    // the pages of other screens, as far as the hub's buttons reach them
    button("b_spin", make("400.Ruletka", root, {-400, 0, 0}), {0, -3, 0});
    button("b_skillLevelUp", make("100.Character", root, {-200, -100, 0}), {0, -3, 0});
    // online page
    GameObject* online = make("onlinePage", root, {-100, 0, 0});
    button("b_1v1", online, {-4, 0, 0});
    button("b_5players", online, {0, 0, 0});
    button("b_5noweapon", online, {4, 0, 0});
    make("multiplayerSelect", online, {-4, 0, 0});
    button("b_playMultiplayer", online, {0, -3, 0});
    button("b_versusLeft", online, {3, -2, 0});
    button("b_versusRight", online, {5, -2, 0});
    text("t_versusArena", online);
    button("b_versus", online, {4, -3, 0});
    // items page
    GameObject* itemsPage = make("itemsPage", root, {-200, 0, 0});
    make("ItemMenus", itemsPage);
    i = 0;
    for (const char* t : {"b_weapons", "b_character", "b_craft", "b_skin"}) button(t, itemsPage, {-6.0f + 2 * float(i++), 3.5f, 0});
    make("itemButtonSelect", itemsPage, {-6, 3.5f, 0});
    GameObject* view = make("itemsView", itemsPage, {-7, 2, 0});
    make("empty", view);
    make("pickItem", itemsPage, {0, 9999, 0});
    make("weapSelect", itemsPage, {0, 9999, 0});
    button("b_equip", itemsPage, {5.93f, -0.85f, 0});
    button("b_delete", itemsPage, {4, -3, 0});
    button("b_upgrade", itemsPage, {6, -3, 0});
    button("b_additem", itemsPage, {2, -3, 0});
    make("0.weapon", itemsPage);
    GameObject* panel = make("itemsCharacteristics", itemsPage);
    panel->addComponent<itemSelected>();
    for (const char* t : {"t_weapName", "t_weaponLevel", "t_dmg", "t_crit", "t_stun", "t_disarm", "t_fly", "t_weight",
                          "t_fireDmg", "t_lifeSteal"})
      text(t, panel);
    // the slot template: a picture with a collider tagged "Item" and one tintable child
    GameObject* slot = e.createTemplateObject("slot", nullptr);
    slot->setTag("Item");
    slot->addComponent<SpriteRenderer>();
    slot->addComponent("BoxCollider2D");
    e.createTemplateObject("frame", slot)->addComponent<SpriteRenderer>();
    menu = root->addComponent<Menu>();
    menu->itemPrefab.name = "slot";
    menu->itemPrefab.root = Ref<GameObject>(slot);
    f.frames(1);
  }

  // The hub reopened as a new scene would open it (the profile stays).
  void reopen() {
    for (GameObject* r : std::vector<GameObject*>(e.roots())) e.destroy(r);
    f.frames(1);
    open();
  }

  std::string shown(const std::string& name) { return textOf(e.find(name)); }
  float rootX() { return menu->transform().position().x; }
  void press(const std::string& name) { menu->HitButton(e.find(name)); }
  std::vector<std::string> slotNames() {
    std::vector<std::string> out;
    for (GameObject* c : e.find("itemsView")->children())
      if (c->name() != "empty" && !c->removing()) out.push_back(c->name());
    return out;
  }
  GameObject* slot(const std::string& id) {
    for (GameObject* c : e.find("itemsView")->children())
      if (c->name() == id && !c->removing()) return c;
    return nullptr;
  }
  std::vector<std::string> tips() {
    std::vector<std::string> out;
    if (!ui) return out;
    for (GameObject* t : ui->shownTips()) out.push_back(textOf(t->children().empty() ? nullptr : t->children()[0]));
    return out;
  }
  bool logged(const std::string& part, log::Level level = log::Level::Error) {
    for (const log::Line& l : log::drain())
      if (l.level == level && l.text.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace flail::test
