#include "ads/interstitial_unit.hpp"

#include <algorithm>
#include <string>

#include "ads/placements.hpp"
#include "platform/prefs.hpp"
#include "platform/runtime.hpp"
#include "platform/system.hpp"

namespace zamrosa {

void InterstitialAdScene::created() {
  runtime().ads().start();
  runtime().ads().set_url_prefix(prefs().get_text("URL_PREFIX"));
}

void InterstitialAdScene::LoadInterstitial() {
  AdSdk& ads = runtime().ads();
  // An interstitial being replaced while loading or loaded is disposed first:
  // left alive, it would leak, and its late loaded callback would mark the
  // new one as ready. The one on screen stays until the user closes it.
  if (interstitialAd &&
      std::find(on_screen_.begin(), on_screen_.end(), interstitialAd) == on_screen_.end())
    ads.dispose(interstitialAd);
  interstitialAd = ads.create_interstitial(kInterstitialPlacement);
  const AdHandle ad = interstitialAd;
  ads.register_with(ad, game_object());
  ads.set_callbacks(
      ad,
      AdCallbacks{
          .loaded =
              [this] {
                system().log("Interstitial ad loaded.");
                isLoaded = true;
                didClose = false;
              },
          .failed =
              [this](std::string_view error) {
                system().log("Interstitial ad failed to load with error: " + std::string(error));
              },
          .impression = [this] { system().log("Interstitial ad logged impression."); },
          .clicked = [this] { system().log("Interstitial ad clicked."); },
          // The ad that closed is the one disposed, never a newer one that
          // has taken `interstitialAd` since it was shown.
          .closed =
              [this, ad] {
                system().log("Interstitial ad did close.");
                didClose = true;
                runtime().ads().dispose(ad);
                std::erase(on_screen_, ad);
                if (interstitialAd == ad) interstitialAd = {};
              },
          .activity_destroyed =
              [this] {
                if (didClose) return;
                system().log("Interstitial activity destroyed without being closed first.");
                system().log("Game should resume.");
              },
      });
  ads.load(ad);
}

void InterstitialAdScene::ShowInterstitial() {
  if (isLoaded) {
    if (interstitialAd) {
      runtime().ads().show_interstitial(interstitialAd);
      if (std::find(on_screen_.begin(), on_screen_.end(), interstitialAd) == on_screen_.end())
        on_screen_.push_back(interstitialAd);
    }
    isLoaded = false;
  } else {
    LoadInterstitial();
  }
}

void InterstitialAdScene::NextScene() { runtime().load_scene(kAdViewScene); }

void InterstitialAdScene::destroyed() {
  // Every interstitial the unit still owns: the newest and any on screen.
  for (const AdHandle shown : on_screen_)
    if (shown != interstitialAd) runtime().ads().dispose(shown);
  on_screen_.clear();
  if (interstitialAd) runtime().ads().dispose(interstitialAd);
  interstitialAd = {};
  system().log("InterstitialAdTest was destroyed!");
}

}  // namespace zamrosa
