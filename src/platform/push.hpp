// The push-messaging client's two process-wide events. A subscription stays
// until the process ends, whatever becomes of the object that made it.
#pragma once

#include <functional>
#include <string>

namespace zamrosa {

struct TokenEvent {
  std::string token;
};

struct MessageEvent {
  std::string sender;
  std::string body;
};

using TokenHandler = std::function<void(const void* reporter, const TokenEvent&)>;
using MessageHandler = std::function<void(const void* reporter, const MessageEvent&)>;

class PushClient {
 public:
  virtual ~PushClient() = default;
  virtual void on_token_received(TokenHandler handler) = 0;
  virtual void on_message_received(MessageHandler handler) = 0;
};

}  // namespace zamrosa
