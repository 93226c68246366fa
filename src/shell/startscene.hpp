// A start-scene behaviour that moves on to scene index 1 with a background
// load three seconds after the start scene opens.
#pragma once

#include "platform/behaviour.hpp"

namespace zamrosa {

class startscene : public Behaviour {
 public:
  void before_first_frame();
  void NEXTSCENE();  // reached only by the delayed call
};

inline constexpr HandlerInfo startscene_handlers[] = {handler<&startscene::NEXTSCENE>("NEXTSCENE")};
inline constexpr ClassInfo startscene_info =
    describe<startscene>("startscene", startscene_handlers).moving_on();

}  // namespace zamrosa
