/*
 * Opens the lesson scene on start; Load sets the indicator's style before starting it.
 */
#include "shell/main_menu.hpp"

#include "platform/runtime.hpp"
#include "platform/system.hpp"

namespace zamrosa {

void MainMenu::startbutton() { runtime().load_scene(kLessonsScene); }

void MainMenu::Load() {
  system().set_activity_indicator_style(kIndicatorLarge);
  system().start_activity_indicator();
}

}  // namespace zamrosa
