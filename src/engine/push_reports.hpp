// What every push client does with a token or a message: call each handler
// in subscription order under the engine's dispatcher, so that an error in
// one is reported and the next still runs.
#pragma once

#include <string>
#include <vector>

#include "platform/push.hpp"

namespace zamrosa {

class Dispatcher;

class PushSubscribers {
 public:
  void add(TokenHandler handler) {
    token_handlers_.push_back(std::move(handler));
    order_.emplace_back("token");
  }
  void add(MessageHandler handler) {
    message_handlers_.push_back(std::move(handler));
    order_.emplace_back("message");
  }

  // `reporter` is what the handlers are told reported the event.
  void report_token(Dispatcher& engine, const void* reporter, const TokenEvent& event) const;
  void report_message(Dispatcher& engine, const void* reporter, const MessageEvent& event) const;

  // The events subscribed to, in the order of the subscriptions.
  [[nodiscard]] const std::vector<std::string>& order() const { return order_; }

 private:
  std::vector<TokenHandler> token_handlers_;
  std::vector<MessageHandler> message_handlers_;
  std::vector<std::string> order_;
};

}  // namespace zamrosa
