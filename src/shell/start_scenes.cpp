/*
 * Runs two separate timed handovers to the same scene index. Both start their delay in the
 * first-frame step and share its length, but startscene loads in the background and splashScreen
 * loads directly.
 */
#include "shell/start_scenes.hpp"

#include "ads/names.hpp"
#include "platform/runtime.hpp"
#include "platform/system.hpp"

namespace zamrosa {

namespace {
constexpr double kSplashSeconds = 3.0;
constexpr int kFirstMenuScene = 1;
}  // namespace

void startscene::before_first_frame() { invoke("NEXTSCENE", kSplashSeconds); }

void startscene::NEXTSCENE() { runtime().load_scene_in_background(kFirstMenuScene); }

void splashScreen::before_first_frame() {
  system().set_sleep_timeout(kNeverSleep);
  invoke("lg", kSplashSeconds);
  send(kInterstitialUnit, "LoadInterstitial");
  send(kBannerUnit, "LoadBanner");
}

void splashScreen::lg() { runtime().load_scene(kFirstMenuScene); }

}  // namespace zamrosa
