/*
 * Runs a fighter's main body: it turns stick input into velocity, counts stuns down, keeps track
 * of the held weapon and applies skin and saved upgrades. Awake finds the body and the stun
 * effect, Start prepares the player's fighter, and FixedUpdate does the work of each physics step
 * once startFight is set. Within a step the order is stun, drop request, steering or coasting,
 * then the speed cap, so the cap has the last word on velocity.
 */
#include "game/fight/controll.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/store/prefs.h"
#include "engine/ui/components.h"
#include "game/fight/fight_keys.h"
#include "game/fight/on_weapon.h"
#include "game/fight/stats.h"
#include "game/fight/weapon_main.h"
#include "game/profile/keys.h"
#include "game/profile/skin_collector.h"
#include "game/scene/scene_util.h"

namespace flail {

namespace {

// Missing objects and objects without a SpriteRenderer are passed over, so a figure lacking a part
// can still be dressed.
void setSprite(GameObject* o, const SpriteRef& sprite) {
  if (!o) return;
  auto* sr = o->getComponent<SpriteRenderer>();
  if (!sr) return;
  sr->sprite = SpriteRef{sprite.name};
}

}  // namespace

bool Controll::dropAsked(const Input& in, int keySet) {
  auto pressed = [](bool held, bool sinceStep) { return held || sinceStep; };
  auto key = [&](Key k) { return pressed(in.keyHeld(k), in.keySinceStep(k)); };
  auto pad = [&](int p) {
    for (PadButton b : {PadButton::A, PadButton::LeftShoulder, PadButton::RightShoulder})
      if (pressed(in.padHeld(p, b), in.padSinceStep(p, b))) return true;
    return false;
  };
  const bool first = fightkeys::dropsWithFirst(keySet), second = fightkeys::dropsWithSecond(keySet);
  return (first && (pressed(in.secondaryHeld(), in.secondarySinceStep()) || key(fightkeys::kDropFirst) || pad(0))) ||
         (second && (key(fightkeys::kDropSecond) || pad(1)));
}

// A body without a parent stands in as its own root, so callers need no null check.
GameObject* Controll::fighterRoot() const {
  GameObject* p = gameObject().parent();
  return p ? p : &gameObject();
}

void Controll::showReleaseButton(bool shown) {
  if (GameObject* b = ButtonReleaseWeap.get()) b->setActive(shown);
}

void Controll::Awake() {
  rb2D = getComponent<Rigidbody2D>();
  bashEffect = gameObject().child("bashEffect");
}

// A bot leaves after the shared setup, so it gets no drop button, skin or saved upgrades here. The
// limit is replaced first because a cap of 0 would stop the body dead.
void Controll::Start() {
  if (limitVelocity == 0) limitVelocity = 999;
  rb2D = getComponent<Rigidbody2D>();
  bashEffect = gameObject().child("bashEffect");
  if (bot) return;
  ButtonReleaseWeap = engine().find(releaseButtonName);
  showReleaseButton(false);
  if (!profileStats) return;
  Prefs* prefs = engine().service<Prefs>();
  SetSkin(prefs ? prefs->getInt(keys::kCurSkin) : 0);
  SetCharStats();
}

void Controll::SetSkin(int skn) {
  const SkinCollector* skins = SkinCollector::find(engine());
  if (!skins) {
    log::errorf("Controll \"{}\": SetSkin({}): no SkinCollector on an object \"{}\" in scene \"{}\"",
                gameObject().path(), skn, SkinCollector::kObjectName, engine().sceneName());
    return;
  }
  // A skin number must index every list; one that does not is reported and changes nothing.
  if (!skins->has(skn)) {
    log::errorf("Controll \"{}\": SetSkin({}): skin {} is not in every list of \"{}\"", gameObject().path(), skn,
                skn, SkinCollector::kObjectName);
    return;
  }
  const size_t i = size_t(skn);
  GameObject* root = fighterRoot();
  if (auto* stats = root->getComponent<Stats>()) {
    // The bonus is added to hp, not assigned, so a further SetSkin call raises hp again.
    stats->hp += float(skins->hpBonus[i]);
    stats->SetHpMax();
  }
  setSprite(&gameObject(), skins->body[i]);
  for (GameObject* part : root->children()) {
    const std::vector<SpriteRef>* sprites = part->name() == "FOOT"   ? &skins->leg
                                            : part->name() == "HAND" ? &skins->hand
                                            : part->name() == "HEAD" ? &skins->head
                                                                     : nullptr;
    // Children with other names keep their look; under a named part each piece gets the same
    // sprite.
    if (!sprites) continue;
    for (GameObject* piece : part->children()) setSprite(piece, (*sprites)[i]);
  }
}

// A maxHp level of 3 adds 30 hp, and a stunLess level of 2 changes stunResist by -0.06. Health,
// stun resistance and speed build on what is there, while revive chance and regeneration are
// overwritten. Without Stats only the speed changes.
void Controll::SetCharStats() {
  Prefs* prefs = engine().service<Prefs>();
  if (!prefs) return;
  auto* stats = fighterRoot()->getComponent<Stats>();
  if (stats) {
    stats->hp += 10.0f * float(prefs->getInt(keys::kMaxHp));
    stats->SetHpMax();
    stats->stunResist += -0.03f * float(prefs->getInt(keys::kStunLess));
  }
  speed += 2.0f * float(prefs->getInt(keys::kSpeed));
  if (stats) {
    stats->chanceRevive = float(prefs->getInt(keys::kChanceRevive));
    stats->regenHp = float(prefs->getInt(keys::kRegenHp));
  }
}

void Controll::MovePlayer(Vec2 move) {
  if (stun >= 0) return;
  Rigidbody2D* rb = rb2D.get();
  if (!rb) rb = getComponent<Rigidbody2D>();
  if (!rb) return;
  float step = engine().time().fixedDeltaTime;
  // With speed 10, a full push to the right and a step of 0.02 seconds, the velocity becomes (2,
  // 0). It replaces the old velocity rather than adding to it.
  rb->setVelocity({speed * move.x * step * 10, speed * move.y * step * 10});
}

void Controll::SetWeapon(GameObject* gg) {
  weapon = gg;
  if (!bot) showReleaseButton(true);
}

// The joint is disabled, not removed, and the weapon forgets its player. OnWeapon is added only if
// absent, so repeated drops do not pile it up.
void Controll::ReleaseWeapon() {
  GameObject* w = weapon.get();
  if (!w) return;
  if (auto* joint = w->getComponent<DistanceJoint2D>()) joint->setEnabled(false);
  auto* wm = w->getComponent<WeaponMain>();
  if (wm) wm->player.reset();
  if (!w->getComponent<OnWeapon>()) w->addComponent<OnWeapon>();
  // The second lesson, on the main camera, may be waiting for this drop.
  engine().sendMessage(mainCameraObject(engine()), "WeaponDropped", w);
  weapon.reset();
  if (!bot) showReleaseButton(false);
}

// With a limit of 10, (20, 40) first becomes (10, 20) by x and then (5, 10) by y.
Vec2 Controll::capVelocity(Vec2 v, float L) {
  if (v.x > L) v = {L, L / v.x * v.y};
  if (v.x < -L) v = {-L, -L / v.x * v.y};
  if (v.y > L) v = {L / v.y * v.x, L};
  if (v.y < -L) v = {-L / v.y * v.x, -L};
  return v;
}

void Controll::FixedUpdate() {
  if (!startFight) return;
  float step = engine().time().fixedDeltaTime;

  // Stun: the effect shows for stuns longer than half a second and goes in the first step
  // after the stun has run out.
  bool wasFree = stun < 0;
  // With a step of 0.02, a stun of 0.6 becomes 0.58 and shows the effect, while one of 0.5 never
  // does. A stun of exactly 0 still counts as stunned.
  if (stun >= 0) {
    stun -= step;
    if (stun > 0.5f)
      if (GameObject* fx = bashEffect.get()) fx->setActive(true);
  }
  if (wasFree)
    if (GameObject* fx = bashEffect.get(); fx && fx->activeSelf()) fx->setActive(false);

  Rigidbody2D* rb = rb2D.get();
  if (!bot) {
    Input* in = Input::of(engine());
    GameObject* joyObj = engine().find(joystickName);
    auto* joy = joyObj ? joyObj->getComponent<Joystick>() : nullptr;
    // Without a joystick the one-stick set is assumed, so any of the drop inputs works. The drop
    // comes before the steering code, so a weapon dropped in this step no longer passes its speed
    // on to the body.
    if (in && dropAsked(*in, joy ? joy->keySet : fightkeys::kOneStick)) ReleaseWeapon();
    Vec2 axes = joy ? joy->direction() : Vec2{};
    if (axes.x != 0 || axes.y != 0) {
      MovePlayer(axes);
      // The mass changes even while a stun keeps MovePlayer from steering.
      if (rb) rb->mass = kSteerMass;
      massLow = 1;
    } else if (massLow == 1) {
      // The stick was just let go: the swinging weapon loses some speed and the body follows it.
      if (GameObject* w = weapon.get()) {
        if (auto* wrb = w->getComponent<Rigidbody2D>()) {
          // A weapon moving at 10 goes on at 6.3, and the body takes the same velocity.
          Vec2 v = wrb->velocity() * kLetGoCarry;
          wrb->setVelocity(v);
          if (rb) rb->setVelocity(v);
        }
      }
      // Clearing the flag limits the slowdown to once per release; otherwise the weapon would lose
      // 37% of its speed in every step without input.
      massLow = 0;
      if (rb) rb->mass = kCoastMass;
    }
  }

  if (rb) rb->setVelocity(capVelocity(rb->velocity(), limitVelocity));
}

void Controll::reflect(TypeBuilder<Controll>& t) {
  t.FLAIL_FIELD(limitVelocity)
      .FLAIL_FIELD(speed)
      .FLAIL_FIELD(weapon)
      .FLAIL_FIELD(stun)
      .FLAIL_FIELD(massLow)
      .FLAIL_FIELD(rb2D)
      .FLAIL_FIELD(bashEffect)
      .FLAIL_FIELD(startFight)
      .FLAIL_FIELD(bot)
      .FLAIL_FIELD(ButtonReleaseWeap)
      .FLAIL_FIELD(joystickName)
      .FLAIL_FIELD(releaseButtonName)
      .FLAIL_FIELD(profileStats)
      .FLAIL_MESSAGE(SetSkin)
      .FLAIL_MESSAGE(SetCharStats)
      .FLAIL_MESSAGE(SetWeapon)
      .FLAIL_MESSAGE(ReleaseWeapon)
      .FLAIL_MESSAGE(StartFight);
}

}  // namespace flail
