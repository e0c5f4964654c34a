#include "game/match/camera_movement.h"

#include <algorithm>
#include <cmath>

#include "engine/render/components.h"
#include "engine/render/render_system.h"

namespace flail {

void CameraMovement::reflect(TypeBuilder<CameraMovement>& t) {
  t.FLAIL_FIELD(hero);
  t.FLAIL_FIELD(minY);
  t.FLAIL_FIELD(maxY);
  t.FLAIL_FIELD(minX);
  t.FLAIL_FIELD(maxX);
  t.FLAIL_FIELD(hero2);
  t.FLAIL_FIELD(maxSize);
  t.FLAIL_FIELD(frameMargin);
  t.property("speed", &CameraMovement::getSpeed);
  t.property("posCorrection", &CameraMovement::getPosCorrection, &CameraMovement::setPosCorrection);
  t.property("baseSize", &CameraMovement::getBaseSize);
}

std::optional<Vec3> CameraMovement::followed() const {
  GameObject* a = hero.get();
  GameObject* b = hero2.get();
  if (a && b) return (a->transform().position() + b->transform().position()) * 0.5f;
  if (a) return a->transform().position();
  if (b) return b->transform().position();
  return std::nullopt;
}

void CameraMovement::Start() {
  if (auto* cam = getComponent<Camera>()) baseSize = cam->orthographicSize;
  startScale_ = transform().localScale();
  pair_ = bool(hero2);
  if (std::optional<Vec3> f = followed()) posCorrection = transform().position() - *f;
}

float CameraMovement::size() const {
  auto* cam = getComponent<Camera>();
  return cam ? cam->orthographicSize : baseSize;
}

float CameraMovement::aspect() const {
  RenderSystem* rs = RenderSystem::of(engine());
  Vec2 s = rs ? rs->screenSize() : Vec2{1280, 720};
  return s.y > 0 ? s.x / s.y : kAuthoredAspect;
}

Vec3 CameraMovement::clampAt(Vec3 p, float sz) const {
  float x0 = minX, x1 = maxX, y0 = minY, y1 = maxY;
  if (zooms()) {
    // The view stays inside the reach: as wide as the rectangle shows at the start size on a
    // 16:9 screen, as high as it shows at the start size on any.
    const float a = aspect();
    const float reach = baseSize * kAuthoredAspect;
    x0 = minX - reach + sz * a, x1 = maxX + reach - sz * a;
    y0 = minY - baseSize + sz, y1 = maxY + baseSize - sz;
    if (x0 > x1) x0 = x1 = (x0 + x1) / 2;
    if (y0 > y1) y0 = y1 = (y0 + y1) / 2;
  }
  if (p.x < x0) p.x = x0;
  if (p.x > x1) p.x = x1;
  if (p.y < y0) p.y = y0;
  if (p.y > y1) p.y = y1;
  return p;
}

Vec3 CameraMovement::clampToBounds(Vec3 p) const { return clampAt(p, size()); }

float CameraMovement::framingSize(Vec3 at) const {
  const float a = aspect();
  // The farthest the view ever reaches: the rectangle's edges plus the view at the start size. A
  // fighter nearer to that than frameMargin (against a wall) is framed with the room there is.
  const float reachX0 = minX - baseSize * kAuthoredAspect, reachX1 = maxX + baseSize * kAuthoredAspect;
  const float reachY0 = minY - baseSize, reachY1 = maxY + baseSize;
  float need = baseSize;
  for (const Ref<GameObject>* r : {&hero, &hero2}) {
    GameObject* o = r->get();
    if (!o) continue;
    Vec3 p = o->transform().position();
    const float mx = std::max(0.0f, std::min({frameMargin, p.x - reachX0, reachX1 - p.x}));
    const float my = std::max(0.0f, std::min({frameMargin, p.y - reachY0, reachY1 - p.y}));
    need = std::max({need, std::fabs(p.y - at.y) + my, (std::fabs(p.x - at.x) + mx) / a});
  }
  return std::min(need, zoomLimit());
}

float CameraMovement::zoomLimit() const {
  // The reach closes across at the size where the view spans it (the arena from wall to wall) on
  // this screen; maxSize is the largest size on a 16:9 screen, and a narrower one may zoom out
  // until it shows as wide.
  const float a = aspect();
  const float across = std::max(baseSize, ((maxX - minX) / 2 + baseSize * kAuthoredAspect) / a);
  return std::min(maxSize * std::max(1.0f, kAuthoredAspect / a), across);
}

void CameraMovement::LateUpdate() {
  std::optional<Vec3> f = followed();
  if (!f) return;  // the fighter is gone: the camera stays where it is
  const float dt = engine().time().deltaTime;
  Vec3 here = transform().position();
  Vec3 target = *f + posCorrection;
  speed = Vec3::distance(target, here) / 1.5f;
  float k = clampf(dt * speed, 0, 1);
  Vec3 p = here + (target - here) * k;
  auto* cam = getComponent<Camera>();
  if (zooms() && cam) {
    const float now = cam->orthographicSize;
    const float want = framingSize(clampAt(target, now));
    const float d = want - now;
    const float kz = clampf(dt * (kZoomRate + std::fabs(d) / 1.5f), 0, 1);
    cam->orthographicSize = now + d * kz;
    const float s = cam->orthographicSize / baseSize;
    transform().setLocalScale(Vec3{startScale_.x * s, startScale_.y * s, startScale_.z});
  }
  transform().setPosition(clampToBounds(p));
}

}  // namespace flail
