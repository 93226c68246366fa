// The ad SDK on a handset: our Java facade (com.zamrosa.bridge.AdFacade) in
// front of the vendor library's adapter. Calls go to the facade on the main
// thread; its reports come back through a native method on any Java thread
// and wait in the report queue for the next frame's input stage, where they
// reach the ad's callbacks, or nobody once the ad is disposed or its object
// has ended.
#pragma once

#include <jni.h>

#include <map>
#include <memory>
#include <optional>

#include "android/jni_env.hpp"
#include "android/reports.hpp"
#include "engine/ad_reports.hpp"
#include "platform/ads.hpp"

namespace zamrosa {

class JniAdSdk final : public AdSdk {
 public:
  // `facade` is the AdFacade the Java side made over its AdNetwork; its
  // reports go to `reports` until this ends.
  JniAdSdk(JavaVM* vm, jobject facade, std::shared_ptr<ReportQueue> reports);
  // Never throws: when the facade cannot be detached, its peer is kept (a
  // late report then finds the queue and the ads gone, and is dropped).
  ~JniAdSdk() override;
  JniAdSdk(const JniAdSdk&) = delete;
  JniAdSdk& operator=(const JniAdSdk&) = delete;

  void start() override;
  void set_url_prefix(std::string_view prefix) override;
  AdHandle create_banner(std::string_view placement, AdSize size) override;
  AdHandle create_interstitial(std::string_view placement) override;
  void register_with(AdHandle ad, ObjectRef object) override;
  void set_callbacks(AdHandle ad, AdCallbacks callbacks) override;
  void load(AdHandle ad) override;
  void show_banner(AdHandle banner, AdPosition position) override;
  void show_interstitial(AdHandle interstitial) override;
  void dispose(AdHandle ad) override;

  // How many ads the app has made; ad N (from 1) is the N-th of them.
  [[nodiscard]] std::uint32_t made() const { return next_ - 1; }
  // Whether ad `handle` is a banner; none for an ad never made, or ended
  // and released.
  [[nodiscard]] std::optional<bool> is_banner(AdHandle handle) const {
    const auto it = state_->ads.find(handle.id);
    if (it == state_->ads.end()) return std::nullopt;
    return it->second.banner;
  }

 private:
  struct State {
    std::map<std::uint32_t, AdRecord> ads;
  };
  struct Peer {
    std::weak_ptr<ReportQueue> reports;
    std::weak_ptr<State> state;
  };
  static void JNICALL report(JNIEnv* env, jclass, jlong peer, jint ad, jstring event,
                             jstring error);
  template <class... A>
  void call(const char* method, const char* signature, A... args);
  AdRecord* find(AdHandle ad);
  // Forgets the ended ads but the newest few of each kind.
  void release_ended();

  JavaVM* vm_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::unique_ptr<Peer> peer_;
  GlobalRef facade_;
  std::uint32_t next_ = 1;
};

}  // namespace zamrosa
