/*
 * Forwards statistics events to the Zn::TjManager singleton, picking its call with or without
 * attributes. Event logs before it looks the manager up, so the line appears even when nothing is
 * sent.
 */
#include "game/services/event_contrl.h"

#include "engine/core/log.h"

namespace flail {

void EventContrl::Event(const std::string& _event, const Attributes& dic) {
  log::info("_event***" + _event);
  Zn::TjManager* tj = Zn::TjManager::Instance();
  if (!tj) return;  // the application is quitting
  if (dic.empty())
    tj->TJCustomEvent(_event);
  else
    tj->TJCustomEvent(_event, dic);
}

void EventContrl::Event_0(const std::string& _event) {
  if (Zn::TjManager* tj = Zn::TjManager::Instance()) tj->TJCustomEvent(_event);
}

}  // namespace flail
