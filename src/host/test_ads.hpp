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

class Engine;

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
  void set_callbacks(AdHandle banner, BannerCallbacks callbacks) override;
  void set_callbacks(AdHandle interstitial, InterstitialCallbacks callbacks) override;
  void load(AdHandle ad) override;
  void show_banner(AdHandle banner, AdPosition position) override;
  void show_interstitial(AdHandle interstitial) override;
  void dispose(AdHandle ad) override;

  // Delivers `event` to the newest ad of the kind, on the engine's main
  // thread; call it from the input stage. Events of a disposed ad, of an ad
  // not registered with an object, or of an ad whose object has ended are
  // dropped. Returns whether a callback ran.
  bool deliver(Engine& engine, bool banner, AdEvent event, std::string_view error = {});
  // The same, to one given ad.
  bool deliver_to(Engine& engine, AdHandle handle, AdEvent event, std::string_view error = {});

  [[nodiscard]] const TestAd* newest(bool banner) const;
  [[nodiscard]] const std::vector<TestAd>& ads() const { return ads_; }
  [[nodiscard]] bool started() const { return started_; }
  [[nodiscard]] const std::string& url_prefix() const { return url_prefix_; }

 private:
  TestAd* find(AdHandle ad);
  std::vector<TestAd> ads_;
  bool started_ = false;
  std::string url_prefix_;
};

}  // namespace zamrosa
