// The names by which the rest of the app reaches the ad hub and the ad units.
#pragma once

#include <string_view>

namespace zamrosa {

inline constexpr std::string_view kAdHub = "alladscallings";
inline constexpr std::string_view kInterstitialUnit = "fbinterstitial";
inline constexpr std::string_view kBannerUnit = "adsview";

// The three ad requests; the hub treats them alike.
inline constexpr std::string_view kAdmobads = "admobads";
inline constexpr std::string_view kVireoadsCall = "vireoadsCall";
inline constexpr std::string_view kStartappadsCall = "startappadsCall";

// What the senders look up: the hub alone, or both units.
inline constexpr std::string_view kFindsHub[] = {kAdHub};
inline constexpr std::string_view kFindsUnits[] = {kInterstitialUnit, kBannerUnit};

}  // namespace zamrosa
