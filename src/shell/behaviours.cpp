#include "shell/behaviours.hpp"

#include "shell/main_menu.hpp"
#include "shell/menu_panels.hpp"
#include "shell/start_scenes.hpp"

namespace zamrosa {

std::span<const ClassInfo* const> shell_behaviours() {
  static constexpr const ClassInfo* kClasses[] = {
      &startscene_info,    &splashScreen_info, &MainMenu_info,
      &mainmenufirst_info, &pagesTexture_info, &backbtnss_info,
      &exitbtn_info,       &datainfoact_info,  &Destruct_info,
  };
  return kClasses;
}

}  // namespace zamrosa
