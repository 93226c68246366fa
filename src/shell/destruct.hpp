// Removes its own object, with its children, for the rest of the scene.
#pragma once

#include "platform/behaviour.hpp"

namespace zamrosa {

class Destruct : public Behaviour {
 public:
  void DestroyCurrentPanel();
};

inline constexpr HandlerInfo Destruct_handlers[] = {
    handler<&Destruct::DestroyCurrentPanel>("DestroyCurrentPanel")};
inline constexpr ClassInfo Destruct_info = describe<Destruct>("Destruct", Destruct_handlers);

}  // namespace zamrosa
