// The web build's entry points, called by the page (web/page.js):
// the live app on the page's clock and canvas, or a script run on the
// headless host's frame model, as `--headless --script` runs it.
#include <emscripten.h>

#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "catalogue/catalogue.hpp"
#include "engine/registry.hpp"
#include "engine/scene_file.hpp"
#include "host/headless/script_run.hpp"
#include "host/web/page.hpp"
#include "host/web/web_host.hpp"

namespace {

// Where the page puts the content and keeps the preferences (see page.js).
constexpr const char* kScenes = "/content/scenes";
constexpr const char* kPrefsFile = "/prefs/prefs.json";

struct Live {
  zamrosa::ClassRegistry classes = zamrosa::app_classes();
  std::optional<zamrosa::SceneLibrary> library;
  std::unique_ptr<zamrosa::WebHost> host;
};
Live* live = nullptr;

void error_line(std::string_view line) { zamrosa::page::log_error(line); }

float rect_out[4];

}  // namespace

extern "C" {

// Starts the live app on a canvas of width x height pixels. Returns 0, or
// the exit status a bad scene file or a store in use gives headless (2).
EMSCRIPTEN_KEEPALIVE int zamrosa_start(int width, int height, float scale, const char* push_token,
                                       int share_sheet_drawn) {
  zamrosa::page::LineBuf buf(&error_line);
  std::ostream errors(&buf);
  try {
    live = new Live;
    live->library.emplace(kScenes, live->classes);
    live->library->prepare_all();
    live->host = std::make_unique<zamrosa::WebHost>(
        zamrosa::WebOptions{{width, height}, scale, kPrefsFile, push_token, share_sheet_drawn != 0},
        *live->library);
    return 0;
  } catch (const zamrosa::SceneError& e) {
    for (const auto& problem : e.problems()) errors << "zamrosa: " << problem << '\n';
  } catch (const std::exception& e) {
    errors << "zamrosa: " << e.what() << '\n';
  }
  delete live;
  live = nullptr;
  return zamrosa::kUsageError;
}

EMSCRIPTEN_KEEPALIVE double zamrosa_step(double now) {
  return live != nullptr ? live->host->step(now) : -1;
}
EMSCRIPTEN_KEEPALIVE void zamrosa_pointer(int down, float x, float y) {
  if (live != nullptr) live->host->pointer(down != 0, x, y);
}
EMSCRIPTEN_KEEPALIVE void zamrosa_pointer_cancel() {
  if (live != nullptr) live->host->pointer_cancel();
}
EMSCRIPTEN_KEEPALIVE void zamrosa_key_back(int down) {
  if (live != nullptr) live->host->key_back(down != 0);
}
EMSCRIPTEN_KEEPALIVE void zamrosa_resize(int width, int height, float scale) {
  if (live != nullptr) live->host->resize({width, height}, scale);
}
EMSCRIPTEN_KEEPALIVE void zamrosa_focus(int visible) {
  if (live != nullptr) live->host->focus(visible != 0);
}
EMSCRIPTEN_KEEPALIVE void zamrosa_share_done(int chosen) {
  if (live != nullptr) live->host->share_done(chosen != 0);
}
EMSCRIPTEN_KEEPALIVE void zamrosa_redraw() {
  if (live != nullptr) live->host->redraw();
}
EMSCRIPTEN_KEEPALIVE double zamrosa_frames() {
  return live != nullptr ? static_cast<double>(live->host->frames_run()) : 0;
}
// x, y, width, height of `name` in canvas pixels, or null when it is not there.
EMSCRIPTEN_KEEPALIVE const float* zamrosa_rect_of(const char* name) {
  if (live == nullptr) return nullptr;
  const auto rect = live->host->rect_of(name);
  if (!rect) return nullptr;
  rect_out[0] = rect->x;
  rect_out[1] = rect->y;
  rect_out[2] = rect->w;
  rect_out[3] = rect->h;
  return rect_out;
}

// Runs the script `text` (named `name` in messages) as `zamrosa --headless
// --script` would, with a fresh store in memory; `android` and `idle` are
// its --android and --idle. Returns its exit status.
EMSCRIPTEN_KEEPALIVE int zamrosa_run_script(const char* name, const char* text, int android,
                                            int idle) {
  zamrosa::page::LineBuf trace_buf(&zamrosa::page::trace_line);
  zamrosa::page::LineBuf error_buf(&error_line);
  std::ostream trace(&trace_buf);
  std::ostream errors(&error_buf);
  zamrosa::Script script;
  try {
    std::istringstream in(text);
    script = zamrosa::read_script(in, name);
  } catch (const zamrosa::ScriptError& e) {
    errors << "zamrosa: " << e.what() << '\n';
    return zamrosa::kUsageError;
  }
  zamrosa::HeadlessOptions options;
  options.scenes = kScenes;
  options.android = android != 0;
  options.idle = idle != 0;
  if (const auto problem =
          zamrosa::apply_host(script, {false, false, options.android, false}, options)) {
    errors << "zamrosa: " << *problem << '\n';
    return zamrosa::kUsageError;
  }
  return zamrosa::run_headless_script(script, options, trace, errors);
}

}  // extern "C"
