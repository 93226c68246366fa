// The desktop stand-in for the push-messaging client. Subscriptions are kept
// for the life of the process; the host reports tokens and messages in the
// input stage of a frame.
#pragma once

#include <string>
#include <vector>

#include "engine/push_reports.hpp"
#include "platform/push.hpp"

namespace zamrosa {

class Dispatcher;

class DesktopPushClient final : public PushClient {
 public:
  void on_token_received(TokenHandler handler) override { subscribers_.add(std::move(handler)); }
  void on_message_received(MessageHandler handler) override {
    subscribers_.add(std::move(handler));
  }

  // Each subscribed handler is called in subscription order; an error in one
  // is reported and the next still runs.
  void report_token(Dispatcher& engine, const TokenEvent& event) {
    subscribers_.report_token(engine, this, event);
  }
  void report_message(Dispatcher& engine, const MessageEvent& event) {
    subscribers_.report_message(engine, this, event);
  }

  // The events subscribed to, in the order of the subscriptions.
  [[nodiscard]] const std::vector<std::string>& subscriptions() const {
    return subscribers_.order();
  }

 private:
  PushSubscribers subscribers_;
};

}  // namespace zamrosa
