#pragma once
// Crafting, the sub-page "200.Craft" of the items page: `mainCraftSystem` runs the page, each
// recipe is an object tagged "CraftItem" carrying `craftItem`. The recipes are content: their
// costs and what they make are fields set on the recipe objects of the hub scene.
//
// A recipe costs crafting materials ("wood", "iron", "rock", "powder", "lava", "diamond"), gold
// and gems, and makes either one unit of a saved resource (`itsResource`, `identificator` the
// saved key) or a new weapon item (`identificator` the weapon number) with random stats:
// level 2..11, damage -5..20, crit 0..10, stun 10..109, disarm 0..10, flight 0, weight 0..9,
// drawn in that order and marked "crafted". The item is added through the hub's
// "CreateWeaponItem" and is not equipped.
//
// The selected recipe's costs are shown on the page's texts ("t_wood" .. "t_diamond" as
// "have / cost", "t_goldNeed", "t_gemNeed"), green when covered and red when not, and the craft
// button "b_craftItem" is enabled exactly while every cost is covered. The page follows the
// balances frame by frame, and crafting checks every cost again when it runs, so it never takes
// what the player lacks.
//
// The recipes lie on three list pages under "_CraftView", page k at local x = -20 k, shown by
// moving "_CraftView" to local x = 20 x the page; "b_craftListL" and "b_craftListR" cycle.
#include <array>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

namespace inventory {
struct ItemRecord;
}

class craftItem : public Component {
 public:
  // ---- set on the recipe ----
  bool targetFirst = false;  // selected when the page opens
  bool itsResource = false;  // true: one unit of a saved resource; false: a weapon item
  std::string identificator;  // the resource's saved key, or the weapon number in decimal
  int wood = 0, iron = 0, rock = 0, powder = 0, lava = 0, diamond = 0;
  int gold = 0, gem = 0;
  // ---- run time ----
  bool canCreate = false;  // whether the player can pay, as last shown

  // The materials in the order they are shown and charged: saved key and cost field.
  struct Material {
    const char* key;
    int craftItem::*cost;
  };
  static const std::array<Material, 6>& materials();

  // Shows the costs against the balances and enables or disables "b_craftItem".
  void UpdateResourceView();
  // Crafts once. Refused (false, nothing changed) when a cost is not covered or the recipe does
  // not name a weapon of the catalogue or a resource the profile keeps.
  bool CraftThisItem();
  // The invoked-by-name form of CraftThisItem.
  void Craft() { CraftThisItem(); }

  // Whether the balances cover every cost.
  bool affordable() const;
  // Why the recipe cannot make anything ("" when it can).
  std::string invalidReason() const;
  // A crafted weapon's record, drawn from the engine's generator.
  static inventory::ItemRecord drawWeapon(Engine& engine, int weaponNumber);

  void Start() override;

  static void reflect(TypeBuilder<craftItem>& t);
};

class mainCraftSystem : public Component {
 public:
  Ref<GameObject> selectedItemCraft;  // the selected recipe
  TemplateRef createEffect;           // scene setting: the effect spawned on crafting
  int craftView = 0;                  // list page shown, 0..2

  static constexpr int kPages = 3;
  static constexpr float kPageWidth = 20;

  void Awake() override;
  void Update() override;

  // Wraps `craftView`, shows its counter "t_craftListNum" and slides "_CraftView" to it.
  void CraftViewMain();
  // UpdateResourceView of the selected recipe; nothing when none is selected.
  void UpdateResourceViewSelected();

  // A press on the page: a recipe selects it, "b_craftItem" crafts, the list arrows slide.
  void press(GameObject* pressed);
  // Makes `recipe` the selected one (the marker "selectCraft" moves onto it).
  void select(GameObject* recipe);
  // "b_craftItem": crafts the selected recipe; the effect and the sound follow a craft made.
  void CraftSelected();
  void ListStep(int step);

  static void reflect(TypeBuilder<mainCraftSystem>& t);

 private:
  craftItem* selected() const;
  // The balances the selected recipe was last shown against.
  std::array<int, 8> balances() const;
  std::optional<std::array<int, 8>> shown_;
};

}  // namespace flail
