#include "ads/base_scene.hpp"

#include "platform/runtime.hpp"
#include "platform/system.hpp"

namespace zamrosa {

void BaseScene::every_frame() {
  // Held, not newly pressed, and with no confirmation.
  if (system().is_android() && system().key_held(kEscapeKey)) runtime().quit();
}

void BaseScene::LoadSettingsScene() { runtime().load_scene(kSettingsScene); }

}  // namespace zamrosa
