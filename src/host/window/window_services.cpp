/*
 * Wraps SDL and the environment for the window host: the folder for the app's data, the push
 * socket's path, the renderer's output size and the log.
 */
#include "host/window/window_services.hpp"

#include <cstdlib>

namespace zamrosa {

std::optional<std::filesystem::path> data_folder() {
  char* path = SDL_GetPrefPath("zamrosa", "zamrosa");
  if (path == nullptr) return std::nullopt;
  std::filesystem::path folder(path);
  // The path holds its own copy, so SDL's string can go.
  SDL_free(path);
  return folder;
}

std::optional<std::filesystem::path> push_socket_path() {
  // An unset, empty or relative value falls through to the data folder.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/')
    return std::filesystem::path(runtime) / "zamrosa" / "push.sock";
  if (auto folder = data_folder()) return *folder / "run" / "push.sock";
  return std::nullopt;
}

ScreenSize drawable_size(SDL_Renderer* renderer) {
  ScreenSize size;
  SDL_GetRendererOutputSize(renderer, &size.width, &size.height);
  return size;
}

void log_line(std::string_view line) {
  SDL_Log("%.*s", static_cast<int>(line.size()), line.data());
}

void log_error(std::string_view line) {
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%.*s", static_cast<int>(line.size()), line.data());
}

}  // namespace zamrosa
