/*
 * Starts a delayed call by name, which then leaves the load to the runtime's background loading.
 */
#include "shell/startscene.hpp"

#include "platform/runtime.hpp"
#include "shell/start_timing.hpp"

namespace zamrosa {

void startscene::before_first_frame() { invoke("NEXTSCENE", kSplashSeconds); }

void startscene::NEXTSCENE() { runtime().load_scene_in_background(kFirstMenuScene); }

}  // namespace zamrosa
