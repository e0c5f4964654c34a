/*
 * Polls the pointer every frame, counts the presses that land on this object and asks the SDK
 * controller for its debug dialog from the sixth on. Update runs the reset countdown before it
 * looks for a press, so a press in the frame where the time runs out starts a new count at 1.
 */
#include "game/fight/onscreet.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "game/services/sdk_controller.h"
#include "game/services/sdk_use_ui.h"

namespace flail {

void Onscreet::Press() {
  if (isopen) return;
  ++index;
  if (index > kPressesToOpen - 1) {
    log::info("Onscreet: opening the diagnostic dialog");
    SdkController::OnClickOpenDaemonScreenDebugDialog();
  }
  resetIn_ = kResetDelay;  // any pending reset is replaced by this one
}

void Onscreet::ResetCount() {
  index = 0;
  isopen = false;
}

bool Onscreet::pressedOnMe() const {
  Input* in = Input::of(engine());
  if (!in || !screenPressed(engine())) return false;
  Vec2 p = in->pointerPosition();
  if (UiSystem* ui = UiSystem::of(engine())) {
    // For an element with a UI node the rectangle alone decides; its colliders are not consulted.
    if (auto node = ui->nodeOf(&gameObject())) return node->screenRect.contains(p);
  }
  // A world-space element: the collider under the pointer.
  Camera* cam = RenderSystem::mainCamera(engine());
  PhysicsWorld* world = PhysicsWorld::of(engine());
  if (!cam || !world) return false;
  for (Collider2D* c : world->overlapPointAll(cam->screenToWorld(p)))
    if (&c->gameObject() == &gameObject()) return true;
  return false;
}

void Onscreet::Update() {
  if (resetIn_ >= 0) {
    resetIn_ -= engine().time().deltaTime;
    // Dropping below zero also marks the countdown as idle, so ResetCount runs once per countdown.
    if (resetIn_ < 0) ResetCount();
  }
  if (pressedOnMe()) Press();
}

void Onscreet::reflect(TypeBuilder<Onscreet>& t) {
  t.FLAIL_FIELD(index).FLAIL_FIELD(isopen).FLAIL_MESSAGE(Press);
}

}  // namespace flail
