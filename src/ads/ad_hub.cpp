#include "ads/ad_hub.hpp"

#include "ads/names.hpp"
#include "platform/runtime.hpp"
#include "platform/system.hpp"

namespace zamrosa {

namespace {
constexpr int kShowAfterFrames = 9;
constexpr int kVeilFrames = 61;
}  // namespace

void loadingpagess::created() {
  system().set_sleep_timeout(kNeverSleep);
  send(kInterstitialUnit, "LoadInterstitial");
  send(kBannerUnit, "LoadBanner");
}

void loadingpagess::before_first_frame() { loadingbool = false; }

void loadingpagess::request() {
  loadingbool = true;
  start_task("admobsadss", admobsadss());
  start_task("loadingfall", loadingfall());
}

Task loadingpagess::admobsadss() {
  int counter = 0;
  co_await wait_seconds(0);
  for (;;) {
    if (++counter >= kShowAfterFrames) {
      send(kInterstitialUnit, "ShowInterstitial");
      co_return;
    }
    co_await wait_seconds(0);
  }
}

Task loadingpagess::loadingfall() {
  int counter = 0;
  co_await wait_seconds(0);
  for (;;) {
    if (++counter >= kVeilFrames) {
      loadingbool = false;
      co_return;
    }
    co_await wait_seconds(0);
  }
}

void loadingpagess::gui() {
  if (!loadingbool) return;
  const ScreenSize screen = system().screen();
  runtime().draw_texture(
      {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)}, loadingtex);
}

}  // namespace zamrosa
