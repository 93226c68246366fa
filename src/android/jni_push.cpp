/*
 * Carries push tokens and messages from Java threads to the subscribers by way of a queue. The
 * natives copy the Java strings into an event and push a closure; the subscribers are called when
 * that closure runs with a Dispatcher. The peer holds weak pointers only, so a report that finds
 * the queue or the state gone is dropped.
 */
#include "android/jni_push.hpp"

#include "android/jni_text.hpp"
#include "engine/dispatcher.hpp"

namespace zamrosa {

JniPushClient::JniPushClient(JavaVM* vm, jobject facade, std::shared_ptr<ReportQueue> reports)
    : vm_(vm), peer_(std::make_unique<Peer>(Peer{reports, state_})) {
  // Set before attaching, which may already bring reports.
  state_->reporter = this;
  JNIEnv* e = attached_env(vm_);
  LocalFrame frame(e);
  static const JNINativeMethod kNatives[] = {
      {const_cast<char*>("nativeToken"), const_cast<char*>("(JLjava/lang/String;)V"),
       reinterpret_cast<void*>(&JniPushClient::token)},
      {const_cast<char*>("nativeMessage"),
       const_cast<char*>("(JLjava/lang/String;Ljava/lang/String;)V"),
       reinterpret_cast<void*>(&JniPushClient::message)}};
  facade_ = attach_facade(e, facade, kNatives, peer_.get());
}

JniPushClient::~JniPushClient() { end_facade(vm_, facade_, peer_); }

// As for ad reports: nothing is thrown into the calling Java frame, and a
// report after teardown is dropped.
void JNICALL JniPushClient::token(JNIEnv* env, jclass, jlong peer, jstring text) {
  try {
    auto* p = reinterpret_cast<Peer*>(peer);
    const auto reports = p == nullptr ? nullptr : p->reports.lock();
    if (!reports) return;
    // Copied here because the jstring is valid only during this call, while the closure runs
    // later.
    TokenEvent event{text_of(env, text)};
    reports->push([state = p->state, event = std::move(event)](Dispatcher& engine) {
      // The client may have ended while the report waited, so its state is looked up only now.
      if (const auto s = state.lock()) s->subscribers.report_token(engine, s->reporter, event);
    });
  } catch (...) {
    env->ExceptionClear();
  }
}

void JNICALL JniPushClient::message(JNIEnv* env, jclass, jlong peer, jstring sender, jstring body) {
  try {
    auto* p = reinterpret_cast<Peer*>(peer);
    const auto reports = p == nullptr ? nullptr : p->reports.lock();
    if (!reports) return;
    // A failure in either text drops the whole message.
    MessageEvent event{text_of(env, sender), text_of(env, body)};
    reports->push([state = p->state, event = std::move(event)](Dispatcher& engine) {
      if (const auto s = state.lock()) s->subscribers.report_message(engine, s->reporter, event);
    });
  } catch (...) {
    env->ExceptionClear();
  }
}

}  // namespace zamrosa
