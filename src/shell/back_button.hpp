// A back button that swaps two groups of objects.
#pragma once

#include "ads/names.hpp"
#include "platform/behaviour.hpp"

namespace zamrosa {

class backbtnss : public Behaviour {
 public:
  // Weak handles that own nothing; backbtn() uses them untested, so an unassigned or destroyed one
  // raises NullReferenceError there.
  ObjectRef backbtngm;
  ObjectRef selectionBtns;
  ObjectRef Backbtn;

  void backbtn();
};

// Broadcasts and delayed calls find a handler by this text, so renaming the method alone leaves it
// unchanged.
inline constexpr HandlerInfo backbtnss_handlers[] = {handler<&backbtnss::backbtn>("backbtn")};
inline constexpr FieldInfo backbtnss_fields[] = {
    field<&backbtnss::backbtngm>("backbtngm"),
    field<&backbtnss::selectionBtns>("selectionBtns"),
    field<&backbtnss::Backbtn>("Backbtn"),
};
// Names all three fields, since backbtn() uses each one.
inline constexpr FieldNeed backbtnss_needs[] = {{"backbtngm"}, {"selectionBtns"}, {"Backbtn"}};
inline constexpr ClassInfo backbtnss_info =
    describe<backbtnss>("backbtnss", backbtnss_handlers, backbtnss_fields)
        .finding(kFindsHub)
        .needing(backbtnss_needs);

}  // namespace zamrosa
