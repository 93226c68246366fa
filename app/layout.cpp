#include "layout.hpp"

#include <dlfcn.h>

#include <system_error>

namespace zamrosa {
namespace {

namespace fs = std::filesystem;

// The folder of the running file itself, not of the link it was started
// by nor of the current folder.
fs::path own_folder() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : self.parent_path();
}

}  // namespace

std::vector<fs::path> content_candidates() {
  const fs::path own = own_folder();
  if (own.empty()) return {};
  return {(own / ZAMROSA_REL_DATA_DIR).lexically_normal(), own / "content"};
}

std::optional<fs::path> find_scenes() {
  for (const fs::path& folder : content_candidates()) {
    std::error_code error;
    if (!fs::is_directory(folder / "scenes", error)) continue;
    // Messages and traces name the real folder, wherever it was found from.
    const fs::path real = fs::canonical(folder / "scenes", error);
    return error ? folder / "scenes" : real;
  }
  return std::nullopt;
}

std::optional<fs::path> find_java_classes() {
  for (const fs::path& folder : content_candidates()) {
    std::error_code error;
    const fs::path classes = folder / "java";
    if (fs::is_directory(classes / "app", error) && fs::is_directory(classes / "standins", error))
      return classes;
  }
  return std::nullopt;
}

const WindowModule* open_window_module(std::string& problem) {
  const std::string name = ZAMROSA_WINDOW_MODULE;
  const fs::path own = own_folder();
  const fs::path candidates[] = {own / name,
                                 (own / ZAMROSA_REL_MODULE_DIR / name).lexically_normal()};
  for (const fs::path& file : candidates) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) continue;
    // Bound at once: a module that lacks a symbol fails here, not mid-run.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = ::dlerror();
      problem =
          "cannot open the window module: " + std::string(why != nullptr ? why : file.string());
      return nullptr;
    }
    using Entry = const WindowModule* (*)();
    auto* entry = reinterpret_cast<Entry>(::dlsym(handle, kWindowModuleEntry));
    const WindowModule* module = entry != nullptr ? entry() : nullptr;
    if (module == nullptr || module->version != kWindowModuleVersion) {
      problem = file.string() + ": not the window module of this build of zamrosa";
      ::dlclose(handle);
      return nullptr;
    }
    return module;  // open until the process ends
  }
  problem = "the window module " + name + " is missing (looked in " +
            candidates[0].parent_path().string() + " and " + candidates[1].parent_path().string() +
            "); --headless --script FILE runs the app without it";
  return nullptr;
}

}  // namespace zamrosa
