// The window's system services: the user's data folder and the push
// socket's place, the desktop's log, the System the app sees and the sink
// its events go to.
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "engine/events.hpp"
#include "host/standins/desktop_system.hpp"
#include "host/trace.hpp"
#include "host/window/url_opener.hpp"

namespace zamrosa {

// The user's data folder for the app, made if need be; none if the
// desktop has no place for one.
std::optional<std::filesystem::path> data_folder();
// Where the running app listens for push messages: in the session's
// runtime folder when there is one, else in the data folder.
std::optional<std::filesystem::path> push_socket_path();
ScreenSize drawable_size(SDL_Renderer* renderer);
void log_line(std::string_view line);
void log_error(std::string_view line);

class WindowSystem final : public DesktopSystem {
 public:
  WindowSystem(ScreenSize screen, bool android, bool editor)
      : DesktopSystem(screen, android, editor) {}
  ~WindowSystem() override {
    if (busy_cursor_ != nullptr) SDL_FreeCursor(busy_cursor_);
  }
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;

  void set_sleep_timeout(int timeout) override {
    // The desktop has one switch: stay awake, or follow its own setting.
    if (timeout == kNeverSleep)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }
  void set_activity_indicator_style(int) override {}  // one busy cursor for every style
  void start_activity_indicator() override {
    if (busy_cursor_ == nullptr) busy_cursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAITARROW);
    if (busy_cursor_ != nullptr) SDL_SetCursor(busy_cursor_);
  }
  void open_url(std::string_view url) override {
    const char* path = std::getenv("PATH");
    if (auto why = why_url_cannot_open(url, path != nullptr ? path : "")) {
      log_error(*why);
      return;
    }
    const std::string text(url);
    if (SDL_OpenURL(text.c_str()) != 0)
      log_error("cannot open " + text + " in the browser: " + SDL_GetError());
  }
  void log(std::string_view line) override { log_line(line); }
  void quit() override { quit_ = true; }

  // The indicator runs until the next scene is on screen.
  void stop_activity_indicator() {
    if (busy_cursor_ != nullptr) SDL_SetCursor(SDL_GetDefaultCursor());
  }
  [[nodiscard]] bool quit_asked() const { return quit_; }

 private:
  SDL_Cursor* busy_cursor_ = nullptr;
  bool quit_ = false;
};

// Every event goes to the trace file, if there is one, in the headless
// format; error reports go to the desktop's log as well.
class WindowEvents final : public EventSink {
 public:
  WindowEvents(std::ostream* out, std::function<void()> on_scene)
      : printer_(out), out_(out), on_scene_(std::move(on_scene)) {
    printer_.keep_logs(0);  // nothing here reads them back
  }
  void attach(const Engine* engine) { printer_.attach(engine); }
  void number_by(std::function<std::uint64_t()> frame) { printer_.number_by(std::move(frame)); }
  void event(std::string_view kind, std::string_view detail) override {
    printer_.event(kind, detail);
    if (out_ != nullptr) out_->flush();  // so that the file can be followed as the app runs
    if (kind == "error")
      log_error(detail);
    else if (kind == "scene")
      on_scene_();
  }

 private:
  TracePrinter printer_;
  std::ostream* out_;
  std::function<void()> on_scene_;
};

}  // namespace zamrosa
