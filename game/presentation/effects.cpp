/*
 * Animates single objects by scaling or turning their own transform in Update, in proportion to
 * the frame time. The pulse, the breathing and the swing each keep a direction flag that flips at
 * a limit, and the two scale effects measure those limits from the size recorded in Start. The
 * text layer works differently: it sets its order once and has no per-frame step.
 */
#include "game/presentation/effects.h"

#include "engine/core/log.h"
#include "engine/render/components.h"

namespace flail {

namespace {
float frameTime(const Component& c) { return c.engine().time().deltaTime; }
void setUniformScale(Transform& t, float s) { t.setLocalScale({s, s, s}); }
}  // namespace

// ---- ButtonClickEffect ----

void ButtonClickEffect::reflect(TypeBuilder<ButtonClickEffect>& t) {
  t.FLAIL_FIELD(speed);
  t.FLAIL_FIELD(start_x);
  t.FLAIL_FIELD(step);
  t.FLAIL_FIELD(timer);
}

void ButtonClickEffect::Start() {
  Vec3 s = transform().localScale();
  start_x = s.x;
  transform().setLocalScale(s * 0.8f);
  // The speed is absolute, so larger buttons take longer: from x scale 1 the growth from 0.8 to
  // 1.1 lasts 0.2 s, from x scale 2 it lasts 0.4 s.
  speed = 1.5f;
}

void ButtonClickEffect::Update() {
  Transform& t = transform();
  float d = speed * frameTime(*this);
  if (step == 0) {
    setUniformScale(t, t.localScale().x + d);
    if (t.localScale().x > 1.1f * start_x) {
      // Set to the exact limit, so a long frame cannot leave the button larger than intended.
      setUniformScale(t, 1.1f * start_x);
      step = 1;
    }
  } else {
    setUniformScale(t, t.localScale().x - d);
    if (t.localScale().x < start_x) {
      setUniformScale(t, start_x);
      // Removes this component, not the button that carries it.
      engine().destroy(this);
    }
  }
}

// ---- ButtonZfix ----

void ButtonZfix::reflect(TypeBuilder<ButtonZfix>& t) {
  t.FLAIL_FIELD(speed);
  t.FLAIL_FIELD(scale);
  t.FLAIL_FIELD(sc);
  t.FLAIL_FIELD(startSc);
  t.FLAIL_FIELD(step);
}

void ButtonZfix::Start() {
  sc = startSc = transform().localScale().x;
  if (speed == 0) speed = 0.3f;
  if (scale == 0) scale = 1.2f;
  // Starting with the shrinking step at full size, the first frame drops sc just below startSc and
  // so flips to growing.
  step = 1;
}

void ButtonZfix::Update() {
  float d = frameTime(*this) * speed;
  sc += step == 0 ? d : -d;
  transform().setLocalScale({sc, sc, 1});
  // sc is not clamped: it may pass a limit by one frame's step before the direction turns.
  if (step == 0 && sc > startSc * scale)
    step = 1;
  else if (step == 1 && sc < startSc)
    step = 0;
}

// ---- lerpVector3 ----

void lerpVector3::reflect(TypeBuilder<lerpVector3>& t) { t.FLAIL_FIELD(mainHpBar); }

void lerpVector3::Update() {
  GameObject* bar = mainHpBar.get();
  if (!bar) return;
  // At 1/60 s per frame k is 0.05. The clamp matters for frames longer than 1/3 s, which land on
  // the target instead of passing it.
  float k = clampf(3 * frameTime(*this), 0, 1);
  Vec3 from = transform().localScale(), to = bar->transform().localScale();
  transform().setLocalScale(from + (to - from) * k);
}

// ---- rotateZ ----

void rotateZ::Update() { transform().rotate(kDegreesPerSecond * frameTime(*this)); }

// ---- rotatePingPongZ ----

void rotatePingPongZ::reflect(TypeBuilder<rotatePingPongZ>& t) {
  t.FLAIL_FIELD(maxTime);
  t.FLAIL_FIELD(speed);
  t.FLAIL_FIELD(timer);
  t.FLAIL_FIELD(side);
}

void rotatePingPongZ::Update() {
  float dt = frameTime(*this);
  timer += side == 1 ? -dt : dt;
  if (timer > maxTime) {
    side = 1;
    timer = maxTime;
  }
  if (timer < 0) {
    side = 0;
    timer = 0;
  }
  // The timer doubles as the speed factor: with speed 10 and timer 2 the object turns at 20
  // degrees per second. The turn is fastest around maxTime and fades out near 0.
  float turn = speed * dt * timer;
  transform().rotate(side == 1 ? turn : -turn);
}

// ---- OnTextLayer ----

void OnTextLayer::reflect(TypeBuilder<OnTextLayer>& t) { t.FLAIL_FIELD(Order); }

void OnTextLayer::Start() {
  if (Order == 0) Order = 500;
  // Asked for first, so the text wins when the object carries another renderer as well.
  RenderComponent* r = getComponent<TextMesh>();
  if (!r) r = getComponent<RenderComponent>();
  if (r)
    r->sortingOrder = Order;
  else
    log::warnf("OnTextLayer on \"{}\": the object has no text or renderer", gameObject().path());
}

}  // namespace flail
