// The desktop stand-in for the advertising SDK: a test-ad network. Nothing
// loads by itself; the host decides when each ad event happens (a script
// line, or a timer in the window host) and delivers it in the input stage.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/ad_reports.hpp"
#include "platform/ads.hpp"

namespace zamrosa {

class Dispatcher;

struct TestAd : AdRecord {
  AdHandle handle;
  std::string placement;
  AdSize size;
  bool loading = false;
  bool loaded = false;
  bool shown = false;  // a banner placed on screen, or an interstitial displayed
  AdPosition position = AdPosition::custom;
};

class TestAdNetwork final : public AdSdk {
 public:
  void start() override { started_ = true; }
  void set_url_prefix(std::string_view prefix) override { url_prefix_ = std::string(prefix); }
  AdHandle create_banner(std::string_view placement, AdSize size) override;
  AdHandle create_interstitial(std::string_view placement) override;
  void register_with(AdHandle ad, ObjectRef object) override;
  void set_callbacks(AdHandle ad, AdCallbacks callbacks) override;
  void load(AdHandle ad) override;
  void show_banner(AdHandle banner, AdPosition position) override;
  void show_interstitial(AdHandle interstitial) override;
  void dispose(AdHandle ad) override;

  // Delivers `event` to the ad of the kind it concerns, on the engine's main
  // thread; call it from the input stage. A load's outcome goes to the newest
  // ad; an impression, click, close or destroyed activity to the newest one
  // on screen (an interstitial shown stays until closed, while a newer one
  // may be loading), or the newest when none is. Events of a disposed ad, of
  // an ad not registered with an object, or of an ad whose object has ended
  // are dropped. Returns whether a callback ran.
  bool deliver(Dispatcher& engine, bool banner, AdEvent event, std::string_view error = {});
  // The ad that deliver() would hand `event` to, or null.
  [[nodiscard]] const TestAd* recipient(bool banner, AdEvent event) const;
  // The same, to one given ad.
  bool deliver_to(Dispatcher& engine, AdHandle handle, AdEvent event, std::string_view error = {});

  [[nodiscard]] const TestAd* newest(bool banner) const;
  // The newest ad of the kind that is on screen and not disposed, or null.
  [[nodiscard]] const TestAd* newest_shown(bool banner) const;
  // The ads alive, and the newest kKeptEnded disposed ones of each kind,
  // in the order made.
  [[nodiscard]] const std::vector<TestAd>& ads() const { return ads_; }
  static constexpr std::size_t kKeptEnded = kKeptEndedAds;
  // How many ads the app has made; ad N (from 1) is the N-th of them.
  [[nodiscard]] std::uint32_t made() const { return made_; }
  // Ad `handle`, or null once it has ended and been released.
  [[nodiscard]] const TestAd* lookup(AdHandle handle) const;
  [[nodiscard]] bool started() const { return started_; }

 private:
  TestAd* find(AdHandle ad);
  void release_ended();
  std::vector<TestAd> ads_;
  std::uint32_t made_ = 0;
  bool started_ = false;
  std::string url_prefix_;
};

}  // namespace zamrosa
