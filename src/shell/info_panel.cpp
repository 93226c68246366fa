#include "shell/info_panel.hpp"

namespace zamrosa {

namespace {
constexpr double kInfoSeconds = 3.0;
}  // namespace

void datainfoact::datainfotrue() {
  datainfogm.set_active(true);
  // Each press schedules its own hide; none is cancelled or postponed.
  invoke("falseData", kInfoSeconds);
}

void datainfoact::falseData() { datainfogm.set_active(false); }

}  // namespace zamrosa
