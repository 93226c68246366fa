// When the start scene hands over to the first menu.
#pragma once

namespace zamrosa {

inline constexpr double kSplashSeconds = 3.0;
inline constexpr int kFirstMenuScene = 1;

}  // namespace zamrosa
