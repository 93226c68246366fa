// The window host as the command sees it: a module of its own, opened only
// when a window, its check tools or `zamrosa push` are asked for, so that a
// headless run maps none of the window's libraries.
#pragma once

#include <string>

#include "host/tools/check.hpp"
#include "host/window/window.hpp"

namespace zamrosa {

// Raised whenever this table, WindowOptions or CheckTools change shape: a
// module left over from another build is refused, not called.
inline constexpr int kWindowModuleVersion = 1;

struct WindowModule {
  int version;
  int (*run_window)(const WindowOptions& options);
  CheckTools (*check_tools)();
  int (*send_push)(const std::string& sender);
};

// The module's one entry point, looked up by this name.
inline constexpr const char* kWindowModuleEntry = "zamrosa_window_module";

}  // namespace zamrosa

extern "C" const zamrosa::WindowModule* zamrosa_window_module();
