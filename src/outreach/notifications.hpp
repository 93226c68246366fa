// The push-message hook: logs each registration token (redacted) and the
// sender of each incoming message.
#pragma once

#include <string>
#include <string_view>

#include "platform/behaviour.hpp"

namespace zamrosa {

// Identifies a token without revealing it: its length and, for a long one,
// its last four characters. An empty token gives the empty text.
std::string redact_token(std::string_view token);

class NotificationManager : public Behaviour {
 public:
  void before_first_frame();
};

inline constexpr ClassInfo NotificationManager_info =
    describe<NotificationManager>("NotificationManager");

}  // namespace zamrosa
