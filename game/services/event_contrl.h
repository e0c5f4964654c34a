#pragma once
// EventContrl: sends named statistics events, with optional string attributes, to the
// publisher's statistics manager (Zn::TjManager). Fire and forget: nothing answers.
#include <string>

#include "game/bridge/managers.h"

namespace flail {

class EventContrl {
 public:
  using Attributes = Zn::TjAttributes;  // in the order they were added

  // Logs "_event***" followed by the event's name, then sends it with its attributes (an event
  // without attributes goes out as a plain event).
  static void Event(const std::string& _event, const Attributes& dic = {});
  // Sends the plain event; no log line.
  static void Event_0(const std::string& _event);
};

}  // namespace flail
