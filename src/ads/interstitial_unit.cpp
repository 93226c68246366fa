#include "ads/interstitial_unit.hpp"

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
  // The interstitial being replaced is disposed first: left alive, it would
  // leak, and its late loaded callback would mark the new one as ready.
  if (interstitialAd) ads.dispose(interstitialAd);
  interstitialAd = ads.create_interstitial(kInterstitialPlacement);
  ads.register_with(interstitialAd, game_object());
  ads.set_callbacks(
      interstitialAd,
      InterstitialCallbacks{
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
          .closed =
              [this] {
                system().log("Interstitial ad did close.");
                didClose = true;
                if (interstitialAd) runtime().ads().dispose(interstitialAd);
                interstitialAd = {};
              },
          .activity_destroyed =
              [this] {
                if (didClose) return;
                system().log("Interstitial activity destroyed without being closed first.");
                system().log("Game should resume.");
              },
      });
  ads.load(interstitialAd);
}

void InterstitialAdScene::ShowInterstitial() {
  if (isLoaded) {
    if (interstitialAd) runtime().ads().show_interstitial(interstitialAd);
    isLoaded = false;
  } else {
    LoadInterstitial();
  }
}

void InterstitialAdScene::NextScene() { runtime().load_scene(kAdViewScene); }

void InterstitialAdScene::destroyed() {
  if (interstitialAd) runtime().ads().dispose(interstitialAd);
  interstitialAd = {};
  system().log("InterstitialAdTest was destroyed!");
}

}  // namespace zamrosa
