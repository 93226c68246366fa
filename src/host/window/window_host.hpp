// The window's loop and its input: the engine run in real time on the app
// clock, SDL's events turned into inputs, the stand-ins drawn over the scene.
#pragma once

#include <SDL.h>

#include "engine/scene_file.hpp"
#include "host/window/window.hpp"

namespace zamrosa {

// Runs the app in `window` until it quits or the window is closed; `library`
// has been checked (every scene prepared). Throws PrefsInUse when another
// run holds the preferences, PrefsLockError when their lock cannot be held.
int run_window_host(const WindowOptions& options, SceneLibrary& library, SDL_Window* window,
                    SDL_Renderer* renderer);

}  // namespace zamrosa
