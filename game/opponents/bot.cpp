/*
 * Runs a bot fighter frame by frame: Update counts the timers down, calls decide when the current
 * action's time is up, then steers through Controll. decide picks the action and its duration,
 * FindTarget and FindFreeWeapon fill the target references, and WeaponToTarget can end an attack
 * early with a throw. They share wayPos: decisions write a heading into it, and an attack rewrites
 * it while it runs. Start resolves the fighter list and the pivot copy before its first
 * FindTarget, which uses both.
 */
#include "game/opponents/bot.h"

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "game/fight/bot_move_pivot.h"
#include "game/fight/controll.h"
#include "game/match/main_config.h"

namespace flail {

// Level -> action range and durations. Low levels mostly stand about or turn to the nearest
// fighter; levels 7..9 attack or wander with even odds; level 10 attacks at every decision.
const std::array<BOT::Level, 11> BOT::kDifficulty = {{
    {-3, 5, 3.0f, 2.5f},  // 0
    {-3, 5, 2.0f, 2.5f},  // 1
    {-2, 5, 2.0f, 2.0f},  // 2
    {-1, 4, 1.0f, 2.0f},  // 3
    {-1, 3, 1.0f, 2.0f},  // 4
    {-1, 3, 1.5f, 1.8f},  // 5
    {-1, 2, 2.5f, 1.5f},  // 6
    {0, 2, 3.0f, 1.5f},   // 7
    {0, 2, 4.0f, 1.5f},   // 8
    {0, 2, 5.0f, 1.7f},   // 9
    {0, 1, 1.0f, 1.5f},   // 10
}};

namespace {
const std::vector<Ref<GameObject>> kNoPlayers;
}

const std::vector<Ref<GameObject>>& BOT::players() const {
  MainConfig* mc = config_.get();
  return mc ? mc->players : kNoPlayers;
}

Controll* BOT::controller() const { return getComponent<Controll>(); }

void BOT::setMass(float m) {
  if (Rigidbody2D* rb = rb2D.get()) rb->mass = m;
}

// Dividing both components by the one that is too large keeps the direction: (3, -6) becomes (1,
// -2), then (0.5, -1). A vector already within 1 on both axes passes unchanged, so short vectors
// stay short. Each divisor exceeds 1 in size, so there is no division by zero.
Vec2 BOT::limitWay(Vec2 v) {
  if (v.x > 1) v = {1, v.y / v.x};
  if (v.x < -1) v = {-1, v.y / -v.x};
  if (v.y > 1) v = {v.x / v.y, 1};
  if (v.y < -1) v = {v.x / -v.y, -1};
  return v;
}

// Any number is stored in Difficult, but only 0 to 10 index the table. Start calls this to apply
// the level a roster stored earlier.
void BOT::SetBotDifficult(int dif) {
  Difficult = dif;
  if (dif < 0 || dif > 10) return;  // the template's parameters stay
  const Level& l = kDifficulty[size_t(dif)];
  rndActionMin = l.rndActionMin;
  rndActionMax = l.rndActionMax;
  atkActionDelay = l.atkActionDelay;
  moveActionDelay = l.moveActionDelay;
}

void BOT::MoveCharacter(Vec2 move) {
  if (Controll* c = controller()) c->MovePlayer(move);
}

void BOT::Awake() {
  if (Controll* c = controller()) c->bot = true;
}

void BOT::Start() {
  Engine& e = engine();
  GameObject* self = &gameObject();

  if (GameObject* cfg = e.find("_MainConfig")) {
    config_ = cfg->getComponent<MainConfig>();
    if (!config_) log::errorf("BOT \"{}\": \"_MainConfig\" has no MainConfig: no fighters to attack", self->path());
  } else {
    log::errorf("BOT \"{}\": no \"_MainConfig\" in scene \"{}\": no fighters to attack", self->path(), e.sceneName());
  }

  Controll* ctl = controller();
  if (ctl)
    ctl->bot = true;
  else
    log::errorf("BOT \"{}\": no Controll on the same object: the bot cannot move or hold a weapon", self->path());

  if (GameObject* tpl = movePivot.get()) {
    GameObject* copy = e.instantiate(tpl, transform().position(), tpl->transform().rotation());
    // From here on movePivot means the copy, so FindTarget sets the target on this bot's own pivot
    // and not on the template.
    movePivot.root = copy;
    if (auto* pivot = copy->getComponent<BotMovePivot>())
      pivot->SetParent(self);
    else
      log::errorf("BOT \"{}\": movePivot template \"{}\" has no BotMovePivot", self->path(), movePivot.name);
  } else {
    log::errorf("BOT \"{}\": no movePivot template: attacks steer straight at the target", self->path());
  }

  rb2D = getComponent<Rigidbody2D>();
  SetBotDifficult(Difficult);
  FindTarget();
  if (skinNum > 0 && ctl) ctl->SetSkin(skinNum);
}

// The comparison is strict, so of two fighters at equal distance the earlier in the list is kept.
// Nothing is cleared first: with no fighter nearer than 999.01 the old target stays. distance is
// not updated here and catches up at Update's next refresh.
void BOT::FindTarget() {
  float best = 999.01f;
  Vec2 here = bodyPos();
  BotMovePivot* pivot = movePivot.get() ? movePivot.get()->getComponent<BotMovePivot>() : nullptr;
  for (const Ref<GameObject>& entry : players()) {
    GameObject* p = entry.get();
    // A fighter still waiting hidden in a story queue is not in the fight yet.
    if (!p || p == &gameObject() || !p->activeInHierarchy()) continue;
    float d = Vec2::distance(p->transform().position().xy(), here);
    if (d < best) {
      targetPlayer = p;
      if (pivot) pivot->target = p;
      best = d;
    }
  }
}

void BOT::FindFreeWeapon() {
  Controll* ctl = controller();
  if (ctl && ctl->weapon) return;
  std::vector<GameObject*> free = engine().findAllWithTag("WeaponFree");
  if (free.empty()) {
    // Nothing to walk to: stand idle; the next decision looks again.
    targetWeapon.reset();
    wayPos = {0, 0};
    idleNoWeapon_ = true;
    return;
  }
  GameObject* w = free[size_t(engine().random().range(0, int(free.size())))];
  targetWeapon = w;
  // The offset is taken once, at the choice; Update limits it to a heading, and the bot does not
  // aim again until its next search.
  wayPos = w->transform().position().xy() - bodyPos();
  idleNoWeapon_ = false;
}

void BOT::WeaponToTarget() {
  Controll* ctl = controller();
  GameObject* w = ctl ? ctl->weapon.get() : nullptr;
  GameObject* target = targetPlayer.get();
  if (!w || !target) return;
  Vec2 dir = limitWay(target->transform().position().xy() - bodyPos());
  auto* wrb = w->getComponent<Rigidbody2D>();
  if (!wrb) return;
  // Update calls this only while distance is below its threshold. With kCloseIn (15.1) the limit
  // of 22 is out of reach; a throw roll of 0 raises the threshold to 27 and opens a window between
  // 22 and 27.
  if (wrb->velocity().length() > 1 && distance > kThrowFrom) {
    action = -1;
    setMass(Controll::kCoastMass);
    // For a target at offset (24, 12), dir is (1, 0.5) and the weapon flies off at (20, 10).
    wrb->setVelocity(dir * kThrowSpeed);
    timerAction = 0;
    ctl->ReleaseWeapon();
  }
}

void BOT::decide() {
  Random& rnd = engine().random();
  Controll* ctl = controller();

  // The upper bound is excluded: level 10 (0, 1) can only give 0, while level 0 (-3, 5) gives -3
  // to 4. An unarmed bot makes this draw too and then overwrites it.
  action = rnd.range(rndActionMin, rndActionMax);
  if (!ctl || !ctl->weapon) {
    action = kSeekWeapon;
    if (!targetWeapon || timerWeapon < 0) {
      FindFreeWeapon();
      timerWeapon = kWeaponSearch;
      reachLeft_ = kReachWeapon;
    }
    // A weapon not reached in a few seconds (behind a block, carried off) is out of reach: the
    // bot fights unarmed until its next search.
    if (reachLeft_ <= 0 && targetWeapon && targetPlayer) action = 0;
  } else {
    targetWeapon.reset();
    idleNoWeapon_ = false;
  }

  oldPosTimer = kStuckCheck;
  oldPos = transform().position();

  // kSeekWeapon is negative as well, so a seeking bot takes its duration and mass from this
  // branch: 0.5 to 1.5 s at level 10.
  if (action < 0) {
    timerAction = rnd.range(moveActionDelay / 3, moveActionDelay);
    setMass(Controll::kCoastMass);
  } else {
    setMass(Controll::kSteerMass);
  }

  if (action == 0) {
    timerAction = rnd.range(0.5f * atkActionDelay, atkActionDelay);
    // Gives 0 to 10, so about one armed attack in eleven may throw. The value 10 put in for the
    // other cases just has to differ from 0.
    int roll = rnd.range(0, 11);
    const bool armed = ctl && ctl->weapon;
    rndDropHit = CanDropWeapon && armed ? roll : 10;
    if (!armed) FindTarget();  // unarmed: at the nearest, nothing to throw
  }

  // Each of these actions turns to the nearest fighter, but only action 1 walks along the wayPos
  // drawn here; Update does not steer for 2 and up.
  if (action >= 1) {
    FindTarget();
    timerAction = rnd.range(0.2f, 0.5f * moveActionDelay);
    float x = rnd.range(-1.0f, 1.0f);
    float y = rnd.range(-1.0f, 1.0f);
    float s = rnd.range(0.1f, 1.0f);
    wayPos = Vec2{x, y} * s;
  }
}

void BOT::Update() {
  float dt = engine().time().deltaTime;
  timerDist -= 3 * dt;
  timerAction -= dt;
  timerWeapon -= dt;
  reachLeft_ -= dt;

  // The target has fallen (its main body is gone): the next nearest fighter.
  if (!targetPlayer) FindTarget();

  if (timerDist < 0) {
    timerDist = 1;
    if (GameObject* t = targetPlayer.get()) distance = Vec2::distance(t->transform().position().xy(), bodyPos());
  }

  // timerAction starts at 0, so the first frame in which time passes already makes a decision.
  if (timerAction < 0) decide();

  wayPos = limitWay(wayPos);

  if (action == 1 || action == kSeekWeapon) {
    if (!(action == kSeekWeapon && idleNoWeapon_)) {
      oldPosTimer -= dt;
      if (oldPosTimer < 0) {
        // oldPos is the place of the last decision, not of the last check. A bot still within 1
        // unit of it when the 0.7 s run out reverses its heading.
        if (Vec2::distance(transform().position().xy(), oldPos.xy()) < kStuckRadius) wayPos = wayPos * -1.0f;
        oldPosTimer = kStuckCheck;
      }
      MoveCharacter(wayPos);
    }
  }

  if (action == 0) {
    float threshold = rndDropHit == 0 ? kCloseInFar : kCloseIn;
    BotMovePivot* pivot = movePivot.get() ? movePivot.get()->getComponent<BotMovePivot>() : nullptr;
    if (distance >= threshold) {
      // Written again in each frame while the target is at or beyond the threshold; closer in, the
      // brain leaves the pivot's timer alone.
      if (pivot) pivot->timer = BotMovePivot::kSwitchTimer;
    } else {
      WeaponToTarget();
    }
    if (GameObject* point = pivotMove.get())
      wayPos = point->transform().position().xy() - bodyPos();
    else if (GameObject* t = targetPlayer.get())
      wayPos = limitWay(t->transform().position().xy() - bodyPos());  // no pivot: straight at it
    MoveCharacter(wayPos);
  }
}

// The list is exposed through a copy, so a change to the property's value does not reach the
// shared one.
void BOT::reflect(TypeBuilder<BOT>& t) {
  t.FLAIL_FIELD(Difficult)
      .FLAIL_FIELD(movePivot)
      .FLAIL_FIELD(CanDropWeapon)
      .FLAIL_FIELD(targetPlayer)
      .property("players", &BOT::playersCopy)
      .FLAIL_FIELD(pivotMove)
      .FLAIL_FIELD(skinNum)
      .FLAIL_FIELD(distance)
      .FLAIL_FIELD(wayPos)
      .FLAIL_FIELD(action)
      .FLAIL_FIELD(timerDist)
      .FLAIL_FIELD(timerAction)
      .FLAIL_FIELD(timerWeapon)
      .FLAIL_FIELD(rb2D)
      .FLAIL_FIELD(oldPos)
      .FLAIL_FIELD(oldPosTimer)
      .FLAIL_FIELD(rndActionMin)
      .FLAIL_FIELD(rndActionMax)
      .FLAIL_FIELD(atkActionDelay)
      .FLAIL_FIELD(moveActionDelay)
      .FLAIL_FIELD(rndDropHit)
      .FLAIL_FIELD(targetWeapon)
      .FLAIL_MESSAGE(SetBotDifficult)
      .FLAIL_MESSAGE(SetPivotMove)
      .FLAIL_MESSAGE(FindTarget)
      .FLAIL_MESSAGE(FindFreeWeapon)
      .FLAIL_MESSAGE(WeaponToTarget)
      .needsObject("_MainConfig");
}

}  // namespace flail
