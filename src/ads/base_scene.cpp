#include "ads/base_scene.hpp"

#include "platform/runtime.hpp"
#include "platform/system.hpp"

namespace zamrosa {

void BaseScene::every_frame() {
  // The platform stays what it is while the app runs: asked once, not on
  // every frame of every unit.
  if (android_ == Platform::unknown)
    android_ = system().is_android() ? Platform::android : Platform::other;
  // Held, not newly pressed, and with no confirmation.
  if (android_ == Platform::android && system().key_held(kEscapeKey)) runtime().quit();
}

void BaseScene::LoadSettingsScene() { runtime().load_scene(kSettingsScene); }

}  // namespace zamrosa
