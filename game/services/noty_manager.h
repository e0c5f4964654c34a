#pragma once
// NotyManager: the four reminders. At creation it registers the channel "channel_id" and, for each
// reminder, cancels the notification whose identifier the profile saved under the reminder's key
// (when not 0), schedules a new one a fixed number of hours from now and saves its identifier.
// A player who keeps coming back therefore never sees them; they fire only after a long enough
// absence. Texts are Russian when the system language is Russian, English otherwise.
//
// Reminders, in the order they are scheduled: "Notify" (+24 h, "icon_1"), "Notify4" (+100 h,
// "icon_1"), "Notify2" (+48 h, "icon_2"), "Notify6" (+140 h, "icon_3").
#include <string>

#include "engine/core/reflect.h"

namespace flail {

class NotyManager : public Component {
 public:
  // The promotion code of the "Notify4" reminder; the hub's code field accepts the same code.
  static constexpr const char* kPromoCode = "kolbafunduk31";

  void Awake() override;

  void Notify();   // "Notify", 24 hours
  void Notify4();  // "Notify4", 100 hours
  void Notify2();  // "Notify2", 48 hours
  void Notify6();  // "Notify6", 140 hours

  std::string Titles() const;
  std::string Descript() const;
  std::string Titles2() const;
  std::string Descript2() const;
  std::string Titles3() const;
  std::string Descript3() const;
  std::string Titles6() const;
  std::string Descript6() const;

  static void reflect(TypeBuilder<NotyManager>& t);

 private:
  bool russian() const;
  void schedule(const char* key, int hours, const char* icon, const std::string& title, const std::string& text);
};

}  // namespace flail
