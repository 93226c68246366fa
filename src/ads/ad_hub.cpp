/*
 * Puts a full-screen veil over the wait for an ad. Creation messages the interstitial and banner
 * units to load; a later request raises loadingbool and starts two tasks that count frames
 * separately, one sending the show message, the other lowering the flag. The GUI pass draws the
 * veil only while the flag is up.
 */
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

Task loadingpagess::admobsadss() { return wait_frames(kShowAfterFrames, &loadingpagess::show); }

Task loadingpagess::loadingfall() { return wait_frames(kVeilFrames, &loadingpagess::clear_veil); }

Task loadingpagess::wait_frames(int frames, void (loadingpagess::*then)()) {
  // The first step sets the counter to 0; each later one, a frame apart,
  // adds 1, so `then` runs `frames` frames after the request.
  int counter = 0;
  // With 9 frames, this wait and eight in the loop make nine; a count of 1 or less still waits
  // once here.
  co_await wait_seconds(0);
  while (++counter < frames) co_await wait_seconds(0);
  (this->*then)();
}

void loadingpagess::show() { send(kInterstitialUnit, "ShowInterstitial"); }

void loadingpagess::clear_veil() { loadingbool = false; }

void loadingpagess::gui() {
  if (!loadingbool) return;
  const ScreenSize screen = system().screen();
  runtime().draw_texture(
      {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)}, loadingtex);
}

}  // namespace zamrosa
