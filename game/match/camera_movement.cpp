#include "game/match/camera_movement.h"

namespace flail {

void CameraMovement::reflect(TypeBuilder<CameraMovement>& t) {
  t.field("hero", &CameraMovement::hero);
  t.field("minY", &CameraMovement::minY);
  t.field("maxY", &CameraMovement::maxY);
  t.field("minX", &CameraMovement::minX);
  t.field("maxX", &CameraMovement::maxX);
  t.property("speed", &CameraMovement::getSpeed);
  t.property("posCorrection", &CameraMovement::getPosCorrection, &CameraMovement::setPosCorrection);
}

void CameraMovement::Start() {
  if (GameObject* h = hero.get()) posCorrection = transform().position() - h->transform().position();
}

Vec3 CameraMovement::clampToBounds(Vec3 p) const {
  if (p.x < minX) p.x = minX;
  if (p.x > maxX) p.x = maxX;
  if (p.y < minY) p.y = minY;
  if (p.y > maxY) p.y = maxY;
  return p;
}

void CameraMovement::LateUpdate() {
  GameObject* h = hero.get();
  if (!h) return;  // the fighter is gone: the camera stays where it is
  Vec3 here = transform().position();
  Vec3 target = h->transform().position() + posCorrection;
  speed = Vec3::distance(target, here) / 1.5f;
  float k = clampf(engine().time().deltaTime * speed, 0, 1);
  Vec3 p = here + (target - here) * k;
  transform().setPosition(clampToBounds(p));
}

}  // namespace flail
