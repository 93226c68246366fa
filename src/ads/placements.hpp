// The ad account's placement identifiers: obviously test values, to be
// replaced by the account's own before a release.
#pragma once

#include <string_view>

namespace zamrosa {

inline constexpr std::string_view kBannerPlacement = "1234567890123456_0000000000000001";
inline constexpr std::string_view kInterstitialPlacement = "1234567890123456_0000000000000002";

}  // namespace zamrosa
