/*
 * Swaps the two groups; a dead reference throws, skipping every later step.
 */
#include "shell/back_button.hpp"

#include "ads/names.hpp"

namespace zamrosa {

void backbtnss::backbtn() {
  selectionBtns.set_active(false);
  backbtngm.set_active(true);
  Backbtn.set_active(false);
  send(kAdHub, kAdmobads);
}

}  // namespace zamrosa
