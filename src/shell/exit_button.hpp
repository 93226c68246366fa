// The exit confirmation panel and the quit it asks for.
#pragma once

#include "platform/behaviour.hpp"

namespace zamrosa {

// The class keeps no flag of its own: whether the question is open is just the active state of
// exitTexture.
class exitbtn : public Behaviour {
 public:
  ObjectRef exitTexture;

  void exitbtnnew();
  void yesbtnnew();
  void nobtnnew();
};

inline constexpr HandlerInfo exitbtn_handlers[] = {
    handler<&exitbtn::exitbtnnew>("exitbtnnew"),
    handler<&exitbtn::yesbtnnew>("yesbtnnew"),
    handler<&exitbtn::nobtnnew>("nobtnnew"),
};
inline constexpr FieldInfo exitbtn_fields[] = {field<&exitbtn::exitTexture>("exitTexture")};
// The string has to be spelled as in exitbtn_fields, so a renamed field changes in both tables.
inline constexpr FieldNeed exitbtn_needs[] = {{"exitTexture"}};
inline constexpr ClassInfo exitbtn_info =
    describe<exitbtn>("exitbtn", exitbtn_handlers, exitbtn_fields).needing(exitbtn_needs);

}  // namespace zamrosa
