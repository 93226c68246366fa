// The share's Java bridge, the ad SDK and the push client that a headless
// run gives the app, with what a script line does to the stand-ins behind
// them. The desktop set is the C++ stand-ins; another set (the JVM's) is
// handed in through HeadlessOptions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ad_reports.hpp"
#include "engine/engine.hpp"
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
  // Each of these reaches the app in the input stage of the next frame.
  virtual void ad_event(Engine& engine, bool banner, AdEvent event, std::string_view error) = 0;
  // The same for the ad the app made `number`-th (from 1), as a recording
  // names it.
  virtual void ad_event_to(Engine& engine, std::uint32_t number, AdEvent event,
                           std::string_view error) = 0;
  // How many ads the app has made, and whether ad `number` is a banner (none
  // once it has ended and been forgotten).
  [[nodiscard]] virtual std::uint32_t ads_made() const = 0;
  [[nodiscard]] virtual std::optional<bool> ad_is_banner(std::uint32_t number) const = 0;
  virtual void push_token(Engine& engine, const TokenEvent& event) = 0;
  virtual void push_message(Engine& engine, const MessageEvent& event) = 0;

  // Called by the host just before and just after each frame it runs.
  virtual void before_frame(Engine& engine) { (void)engine; }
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
  void ad_event(Engine& engine, bool banner, AdEvent event, std::string_view error) override {
    engine.post([this, &engine, banner, event, text = std::string(error)] {
      ads_.deliver(engine, banner, event, text);
    });
  }
  void ad_event_to(Engine& engine, std::uint32_t number, AdEvent event,
                   std::string_view error) override {
    engine.post([this, &engine, number, event, text = std::string(error)] {
      ads_.deliver_to(engine, {number}, event, text);
    });
  }
  [[nodiscard]] std::uint32_t ads_made() const override { return ads_.made(); }
  [[nodiscard]] std::optional<bool> ad_is_banner(std::uint32_t number) const override {
    const TestAd* ad = ads_.lookup({number});
    if (ad == nullptr) return std::nullopt;
    return ad->banner;
  }
  void push_token(Engine& engine, const TokenEvent& event) override {
    engine.post([this, &engine, event] { push_.report_token(engine, event); });
  }
  void push_message(Engine& engine, const MessageEvent& event) override {
    engine.post([this, &engine, event] { push_.report_message(engine, event); });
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
