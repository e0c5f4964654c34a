/*
 * Copies the five hidden hub codes from the build settings; with no settings service they all stay
 * empty, hence off.
 */
#include "game/menus/hub_codes.h"

#include "engine/core/settings.h"

namespace flail {

HubCodes HubCodes::fromSettings(const Settings* s) {
  HubCodes c;
  if (!s) return c;
  c.restart = s->getString("codeRestart");
  c.weapon = s->getString("codeWeapon");
  c.funds = s->getString("codeFunds");
  c.fill = s->getString("codeFill");
  c.clip = s->getString("codeClip");
  return c;
}

}  // namespace flail
