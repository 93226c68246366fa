// Setting up: the scenes checked, SDL and the window opened, the loop run;
// and the module's entry points.
#include "host/window/window.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/catalogue.hpp"
#include "engine/prefs_store.hpp"
#include "engine/registry.hpp"
#include "engine/scene_file.hpp"
#include "host/window/push_socket.hpp"
#include "host/window/window_host.hpp"
#include "host/window/window_module.hpp"
#include "host/window/window_services.hpp"
#include "host/window/window_signals.hpp"

namespace zamrosa {
namespace {

// A phone held upright.
constexpr int kWindowWidth = 405;
constexpr int kWindowHeight = 720;

// SDL and its two helpers, for as long as the window is open.
struct SdlSession {
  bool ok = false;
  SdlSession() {
    // Signals are the SignalWatch's: SDL's own handler only queues a quit,
    // which a busy loop may not read for a long time.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The screen saver is the desktop's business until the app asks to
    // stay awake.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    if (TTF_Init() != 0) return;
    IMG_Init(IMG_INIT_PNG);
    ok = true;
  }
  ~SdlSession() {
    IMG_Quit();
    if (TTF_WasInit() != 0) TTF_Quit();
    SDL_Quit();
  }
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
};

}  // namespace

int run_window(const WindowOptions& options) {
  // The scenes are checked before a window opens for them.
  const ClassRegistry classes = app_classes();
  std::optional<SceneLibrary> library;
  try {
    library.emplace(options.scenes, classes);
    library->prepare_all();
  } catch (const SceneError& e) {
    for (const auto& problem : e.problems()) std::cerr << "zamrosa: " << problem << '\n';
    return 2;
  }

  const SignalWatch signals;
  SdlSession sdl;
  if (!sdl.ok) {
    std::cerr << "zamrosa: cannot open a window: " << SDL_GetError() << '\n';
    return 1;
  }
  // With no display SDL falls back to drawing off screen: an app nobody
  // could see. Only a user who asks for that by name gets it.
  const char* name = SDL_GetCurrentVideoDriver();
  const std::string_view driver = name != nullptr ? name : "";
  if ((driver == "offscreen" || driver == "dummy") && std::getenv("SDL_VIDEODRIVER") == nullptr) {
    std::cerr << "zamrosa: no display to open a window on (is DISPLAY set?); "
                 "--headless --script FILE runs the app without one\n";
    return 1;
  }
  std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> window(
      SDL_CreateWindow("Zamrosa", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth,
                       kWindowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI),
      &SDL_DestroyWindow);
  if (!window) {
    std::cerr << "zamrosa: cannot open a window: " << SDL_GetError() << '\n';
    return 1;
  }
  SDL_SetWindowMinimumSize(window.get(), kWindowWidth / 3, kWindowHeight / 3);
  std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer(
      SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC),
      &SDL_DestroyRenderer);
  if (!renderer) renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer) {
    std::cerr << "zamrosa: cannot draw in the window: " << SDL_GetError() << '\n';
    return 1;
  }
  if (SDL_RendererInfo info; SDL_GetRendererInfo(renderer.get(), &info) == 0)
    SDL_Log("drawing with the %s renderer, %s", info.name,
            (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 ? "in step with the display"
                                                          : "paced to the app clock");
  try {
    return run_window_host(options, *library, window.get(), renderer.get());
  } catch (const PrefsLockError& e) {
    // Run on, the second window's progress would be lost at its close.
    std::cerr << "zamrosa: " << e.what() << '\n';
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "zamrosa: " << e.what() << '\n';
    return 1;
  }
}

int send_push(const std::string& sender) {
  const auto path = push_socket_path();
  const auto problem =
      path ? send_to_app(*path, sender)
           : std::optional<std::string>("the desktop has no folder for the push socket");
  if (!problem) return 0;
  std::cerr << "zamrosa push: " << *problem << '\n';
  return 1;
}

}  // namespace zamrosa

extern "C" __attribute__((visibility("default"))) const zamrosa::WindowModule*
zamrosa_window_module() {
  static constexpr zamrosa::WindowModule kModule{zamrosa::kWindowModuleVersion,
                                                 &zamrosa::run_window, &zamrosa::window_check_tools,
                                                 &zamrosa::send_push};
  return &kModule;
}
