#include "game/fight/register_fight_body.h"

#include "game/fight/body_point_fix.h"
#include "game/fight/bot_move_pivot.h"
#include "game/fight/controll.h"
#include "game/fight/fight_keys.h"
#include "game/fight/line_render_pivots.h"
#include "game/fight/onscreet.h"

namespace flail {

void registerFightBodyComponents(TypeRegistry& types) {
  types.FLAIL_TYPE(Controll);
  types.FLAIL_TYPE(bodyPointFix);
  types.FLAIL_TYPE(lineRenderPivots);
  types.FLAIL_TYPE(BotMovePivot);
  types.FLAIL_TYPE(Onscreet);
  // What steers and drops: the drop keys and the joysticks' key sets.
  fightkeys::registerFightKeys();
}

}  // namespace flail
