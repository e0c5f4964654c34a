/*
 * Turns contacts of the weapon's body into damage, with countdown timers deciding what a contact
 * may do. Start finds the children and scene objects, and Update runs the timers, the auras and
 * the line to the holder. OnCollisionEnter2D picks the victim and works out the amount, then
 * DoDamage applies it through the victim's Stats. Two references share the idea of a holder:
 * player drives the line and the marker, while lastPlayer decides whose hit it is and so outlives
 * a drop.
 */
#include "game/fight/weapon_main.h"

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "game/fight/dmg_text_effect.h"
#include "game/fight/fire_damage.h"
#include "game/fight/stats.h"
#include "game/fight/stats_support.h"

namespace flail {

namespace {

// The hit effect and the auras hang this far below the weapon's origin, in its own axes.
constexpr Vec3 kEffectOffset{0, -1, 0};

bool canBeHit(const std::string& tag) { return tag == "Hero" || tag == "ForHit"; }

}  // namespace

void WeaponMain::reflect(TypeBuilder<WeaponMain>& t) {
  t.FLAIL_FIELD(weaponName)
      .FLAIL_FIELD(damage)
      .FLAIL_FIELD(chanceDisarm)
      .FLAIL_FIELD(chanceCrit)
      .FLAIL_FIELD(critDamage)
      .FLAIL_FIELD(stunCoeficient)
      .FLAIL_FIELD(lifeSteal)
      .FLAIL_FIELD(backDamage)
      .FLAIL_FIELD(fireDamage)
      .FLAIL_FIELD(player)
      .FLAIL_FIELD(lastPlayer)
      .FLAIL_FIELD(hitEffect)
      .FLAIL_FIELD(playerHero)
      .FLAIL_FIELD(freeWeapon)
      .FLAIL_FIELD(dmgText)
      .FLAIL_FIELD(timerDamage)
      .FLAIL_FIELD(timerLastPlayer)
      .FLAIL_FIELD(timerHitEffect)
      .FLAIL_FIELD(timerEffectApply);
  t.FLAIL_MESSAGE(SetPlayer)
      .FLAIL_MESSAGE(StartEffect)
      .FLAIL_MESSAGE(StopEffect);
  t.needsObject("dmgText").needsObject(combat::kMainConfig);
}

void WeaponMain::Start() {
  timerEffectApply = kAuraDelay;
  // Changes the field itself, so it must run once per weapon: a configured 0.5 becomes a
  // multiplier of 2, and the default 0 becomes 1.5.
  critDamage += kCritBonus;
  spriteObject_ = &gameObject();
  for (GameObject* child : gameObject().children()) {
    const std::string& n = child->name();
    if (n == "freeWeapon") {
      freeWeapon = child;
    } else if (n == "effectHitWeapon") {
      hitEffect = child;
    } else if (n == "weap2") {
      spriteObject_ = child;
    } else if (n == "Smoke") {
      // Takes the picture of the sprite object found so far, so "weap2" has to come before "Smoke"
      // among the children for its picture to be used.
      auto* smoke = child->getComponent<ParticleSystem>();
      auto* sprite = spriteObject_ ? spriteObject_->getComponent<SpriteRenderer>() : nullptr;
      if (smoke && sprite) smoke->sprite = sprite->sprite;
    }
  }
  if (!freeWeapon)
    log::error("WeaponMain on \"" + gameObject().path() + "\": no child \"freeWeapon\"");
  // Detaches the hit effect until the first contact brings it back.
  StopEffect();
  dmgText = engine().find("dmgText");
  playerHero = combat::playerBody(engine());
}

namespace {
// The scene's effect originals wait parked and stopped (nothing emits off screen); a copy put on a
// weapon or a fighter starts its particles.
void playEffect(GameObject* copy) {
  for (ParticleSystem* ps : copy->getComponents<ParticleSystem>())
    if (!ps->isPlaying()) ps->Play();
}
}  // namespace

void WeaponMain::addAura(const std::string& name) {
  GameObject* aura = engine().find(name);
  if (!aura) {
    log::warn("WeaponMain on \"" + gameObject().path() + "\": no object \"" + name + "\" for its aura");
    return;
  }
  GameObject* copy = engine().instantiate(aura, transform().position(), transform().rotation());
  copy->setParent(&gameObject(), true);
  // Set after the parenting, because the offset is measured in the weapon's own axes.
  copy->transform().setLocalPosition(kEffectOffset);
  playEffect(copy);
}

void WeaponMain::Update() {
  float dt = engine().time().deltaTime;
  timerHitEffect -= dt;
  timerDamage -= dt;
  timerEffectApply -= dt;

  // Passes once: the timer starts at 1, drops below 0 after about a second, and the jump to -500
  // keeps it out of this window from then on.
  if (timerEffectApply > -100 && timerEffectApply < 0) {
    timerEffectApply = -500;
    if (fireDamage > kFireAuraAbove) addAura("fireWeapon");
    if (stunCoeficient > kElectricAuraAbove) addAura("electicWeapon");
    if (chanceDisarm > kSunAuraAbove) addAura("sunWeapon");
  }

  // A contact sets the timer above 0, and this branch ends the effect once it has run out. Values
  // of -10 and below mean idle, which is why -11 and the initial -15 do nothing here.
  if (timerHitEffect > -10 && timerHitEffect < 0) {
    StopEffect();
    timerHitEffect = -11;
  }

  auto* line = getComponent<LineRenderer>();
  if (GameObject* holder = player.get()) {
    if (GameObject* marker = freeWeapon.get()) marker->setActive(false);
    if (line) {
      line->setEnabled(true);
      line->setPosition(0, transform().position().xy());
      line->setPosition(1, holder->transform().position().xy());
    }
  } else if (line) {
    line->setEnabled(false);
  }

  // The countdown is kept full while the weapon is held or has no last holder, so it runs only
  // after a drop, when player is empty and lastPlayer is still set.
  if (player || !lastPlayer) {
    timerLastPlayer = kLastHolderMemory;
  } else {
    timerLastPlayer -= dt;
    if (timerLastPlayer < 0) {
      lastPlayer.reset();
      if (GameObject* marker = freeWeapon.get()) marker->setActive(true);
    }
  }
}

void WeaponMain::playSound() {
  float pitch = engine().random().range(0.79f, 1.15f);
  if (auto* sound = getComponent<AudioSource>()) {
    sound->setPitch(pitch);
    sound->Play();
  }
}

void WeaponMain::OnCollisionEnter2D(const Collision2D& c) {
  // Comes before the cool-down check, so the effect also restarts on contacts that deal no damage.
  StartEffect();
  timerHitEffect = 0.1f;
  if (timerDamage >= 0) return;  // cool-down: at most one damaging contact every 0.5 seconds

  auto* rb = getComponent<Rigidbody2D>();
  float s = rb ? rb->velocity().length() : 0.0f;
  if (auto* sound = getComponent<AudioSource>()) sound->setVolume(1);

  GameObject* part = c.gameObject;
  const std::string& tag = c.tag();
  if (part && canBeHit(tag)) {
    GameObject* holder = lastPlayer.get();
    GameObject* target = part->parent();  // the fighter root above the touched part
    if (!holder) {
      // Nobody has held this weapon for 2 seconds: it does no damage.
    } else if (target && target == holder->parent()) {
      // Lies below the -10 limit, so Update leaves the effect alone; it is detached right here
      // instead.
      timerHitEffect = -15;  // the holder touched its own weapon
      StopEffect();
    } else {
      playSound();
      GameObject* number = nullptr;
      if (GameObject* tmpl = dmgText.get()) {
        number = engine().instantiate(tmpl, transform().position(), tmpl->transform().rotation());
        if (auto* effect = number->getComponent<dmgTextEffect>()) effect->setEnabled(true);
      }
      // Stays null when there is no "dmgText" object; the hit still counts, only without a number.
      TextMesh* text = combat::textOf(number);

      // At speed 20 with damage 10 this gives 20 / 10 * 10 * 0.7 = 14; a critical hit with a
      // multiplier of 1.5 makes it 21.
      float dd = hitDamage(s);
      // The draw is a whole number from 0 to 99, so a chance of 0 never passes and 100 always
      // does.
      if (engine().random().range(0, 100) < chanceCrit) {
        if (text) {
          text->color = Color(1, 0, 0, 1);
          text->text = "!";
        }
        if (number) number->transform().setLocalScale(number->transform().localScale() * 1.2f);
        dd *= critDamage;
      }
      if (target) DoDamage(dd, target);

      // A target that already has the burn component gets no second one. The namespace is spelled
      // out because the field fireDamage hides the class of the same name.
      if (fireDamage > 0 && target && !target->getComponent<flail::fireDamage>()) {
        auto* burn = target->addComponent<flail::fireDamage>();
        burn->dmg = fireDamage;
        if (GameObject* flame = engine().find("flameEffect")) {
          GameObject* copy = engine().instantiate(flame, part->transform().position(), flame->transform().rotation());
          copy->setParent(part, true);
          copy->transform().setLocalPosition({0, 0, 0});
          playEffect(copy);
          engine().destroy(copy, kFlameLifetime);
        } else {
          log::warn("WeaponMain: no object \"flameEffect\" in scene \"" + engine().sceneName() + "\"");
        }
      }
      // Appends, so the "!" of a critical hit stays in front, and the cast drops the fraction:
      // 21.7 shows as "!21".
      if (text) text->text += std::to_string(int(dd));
      // Replaces the 0.1 seconds given to a plain contact, so the effect of a real hit stays on
      // the weapon longer.
      timerHitEffect = 0.5f;
    }
  } else if (tag == "Weapon") {
    playSound();  // weapons clashing
  }
  // Reached by any contact that passed the check above, so touching the holder or the scenery also
  // starts the cool-down.
  timerDamage = kHitCooldown;
}

void WeaponMain::DoDamage(float dd, GameObject* pp) {
  if (!pp) return;
  // A Ref: outside a frame a lethal hit removes the victim's Stats at once.
  Ref<Stats> stats = pp->getComponent<Stats>();
  // A target without Stats ends the hit here, with no life steal and no camera shake.
  if (!stats) return;
  stats->DoDamage(dd, stunCoeficient);
  auto* rb = getComponent<Rigidbody2D>();
  if (stats) stats->AddVelocity(rb ? rb->velocity() : Vec2{});
  bool disarm = engine().random().range(0, 100) < chanceDisarm;
  if (disarm && stats) stats->DisarmCharacter();
  // Heals by the amount passed in, not by the health the victim had left: a lifeSteal of 20 on a
  // hit of 14 restores 2.8.
  if (GameObject* holder = lastPlayer.get()) {
    if (GameObject* root = holder->parent())
      if (auto* own = root->getComponent<Stats>()) own->RestoreHp(lifeSteal / 100.0f * dd);
  }
  // The first test matters when both references are empty, since two null pointers would compare
  // equal and shake the camera.
  if (lastPlayer && lastPlayer.get() == playerHero.get()) {
    combat::shakeCamera(engine(), dd * 0.05f);
  }
}

// Passing null clears both references at once and so skips the 2 second memory; a drop that should
// still count for the thrower has to clear player alone.
void WeaponMain::SetPlayer(GameObject* pl) {
  player = pl;
  lastPlayer = pl;
}

void WeaponMain::StartEffect() {
  GameObject* effect = hitEffect.get();
  if (!effect) return;
  // Switched off while it is moved back under the weapon, then on again at its new place.
  effect->setActive(false);
  effect->setParent(&gameObject(), true);
  effect->transform().setLocalPosition(kEffectOffset);
  effect->setActive(true);
  engine().sendMessage(effect, "Play");  // particles start over (a shown object keeps its state)
}

void WeaponMain::StopEffect() {
  if (GameObject* effect = hitEffect.get()) effect->setParent(nullptr, true);
}

}  // namespace flail
