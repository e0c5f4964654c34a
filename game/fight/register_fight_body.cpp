/*
 * Enters the body components in the type registry, each under its exact class name;
 * Stats::StartDeath asks for "bodyPointFix" by that same spelling.
 */
#include "game/fight/register_fight_body.h"

#include "game/fight/body_point_fix.h"
#include "game/fight/bot_move_pivot.h"
#include "game/fight/controll.h"
#include "game/fight/line_render_pivots.h"
#include "game/fight/onscreet.h"

namespace flail {

void registerFightBodyComponents(TypeRegistry& types) {
  types.add<Controll>("Controll");
  types.add<bodyPointFix>("bodyPointFix");
  types.add<lineRenderPivots>("lineRenderPivots");
  types.add<BotMovePivot>("BotMovePivot");
  types.add<Onscreet>("Onscreet");
}

}  // namespace flail
