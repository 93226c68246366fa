// The push client on a handset: our Java facade (com.zamrosa.bridge.
// PushFacade) subscribed to the vendor library's adapter. Tokens and
// messages come through native methods on any Java thread and reach the
// subscribed handlers in the next frame's input stage.
#pragma once

#include <jni.h>

#include <memory>

#include "android/jni_env.hpp"
#include "android/reports.hpp"
#include "engine/push_reports.hpp"
#include "platform/push.hpp"

namespace zamrosa {

class JniPushClient final : public PushClient {
 public:
  // `facade` is the process's PushFacade; attaching hands over the token and
  // the messages it kept. Ending never throws (as for JniAdSdk).
  JniPushClient(JavaVM* vm, jobject facade, std::shared_ptr<ReportQueue> reports);
  ~JniPushClient() override;
  JniPushClient(const JniPushClient&) = delete;
  JniPushClient& operator=(const JniPushClient&) = delete;

  void on_token_received(TokenHandler handler) override {
    state_->subscribers.add(std::move(handler));
  }
  void on_message_received(MessageHandler handler) override {
    state_->subscribers.add(std::move(handler));
  }
  [[nodiscard]] const std::vector<std::string>& subscriptions() const {
    return state_->subscribers.order();
  }

 private:
  struct State {
    const void* reporter = nullptr;
    PushSubscribers subscribers;
  };
  struct Peer {
    std::weak_ptr<ReportQueue> reports;
    std::weak_ptr<State> state;
  };
  static void JNICALL token(JNIEnv* env, jclass, jlong peer, jstring text);
  static void JNICALL message(JNIEnv* env, jclass, jlong peer, jstring sender, jstring body);

  JavaVM* vm_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::unique_ptr<Peer> peer_;
  GlobalRef facade_;
};

}  // namespace zamrosa
