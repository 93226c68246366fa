/*
 * Lists the share button and the push hook in a static array, so the returned span stays valid.
 */
#include "outreach/behaviours.hpp"

#include "outreach/notifications.hpp"
#include "outreach/share.hpp"

namespace zamrosa {

std::span<const ClassInfo* const> outreach_behaviours() {
  static constexpr const ClassInfo* kClasses[] = {&SHAREIT_info, &NotificationManager_info};
  return kClasses;
}

}  // namespace zamrosa
