// The start scene's behaviours: each moves the app on to scene index 1
// three seconds after the start scene opens.
#pragma once

#include "platform/behaviour.hpp"

namespace zamrosa {

// Moves on with a background load.
class startscene : public Behaviour {
 public:
  void before_first_frame();
  void NEXTSCENE();  // reached only by the delayed call
};

// Keeps the screen awake, asks the ad units to load, and moves on at once.
class splashScreen : public Behaviour {
 public:
  void before_first_frame();
  void lg();  // reached only by the delayed call
};

inline constexpr HandlerInfo startscene_handlers[] = {handler<&startscene::NEXTSCENE>("NEXTSCENE")};
inline constexpr ClassInfo startscene_info =
    describe<startscene>("startscene", startscene_handlers);

inline constexpr HandlerInfo splashScreen_handlers[] = {handler<&splashScreen::lg>("lg")};
inline constexpr ClassInfo splashScreen_info =
    describe<splashScreen>("splashScreen", splashScreen_handlers);

}  // namespace zamrosa
