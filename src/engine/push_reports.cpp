/*
 * Delivers a push token or message to the handlers subscribed for that kind, each through the
 * engine's guarded_call.
 */
#include "engine/push_reports.hpp"

#include "engine/dispatcher.hpp"

namespace zamrosa {

void PushSubscribers::report_token(Dispatcher& engine, const void* reporter,
                                   const TokenEvent& event) const {
  // Handlers may subscribe more handlers; those hear the next event.
  const std::size_t count = token_handlers_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Copied, since a handler that subscribes another may reallocate the vector and leave a
    // reference into it dangling.
    auto handler = token_handlers_[i];
    engine.guarded_call("push client", "token received", [&] { handler(reporter, event); });
  }
}

void PushSubscribers::report_message(Dispatcher& engine, const void* reporter,
                                     const MessageEvent& event) const {
  // Taken once: a handler added during this message waits for the next.
  const std::size_t count = message_handlers_.size();
  for (std::size_t i = 0; i < count; ++i) {
    auto handler = message_handlers_[i];
    engine.guarded_call("push client", "message received", [&] { handler(reporter, event); });
  }
}

}  // namespace zamrosa
