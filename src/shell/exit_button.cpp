/*
 * Shows and hides one confirmation object; yesbtnnew alone asks the runtime to quit.
 */
#include "shell/exit_button.hpp"

#include "platform/runtime.hpp"

namespace zamrosa {

void exitbtn::exitbtnnew() { exitTexture.set_active(true); }
void exitbtn::yesbtnnew() { runtime().quit(); }
void exitbtn::nobtnnew() { exitTexture.set_active(false); }

}  // namespace zamrosa
