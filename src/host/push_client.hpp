// The desktop stand-in for the push-messaging client. Subscriptions are kept
// for the life of the process; the host reports tokens and messages in the
// input stage of a frame.
#pragma once

#include <string>
#include <vector>

#include "platform/push.hpp"

namespace zamrosa {

class Engine;

class DesktopPushClient final : public PushClient {
 public:
  void on_token_received(TokenHandler handler) override {
    token_handlers_.push_back(std::move(handler));
    order_.emplace_back("token");
  }
  void on_message_received(MessageHandler handler) override {
    message_handlers_.push_back(std::move(handler));
    order_.emplace_back("message");
  }

  // Each subscribed handler is called in subscription order; an error in one
  // is reported and the next still runs.
  void report_token(Engine& engine, const TokenEvent& event);
  void report_message(Engine& engine, const MessageEvent& event);

  // The events subscribed to, in the order of the subscriptions.
  [[nodiscard]] const std::vector<std::string>& subscriptions() const { return order_; }

 private:
  std::vector<TokenHandler> token_handlers_;
  std::vector<MessageHandler> message_handlers_;
  std::vector<std::string> order_;
};

}  // namespace zamrosa
