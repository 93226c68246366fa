// A menu whose start button opens the lesson scene.
#pragma once

#include <string_view>

#include "platform/behaviour.hpp"

namespace zamrosa {

class MainMenu : public Behaviour {
 public:
  void startbutton();
  void Load();  // shows the handset's activity indicator
  // The social buttons of the menu do nothing.
  void facebook_menubutton() {}
  void tweeter_menubutton() {}
  void facebook_Runbutton() {}
  void tweeter_Runbutton() {}
};

inline constexpr HandlerInfo MainMenu_handlers[] = {
    handler<&MainMenu::startbutton>("startbutton"),
    handler<&MainMenu::Load>("Load"),
    handler<&MainMenu::facebook_menubutton>("facebook_menubutton"),
    handler<&MainMenu::tweeter_menubutton>("tweeter_menubutton"),
    handler<&MainMenu::facebook_Runbutton>("facebook_Runbutton"),
    handler<&MainMenu::tweeter_Runbutton>("tweeter_Runbutton"),
};
inline constexpr std::string_view kLessonsScene = "level1";
inline constexpr std::string_view MainMenu_loads[] = {kLessonsScene};
inline constexpr ClassInfo MainMenu_info =
    describe<MainMenu>("MainMenu", MainMenu_handlers).loading(MainMenu_loads);

}  // namespace zamrosa
