// The splash: keeps the screen awake, asks the ad units to load, and moves
// on to scene index 1 at once three seconds after the start scene opens.
#pragma once

#include "ads/names.hpp"
#include "platform/behaviour.hpp"

namespace zamrosa {

class splashScreen : public Behaviour {
 public:
  void before_first_frame();
  void lg();  // reached only by the delayed call
};

inline constexpr HandlerInfo splashScreen_handlers[] = {handler<&splashScreen::lg>("lg")};
inline constexpr ClassInfo splashScreen_info =
    describe<splashScreen>("splashScreen", splashScreen_handlers).finding(kFindsUnits).moving_on();

}  // namespace zamrosa
