/*
 * Holds one banner handle, adView, with the position and orientation it was last placed for.
 * Creation starts the ad SDK and schedules a placement by name; LoadBanner makes the banner, and
 * its loaded callback shows it at the top. Later rect changes place it again only when the
 * orientation differs.
 */
#include "ads/banner_unit.hpp"

#include <string>

#include "ads/placements.hpp"
#include "platform/prefs.hpp"
#include "platform/runtime.hpp"

namespace zamrosa {

namespace {
constexpr double kPlaceAfterSeconds = 1.5;
}  // namespace

void AdViewScene::created() {
  runtime().ads().start();
  runtime().ads().set_url_prefix(prefs().get_text("URL_PREFIX"));
  invoke("ChangePosition", kPlaceAfterSeconds);
}

void AdViewScene::LoadBanner() {
  AdSdk& ads = runtime().ads();
  // The old banner is disposed before its handle is overwritten, so repeated loads never leave
  // two.
  if (adView) ads.dispose(adView);
  adView =
      ads.create_banner(kBannerPlacement, adSizeArray.at(static_cast<std::size_t>(currentAdSize)));
  ads.register_with(adView, game_object());
  currentAdViewPosition = AdPosition::top;
  ads.set_callbacks(
      adView, AdCallbacks{
                  .loaded =
                      [this] {
                        currentScreenOrientation = system().orientation();
                        runtime().ads().show_banner(adView, AdPosition::top);
                        system().log("Banner loaded");
                      },
                  .failed =
                      [this](std::string_view error) {
                        system().log("Banner failed to load with error: " + std::string(error));
                      },
                  .impression = [this] { system().log("Banner logged impression."); },
                  .clicked = [this] { system().log("Banner clicked."); },
              });
  // Comes last, so that the callbacks are already set when the load reports its result.
  ads.load(adView);
}

void AdViewScene::ChangeBannerSize() {
  // Wraps from the last size to index 0; a banner already made keeps its size until the next
  // LoadBanner.
  currentAdSize = (currentAdSize + 1) % static_cast<int>(adSizeArray.size());
}

void AdViewScene::ChangePosition() { SetAdViewPosition(AdPosition::top); }

void AdViewScene::SetAdViewPosition(AdPosition position) {
  // The delayed ChangePosition can run when no banner has been made.
  if (!adView) return;
  if (position == AdPosition::top) {
    runtime().ads().show_banner(adView, AdPosition::top);
    currentAdViewPosition = AdPosition::top;
  }
}

void AdViewScene::rect_changed() {
  if (!adView || system().orientation() == currentScreenOrientation) return;
  SetAdViewPosition(currentAdViewPosition);
  currentScreenOrientation = system().orientation();
}

void AdViewScene::destroyed() {
  if (adView) runtime().ads().dispose(adView);
  adView = {};
  system().log("AdViewTest was destroyed!");
}

}  // namespace zamrosa
