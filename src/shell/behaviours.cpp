/*
 * Gathers the shell's class descriptions into one table of pointers, handed out as a read-only
 * span.
 */
#include "shell/behaviours.hpp"

#include "shell/back_button.hpp"
#include "shell/destruct.hpp"
#include "shell/exit_button.hpp"
#include "shell/home_menu.hpp"
#include "shell/info_panel.hpp"
#include "shell/main_menu.hpp"
#include "shell/pages_menu.hpp"
#include "shell/splash_screen.hpp"
#include "shell/startscene.hpp"

namespace zamrosa {

std::span<const ClassInfo* const> shell_behaviours() {
  // Static, because the returned span only points at this array; an ordinary local would be gone
  // on return.
  static constexpr const ClassInfo* kClasses[] = {
      &startscene_info,    &splashScreen_info, &MainMenu_info,
      &mainmenufirst_info, &pagesTexture_info, &backbtnss_info,
      &exitbtn_info,       &datainfoact_info,  &Destruct_info,
  };
  return kClasses;
}

}  // namespace zamrosa
