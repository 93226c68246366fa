/*
 * Collects the descriptors of five advertising classes in a static array, so the span returned
 * stays valid after the call.
 */
#include "ads/behaviours.hpp"

#include "ads/ad_hub.hpp"
#include "ads/banner_unit.hpp"
#include "ads/interstitial_unit.hpp"

namespace zamrosa {

std::span<const ClassInfo* const> ads_behaviours() {
  static constexpr const ClassInfo* kClasses[] = {
      &loadingpagess_info, &fbinterstitial_info,      &removeads_info,
      &AdViewScene_info,   &InterstitialAdScene_info,
  };
  return kClasses;
}

}  // namespace zamrosa
