/*
 * Animates a text number through its scale: Start shrinks it, then Update grows it past full size,
 * lets it settle, and fades it until the object is destroyed.
 */
#include "game/fight/dmg_text_effect.h"

#include "engine/render/components.h"
#include "game/fight/stats_support.h"

namespace flail {

void dmgTextEffect::reflect(TypeBuilder<dmgTextEffect>& t) {
  t.FLAIL_FIELD(timer)
      .FLAIL_FIELD(speed)
      .FLAIL_FIELD(start_x)
      .FLAIL_FIELD(step)
      .FLAIL_FIELD(timer2);
}

void dmgTextEffect::Start() {
  Vec3 s = transform().localScale();
  start_x = s.x;
  transform().setLocalScale(s * kStartFactor);
  speed = 1.5f;
}

void dmgTextEffect::Update() {
  float t = engine().time().deltaTime;
  timer += t;
  float x = transform().localScale().x;
  auto setScale = [this](float v) { transform().setLocalScale({v, v, v}); };
  if (step == 0) {
    setScale(x + t * speed);
    if (transform().localScale().x > kPopFactor * start_x) {
      setScale(kPopFactor * start_x);
      step = 1;
    }
  } else if (step == 1) {
    setScale(x - t * speed);
    if (transform().localScale().x < start_x) {
      // The scale is put back to full size each time, so the next frame's shrinking dips below it
      // again and the fade goes on. Opacity falls from 1 to 0.1 at one per second.
      setScale(start_x);
      timer2 -= t;
      if (TextMesh* text = combat::textOf(&gameObject())) text->color.a = timer2;
      if (timer2 < kRemoveBelow) engine().destroy(&gameObject());
    }
  }
}

}  // namespace flail
