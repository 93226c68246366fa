// The share's Java bridge, the ad SDK and the push client that a headless
// run gives the app, with what a script line does to the stand-ins behind
// them. The desktop set is the C++ stand-ins; another set (the JVM's) is
// handed in through HeadlessOptions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/dispatcher.hpp"
#include "engine/engine_services.hpp"
#include "engine/input.hpp"
#include "engine/prefs_store.hpp"
#include "host/standins/desktop_java.hpp"
#include "host/standins/push_client.hpp"
#include "host/standins/test_ads.hpp"
#include "platform/push.hpp"

namespace zamrosa {

class HostServices {
 public:
  virtual ~HostServices() = default;
  virtual AdSdk& ads() = 0;
  virtual JavaBridge& java() = 0;
  virtual PushClient& push() = 0;

  // The next Java call naming `name` fails.
  virtual void fail_next(const std::string& name) = 0;
  // The user closed the share sheet.
  virtual void close_sheet() = 0;
  // A service report as Engine::deliver() hands it over (ad, push): true
  // when taken now, to come back through the services' own report queue;
  // false to have it queued for the next input stage and apply()'d there.
  virtual bool arrive(Dispatcher& engine, const Input& in) {
    (void)engine;
    (void)in;
    return false;
  }
  // In the input stage: hands a service report to the ad or the handlers it
  // concerns. Returns it as it took effect (an ad event numbered by the ad
  // it went to), or nothing when it reached nobody.
  virtual std::optional<Input> apply(Dispatcher& engine, const Input& in) = 0;
  // How many ads the app has made, and whether ad `number` is a banner (none
  // once it has ended and been forgotten).
  [[nodiscard]] virtual std::uint32_t ads_made() const = 0;
  [[nodiscard]] virtual std::optional<bool> ad_is_banner(std::uint32_t number) const = 0;
  // Called by the host just before and just after each frame it runs.
  virtual void before_frame(Dispatcher& engine) { (void)engine; }
  virtual void after_frame() {}
};

class DesktopServices final : public HostServices {
 public:
  DesktopServices(TestAdNetwork& ads, DesktopJavaBridge& java, DesktopPushClient& push)
      : ads_(ads), java_(java), push_(push) {}
  AdSdk& ads() override { return ads_; }
  JavaBridge& java() override { return java_; }
  PushClient& push() override { return push_; }

  void fail_next(const std::string& name) override { java_.fail_next(name); }
  void close_sheet() override { java_.close_sheet(); }
  // The share's Java handles live for one step.
  void after_frame() override { java_.end_step(); }
  std::optional<Input> apply(Dispatcher& engine, const Input& in) override;
  [[nodiscard]] std::uint32_t ads_made() const override { return ads_.made(); }
  [[nodiscard]] std::optional<bool> ad_is_banner(std::uint32_t number) const override {
    const TestAd* ad = ads_.lookup({number});
    if (ad == nullptr) return std::nullopt;
    return ad->banner;
  }

 private:
  TestAdNetwork& ads_;
  DesktopJavaBridge& java_;
  DesktopPushClient& push_;
};

// What both desktop hosts give the app beside their own system and loop: the
// stand-ins for the handset's services and the set over them.
struct DesktopStandIns {
  TestAdNetwork ads;
  DesktopJavaBridge java;
  DesktopPushClient push;
  DesktopServices services{ads, java, push};
};

// The engine's services from a host's system, its store and a set.
inline EngineServices engine_services(System& system, Prefs& prefs, HostServices& set) {
  return {system, prefs, set.ads(), set.java(), set.push()};
}

// A host's preferences store: kept in `file`, a damaged file reported
// through `log`, or in memory when there is no file.
PrefsStore open_prefs(const std::optional<std::filesystem::path>& file, EventSink* events,
                      std::function<void(std::string_view)> log);

}  // namespace zamrosa
