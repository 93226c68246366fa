#include "outreach/notifications.hpp"

#include "platform/push.hpp"
#include "platform/runtime.hpp"
#include "platform/system.hpp"

namespace zamrosa {

namespace {
// Below this length even four characters say too much of the token.
constexpr std::size_t kShowTailFrom = 16;
}  // namespace

std::string redact_token(std::string_view token) {
  if (token.empty()) return {};
  std::string out = "[redacted, " + std::to_string(token.size()) + " characters";
  if (token.size() >= kShowTailFrom)
    out += ", ending \"" + std::string(token.substr(token.size() - 4)) + "\"";
  return out + "]";
}

void NotificationManager::before_first_frame() {
  // The subscriptions outlive this object: they hold only the process-wide
  // log, never the behaviour.
  System& log = system();
  runtime().push().on_token_received([&log](const void*, const TokenEvent& event) {
    log.log("Received Registration Token: " + redact_token(event.token));
  });
  runtime().push().on_message_received([&log](const void*, const MessageEvent& event) {
    log.log("Received a new message from: " + event.sender);
  });
}

}  // namespace zamrosa
