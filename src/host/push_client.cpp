/*
 * Hands a token or message event to the subscribed handlers, each call run through the engine's
 * guard.
 */
#include "host/push_client.hpp"

#include "engine/engine.hpp"

namespace zamrosa {

void DesktopPushClient::report_token(Engine& engine, const TokenEvent& event) {
  // Handlers may subscribe more handlers; those hear the next event.
  const std::size_t count = token_handlers_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Calling a copy keeps the handler alive if it subscribes another and the vector reallocates
    // while it runs.
    auto handler = token_handlers_[i];
    engine.guarded("push client", "token received", [&] { handler(this, event); });
  }
}

void DesktopPushClient::report_message(Engine& engine, const MessageEvent& event) {
  const std::size_t count = message_handlers_.size();
  for (std::size_t i = 0; i < count; ++i) {
    auto handler = message_handlers_[i];
    engine.guarded("push client", "message received", [&] { handler(this, event); });
  }
}

}  // namespace zamrosa
