// The interstitial unit on "fbinterstitial": loads one interstitial at a
// time and shows it when asked, or starts a fresh load when none is ready.
#pragma once

#include <vector>

#include "ads/base_scene.hpp"
#include "platform/ads.hpp"

namespace zamrosa {

class InterstitialAdScene : public BaseScene {
 public:
  void created();
  void destroyed();

  void LoadInterstitial();
  void ShowInterstitial();
  void NextScene();

 private:
  AdHandle interstitialAd;
  bool isLoaded = false;
  bool didClose = false;
  // Interstitials shown and not yet closed. One on screen stays there until
  // the user closes it, even once a newer one has taken `interstitialAd`.
  std::vector<AdHandle> on_screen_;
};

inline constexpr HandlerInfo InterstitialAdScene_handlers[] = {
    handler<&InterstitialAdScene::LoadInterstitial>("LoadInterstitial"),
    handler<&InterstitialAdScene::ShowInterstitial>("ShowInterstitial"),
    handler<&InterstitialAdScene::NextScene>("NextScene"),
    handler<&InterstitialAdScene::LoadSettingsScene>("LoadSettingsScene"),
};
inline constexpr std::string_view InterstitialAdScene_loads[] = {kSettingsScene, kAdViewScene};
// Steady: the per-frame call acts only on the back key, which only input changes.
inline constexpr ClassInfo InterstitialAdScene_info =
    describe<InterstitialAdScene>("InterstitialAdScene", InterstitialAdScene_handlers)
        .as_steady()
        .loading(InterstitialAdScene_loads);

}  // namespace zamrosa
