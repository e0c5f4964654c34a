#include "game/fight/stats.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/store/prefs.h"
#include "game/fight/body_point_fix.h"
#include "game/fight/controll.h"
#include "game/fight/dmg_text_effect.h"
#include "game/fight/fight_referee.h"
#include "game/fight/stats_support.h"
#include "game/profile/profile.h"
#include "game/services/ads_go.h"

namespace flail {

namespace {

constexpr const char* kBodyMain = "_BodyMain";
constexpr const char* kHero = "HERO";
// The advert position of the revive offer's video.

}  // namespace

void Stats::reflect(TypeBuilder<Stats>& t) {
  t.FLAIL_FIELD(maxHp)
      .FLAIL_FIELD(hp)
      .FLAIL_FIELD(stunResist)
      .FLAIL_FIELD(chanceRevive)
      .FLAIL_FIELD(regenHp)
      .FLAIL_FIELD(playerHero)
      .FLAIL_FIELD(curPlayer)
      .FLAIL_FIELD(hpBar)
      .FLAIL_FIELD(coefHp)
      .FLAIL_FIELD(timerRegen)
      .FLAIL_FIELD(chanceRev)
      .FLAIL_FIELD(sendMetr);
  t.FLAIL_MESSAGE(RestoreHp)
      .FLAIL_MESSAGE(Revive)
      .FLAIL_MESSAGE(StartDeath)
      .FLAIL_MESSAGE(DisarmCharacter)
      .FLAIL_MESSAGE(SetHpBar)
      .FLAIL_MESSAGE(SetHpMax)
      .FLAIL_MESSAGE(SetMaxHp);
  t.needsObject(combat::kMainConfig).needsObject("restoreHp").needsObject("effectRevive");
}

bool Stats::isHero() const { return gameObject().name() == kHero; }

Controll* Stats::controller() const {
  GameObject* body = curPlayer.get();
  return body ? body->getComponent<Controll>() : nullptr;
}

void Stats::Start() {
  curPlayer = gameObject().child(kBodyMain);
  if (FightReferee* mc = combat::matchController(engine())) {
    if (!mc->fighters().empty()) playerHero = mc->fighters()[0];
  }
}

void Stats::Update() {
  timerRegen += engine().time().deltaTime;
  if (timerRegen > kRegenInterval) {
    if (regenHp > 0) RestoreHp(regenHp);  // a roster's negative draw restores nothing
    timerRegen = 0;
  }
}

void Stats::drawBar() {
  if (GameObject* bar = hpBar.get()) bar->transform().setLocalScale({hp * coefHp, 1, 1});
}

void Stats::DoDamage(float d, float stunCoef) {
  if (fallen_) return;  // already taken apart this frame
  hp -= d;

  // The hit sound, at a random pitch. The pitch is drawn even without a source, so the draws
  // that follow do not depend on the content.
  float pitch = engine().random().range(0.79f, 1.15f);
  if (auto* sound = gameObject().getComponent<AudioSource>()) {
    sound->setPitch(pitch);
    sound->Play();
  }

  if (hp < 0) {
    hp = 0;
    bool revived = false;
    if (engine().random().range(0, 100) < chanceRevive) {
      Revive();
      revived = true;
    }
    bool offerOpen = !revived && offerRevive();
    if (!revived && !offerOpen) {
      if (isHero() && sendMetr == 0) {
        sendMetr = 1;
        if (FightReferee* mc = combat::matchController(engine())) mc->Defeat();
      }
      // Outside a frame (a tool's call) the removal is immediate: stop once this is gone.
      std::shared_ptr<LifeToken> self = lifeToken();
      StartDeath();
      if (!self->alive) return;
    }
  }

  // Stun replaces any stun in progress, smaller or not; the camera shakes for the player.
  if (GameObject* body = curPlayer.get()) {
    float f = std::min(d / 10.0f, 2.0f);
    if (stunResist < kMinStunResist) stunResist = kMinStunResist;
    if (auto* c = body->getComponent<Controll>()) c->stun = f * stunCoef * (1 + stunResist);
    if (body == playerHero.get()) {
      combat::shakeCamera(engine(), d * 0.05f);
    }
  }
  drawBar();
}

bool Stats::offerRevive() {
  if (!isHero() || chanceRev != 0) return false;
  FightReferee* mc = combat::matchController(engine());
  if (!mc || !mc->storyFight()) return false;
  if (!combat::adReady(engine(), rewarded::position(rewarded::Video::Revive))) return false;
  chanceRev = 1;  // considered once per fight, shown or not

  // The first opponent's health; an opponent that is gone (or a list without one) counts as 0.
  float opponentHp = 0;
  if (mc->fighters().size() > 1) {
    if (GameObject* body = mc->fighters()[1].get()) {
      if (GameObject* root = body->parent())
        if (auto* s = root->getComponent<Stats>()) opponentHp = s->hp;
    }
  }
  int level = 0;
  if (auto* prefs = engine().service<Prefs>())
    level = profile::storyLevel(*prefs).value_or(0);
  if (!(opponentHp < reviveOfferThreshold(level))) return false;

  GameObject* offer = engine().find("reviveHero");
  if (!offer) {
    // Without the offer on screen nothing could ever end the fight: the fighter dies instead.
    log::error("Stats: no object \"reviveHero\" in scene \"" + engine().sceneName() +
               "\" to show the revive offer; the player's fighter dies");
    return false;
  }
  engine().sendMessage(offer, "DoScript");
  return true;
}

void Stats::StartDeath() {
  if (fallen_) return;
  fallen_ = true;
  if (!isHero()) {
    if (FightReferee* mc = combat::matchController(engine())) mc->opponentDown();
  }
  if (GameObject* bar = hpBar.get()) {
    // The whole widget: the bar's grandparent (or the highest object above the bar).
    GameObject* widget = bar;
    for (int i = 0; i < 2 && widget->parent(); ++i) widget = widget->parent();
    engine().destroy(widget);
  }
  // Copy the child list: removals are deferred, but the controller's drop may re-parent.
  std::vector<GameObject*> parts = gameObject().children();
  for (GameObject* part : parts) {
    if (part->name() == kBodyMain) {
      if (auto* c = part->getComponent<Controll>()) c->ReleaseWeapon();
      engine().destroy(part);
    } else {
      if (auto* fix = part->getComponent<bodyPointFix>()) {
        fix->setEnabled(false);
        engine().destroy(fix);
      }
      if (auto* hinge = part->getComponent<HingeJoint2D>()) {
        hinge->setEnabled(false);  // the Box2D joint goes now: the limb falls loose at once
        engine().destroy(hinge);
      }
      // A part that floated while the body held it (the head) drops like the others.
      if (auto* rb = part->getComponent<Rigidbody2D>(); rb && rb->gravityScale < 1) rb->gravityScale = 1;
      engine().destroy(part, kLimbLifetime);
    }
  }
  engine().destroy(this);
}

void Stats::Revive() {
  if (fallen_) return;
  hp = maxHp;
  GameObject* body = curPlayer.get();
  GameObject* effect = engine().find("effectRevive");
  if (!effect) {
    log::warn("Stats: no object \"effectRevive\" in scene \"" + engine().sceneName() + "\"");
    return;
  }
  Vec3 at = body ? body->transform().position() : transform().position();
  GameObject* copy = engine().instantiate(effect, at, transform().rotation());
  engine().sendMessage(copy, "DoScript", MessageArg(body));
}

void Stats::RestoreHp(float rest) {
  if (fallen_) return;
  if (hp >= maxHp) {
    hp = maxHp;
    return;
  }
  if (rest > kHealNumberAbove) {
    if (GameObject* number = engine().find("restoreHp")) {
      GameObject* body = curPlayer.get();
      Vec3 at = (body ? body->transform().position() : transform().position()) + Vec3(0, 3.5f, 0);
      GameObject* copy = engine().instantiate(number, at, transform().rotation());
      if (TextMesh* text = combat::textOf(copy)) text->text = "+" + std::to_string(int(rest));
      if (auto* effect = copy->getComponent<dmgTextEffect>()) effect->setEnabled(true);
    } else {
      log::warn("Stats: no object \"restoreHp\" in scene \"" + engine().sceneName() + "\"");
    }
  }
  hp = std::min(maxHp, hp + rest);
  drawBar();
}

void Stats::AddVelocity(Vec2 velo) {
  GameObject* body = curPlayer.get();
  if (!body) return;
  if (auto* rb = body->getComponent<Rigidbody2D>()) rb->AddImpulse(velo * 0.5f);
  if (auto* c = body->getComponent<Controll>()) {
    if (GameObject* weapon = c->weapon.get())
      if (auto* wrb = weapon->getComponent<Rigidbody2D>()) wrb->AddImpulse(velo * 0.4f);
  }
}

void Stats::DisarmCharacter() {
  if (Controll* c = controller()) c->ReleaseWeapon();
}

void Stats::SetHpBar(GameObject* hb) {
  if (!hpBar) hpBar = hb;
  SetHpMax();
}

void Stats::SetHpMax() {
  maxHp = hp;
  coefHp = hp > 0 ? 1.0f / hp : 0.0f;
}

void Stats::SetMaxHp() { maxHp = hp; }

}  // namespace flail
