#include "android/jni_ads.hpp"

#include "android/jni_text.hpp"
#include "engine/dispatcher.hpp"
#include "platform/java.hpp"

namespace zamrosa {

JniAdSdk::JniAdSdk(JavaVM* vm, jobject facade, std::shared_ptr<ReportQueue> reports)
    : vm_(vm), peer_(std::make_unique<Peer>(Peer{reports, state_})) {
  JNIEnv* e = attached_env(vm_);
  LocalFrame frame(e);
  static const JNINativeMethod kNatives[] = {
      {const_cast<char*>("nativeReport"),
       const_cast<char*>("(JILjava/lang/String;Ljava/lang/String;)V"),
       reinterpret_cast<void*>(&JniAdSdk::report)}};
  facade_ = attach_facade(e, facade, kNatives, peer_.get());
}

JniAdSdk::~JniAdSdk() { end_facade(vm_, facade_, peer_); }

void JNICALL JniAdSdk::report(JNIEnv* env, jclass, jlong peer, jint ad, jstring event,
                              jstring error) {
  // Nothing may be thrown into the Java frame that called: a report that
  // cannot be read or queued (no memory) is lost, not the thread.
  try {
    auto* p = reinterpret_cast<Peer*>(peer);
    if (p == nullptr) return;
    const auto reports = p->reports.lock();
    if (!reports) return;  // torn down: nobody is left to hear it
    const std::optional<AdEvent> kind = ad_event_from_java(text_of(env, event));
    if (!kind) return;  // no event of ours
    std::string text = text_of(env, error);
    if (ad == 0) {
      // A failure of a call that concerns no ad (start, the address prefix)
      // has no callbacks to reach: it is reported as the facade's error.
      if (*kind == AdEvent::failed)
        reports->push([text = std::move(text)](Dispatcher& engine) {
          engine.guarded_call("AdFacade", "network", [&] { throw JavaError(text); });
        });
      return;
    }
    reports->push([state = p->state, id = static_cast<std::uint32_t>(ad), what = *kind,
                   text = std::move(text)](Dispatcher& engine) {
      const auto s = state.lock();
      if (!s) return;
      auto it = s->ads.find(id);
      if (it != s->ads.end()) deliver_ad_event(engine, it->second, what, text);
    });
  } catch (...) {
    env->ExceptionClear();
  }
}

template <class... A>
void JniAdSdk::call(const char* method, const char* signature, A... args) {
  JNIEnv* e = attached_env(vm_);
  LocalFrame frame(e);
  jclass cls = e->GetObjectClass(facade_.get());
  jmethodID id = e->GetMethodID(cls, method, signature);
  throw_pending(e);
  e->CallVoidMethod(facade_.get(), id, args...);
  throw_pending(e);
}

AdRecord* JniAdSdk::find(AdHandle ad) {
  auto it = state_->ads.find(ad.id);
  return it == state_->ads.end() ? nullptr : &it->second;
}

void JniAdSdk::start() { call("start", "()V"); }

void JniAdSdk::set_url_prefix(std::string_view prefix) {
  JNIEnv* e = attached_env(vm_);
  LocalFrame frame(e);
  call("setUrlPrefix", "(Ljava/lang/String;)V", new_text(e, prefix));
}

AdHandle JniAdSdk::create_banner(std::string_view placement, AdSize size) {
  const AdHandle ad{next_++};
  state_->ads[ad.id].banner = true;
  JNIEnv* e = attached_env(vm_);
  LocalFrame frame(e);
  call("createBanner", "(ILjava/lang/String;II)V", static_cast<jint>(ad.id), new_text(e, placement),
       static_cast<jint>(size.width), static_cast<jint>(size.height));
  return ad;
}

AdHandle JniAdSdk::create_interstitial(std::string_view placement) {
  const AdHandle ad{next_++};
  state_->ads[ad.id].banner = false;
  JNIEnv* e = attached_env(vm_);
  LocalFrame frame(e);
  call("createInterstitial", "(ILjava/lang/String;)V", static_cast<jint>(ad.id),
       new_text(e, placement));
  return ad;
}

void JniAdSdk::register_with(AdHandle handle, ObjectRef object) {
  if (AdRecord* ad = find(handle)) {
    ad->owner = object;
    ad->registered = true;
  }
}

void JniAdSdk::set_callbacks(AdHandle handle, AdCallbacks callbacks) {
  if (AdRecord* ad = find(handle)) ad->callbacks = std::move(callbacks);
}

void JniAdSdk::load(AdHandle ad) { call("load", "(I)V", static_cast<jint>(ad.id)); }

void JniAdSdk::show_banner(AdHandle ad, AdPosition position) {
  call("showBanner", "(II)V", static_cast<jint>(ad.id), static_cast<jint>(position));
}

void JniAdSdk::show_interstitial(AdHandle ad) {
  call("showInterstitial", "(I)V", static_cast<jint>(ad.id));
}

void JniAdSdk::dispose(AdHandle handle) {
  // The app's side goes first: a report already queued reaches nobody.
  if (AdRecord* ad = find(handle)) {
    ad->disposed = true;
    ad->callbacks = {};
  }
  release_ended();
  call("dispose", "(I)V", static_cast<jint>(handle.id));
}

void JniAdSdk::release_ended() {
  // The map is in the order made: the oldest ended ads go first.
  std::size_t ended[2] = {0, 0};
  for (const auto& [id, ad] : state_->ads) ended[ad.banner ? 1 : 0] += ad.disposed ? 1 : 0;
  std::erase_if(state_->ads, [&](const auto& entry) {
    const AdRecord& ad = entry.second;
    std::size_t& count = ended[ad.banner ? 1 : 0];
    if (!ad.disposed || count <= kKeptEndedAds) return false;
    --count;
    return true;
  });
}

}  // namespace zamrosa
