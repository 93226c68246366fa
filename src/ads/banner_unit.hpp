// The banner unit on "adsview": one banner at a time, kept at the top edge.
#pragma once

#include <array>

#include "ads/base_scene.hpp"
#include "platform/ads.hpp"
#include "platform/system.hpp"

namespace zamrosa {

class AdViewScene : public BaseScene {
 public:
  void created();
  void rect_changed();
  void destroyed();

  void LoadBanner();
  void ChangeBannerSize();
  void ChangePosition();
  void NextScene() {}

 private:
  void SetAdViewPosition(AdPosition position);

  AdHandle adView;
  AdPosition currentAdViewPosition = AdPosition::custom;
  ScreenOrientation currentScreenOrientation = ScreenOrientation::unknown;
  std::array<AdSize, kBannerSizes.size()> adSizeArray = kBannerSizes;
  int currentAdSize = 0;
};

inline constexpr HandlerInfo AdViewScene_handlers[] = {
    handler<&AdViewScene::LoadBanner>("LoadBanner"),
    handler<&AdViewScene::ChangeBannerSize>("ChangeBannerSize"),
    handler<&AdViewScene::ChangePosition>("ChangePosition"),
    handler<&AdViewScene::NextScene>("NextScene"),
    handler<&AdViewScene::LoadSettingsScene>("LoadSettingsScene"),
};
inline constexpr std::string_view AdViewScene_loads[] = {kSettingsScene};
// Steady: the per-frame call acts only on the back key, which only input changes.
inline constexpr ClassInfo AdViewScene_info =
    describe<AdViewScene>("AdViewScene", AdViewScene_handlers)
        .as_steady()
        .loading(AdViewScene_loads);

}  // namespace zamrosa
