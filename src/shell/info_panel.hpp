// The info panel, which hides itself three seconds after each showing.
#pragma once

#include "platform/behaviour.hpp"

namespace zamrosa {

// The hides can overlap: with presses at 0 s and 2 s, the first hide falls at 3 s, one second
// after the second press.
class datainfoact : public Behaviour {
 public:
  ObjectRef datainfogm;

  void datainfotrue();
  void falseData();
};

// falseData is listed because the delayed call reaches it by this string.
inline constexpr HandlerInfo datainfoact_handlers[] = {
    handler<&datainfoact::datainfotrue>("datainfotrue"),
    handler<&datainfoact::falseData>("falseData"),
};
inline constexpr FieldInfo datainfoact_fields[] = {field<&datainfoact::datainfogm>("datainfogm")};
inline constexpr FieldNeed datainfoact_needs[] = {{"datainfogm"}};
inline constexpr ClassInfo datainfoact_info =
    describe<datainfoact>("datainfoact", datainfoact_handlers, datainfoact_fields)
        .needing(datainfoact_needs);

}  // namespace zamrosa
