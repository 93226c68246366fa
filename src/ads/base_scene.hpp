// The base of both ad units: on Android, the back key held quits the app.
#pragma once

#include <cstdint>

#include "platform/behaviour.hpp"

namespace zamrosa {

inline constexpr std::string_view kSettingsScene = "SettingsScene";
inline constexpr std::string_view kAdViewScene = "AdViewScene";

class BaseScene : public Behaviour {
 public:
  void every_frame();
  void LoadSettingsScene();

 private:
  enum class Platform : std::uint8_t { unknown, android, other };
  Platform android_ = Platform::unknown;
};

}  // namespace zamrosa
