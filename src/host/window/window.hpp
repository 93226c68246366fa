// The window host: the same engine, scenes and behaviours as the headless
// host, run in real time in a desktop window, with the stand-ins drawn as a
// phone would show them. See docs/window.md.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "host/tools/check.hpp"

namespace zamrosa {

struct WindowOptions {
  std::filesystem::path scenes;
  std::optional<std::filesystem::path> prefs;  // none: "prefs.json" in the user's data folder
  bool android = false;
  bool editor = false;
  bool continuous = false;    // a frame at every display refresh, idle or not
  std::string trace_file;     // empty: no trace
  std::string record_file;    // empty: no recording
  bool scenes_named = false;  // --scenes was given, so a replay needs it too
  double ad_failure_share = 0;
};

// Runs the app until it quits or its window is closed. Returns the exit
// status: 0, 1 when the window cannot be opened, 2 for a bad scene file.
int run_window(const WindowOptions& options);

// What `zamrosa check` needs of the window: picture decoding and caption
// measuring, with the window's own libraries and font.
CheckTools window_check_tools();

// `zamrosa push SENDER`: hands a push message to the running app. Returns
// 0 once the app took it, 1 (with a message) when it refused it or none runs.
int send_push(const std::string& sender);

}  // namespace zamrosa
