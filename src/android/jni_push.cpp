#include "android/jni_push.hpp"

#include "android/jni_text.hpp"
#include "engine/dispatcher.hpp"

namespace zamrosa {

JniPushClient::JniPushClient(JavaVM* vm, jclass facade_class, jobject service, ReportQueue& reports)
    : vm_(vm), peer_(std::make_unique<Peer>(Peer{&reports, state_})) {
  state_->reporter = this;
  JNIEnv* e = attached_env(vm_);
  LocalFrame frame(e);
  static const JNINativeMethod kNatives[] = {
      {const_cast<char*>("nativeToken"), const_cast<char*>("(JLjava/lang/String;)V"),
       reinterpret_cast<void*>(&JniPushClient::token)},
      {const_cast<char*>("nativeMessage"),
       const_cast<char*>("(JLjava/lang/String;Ljava/lang/String;)V"),
       reinterpret_cast<void*>(&JniPushClient::message)}};
  facade_ = make_facade(e, facade_class, kNatives, "(JLcom/zamrosa/bridge/PushService;)V",
                        peer_.get(), service);
}

JniPushClient::~JniPushClient() {
  JNIEnv* e = attached_env(vm_);
  LocalFrame frame(e);
  jclass cls = e->GetObjectClass(facade_.get());
  jmethodID detach = e->GetMethodID(cls, "detach", "()V");
  if (detach != nullptr) e->CallVoidMethod(facade_.get(), detach);
  e->ExceptionClear();
}

void JNICALL JniPushClient::token(JNIEnv* env, jclass, jlong peer, jstring text) {
  auto* p = reinterpret_cast<Peer*>(peer);
  if (p == nullptr) return;
  TokenEvent event;
  try {
    event.token = text_of(env, text);
  } catch (const std::exception&) {
    return;
  }
  p->reports->push([state = p->state, event](Dispatcher& engine) {
    if (const auto s = state.lock()) s->subscribers.report_token(engine, s->reporter, event);
  });
}

void JNICALL JniPushClient::message(JNIEnv* env, jclass, jlong peer, jstring sender, jstring body) {
  auto* p = reinterpret_cast<Peer*>(peer);
  if (p == nullptr) return;
  MessageEvent event;
  try {
    event.sender = text_of(env, sender);
    event.body = text_of(env, body);
  } catch (const std::exception&) {
    return;
  }
  p->reports->push([state = p->state, event](Dispatcher& engine) {
    if (const auto s = state.lock()) s->subscribers.report_message(engine, s->reporter, event);
  });
}

}  // namespace zamrosa
