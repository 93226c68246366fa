// The base of both ad units: on Android, the back key held quits the app.
#pragma once

#include "platform/behaviour.hpp"

namespace zamrosa {

class BaseScene : public Behaviour {
 public:
  void every_frame();
  void LoadSettingsScene();
};

}  // namespace zamrosa
