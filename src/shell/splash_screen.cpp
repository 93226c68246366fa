/*
 * Schedules the scene change before asking for the ads, on a fixed delay, so the handover does not
 * wait for a load.
 */
#include "shell/splash_screen.hpp"

#include "platform/runtime.hpp"
#include "platform/system.hpp"
#include "shell/start_timing.hpp"

namespace zamrosa {

void splashScreen::before_first_frame() {
  system().set_sleep_timeout(kNeverSleep);
  invoke("lg", kSplashSeconds);
  send(kInterstitialUnit, "LoadInterstitial");
  send(kBannerUnit, "LoadBanner");
}

void splashScreen::lg() { runtime().load_scene(kFirstMenuScene); }

}  // namespace zamrosa
