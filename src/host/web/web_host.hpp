// The web host: the same engine, scenes and behaviours as the other hosts,
// run in a browser page on its animation frames, drawn on its canvas, with
// the stand-ins drawn as the window draws them. See docs/web.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/prefs_store.hpp"
#include "host/standins/desktop_system.hpp"
#include "host/standins/services.hpp"
#include "host/trace.hpp"
#include "host/web/page.hpp"
#include "host/web/web_draw.hpp"
#include "host/web/web_input.hpp"
#include "host/window/window_standins.hpp"

namespace zamrosa {

struct WebOptions {
  ScreenSize screen;              // the canvas, in device pixels
  float scale = 1;                // device pixels to a CSS pixel
  std::filesystem::path prefs;    // in the folder the page keeps in the browser's storage
  std::string push_token;         // the push stand-in's token, given at start
  bool share_sheet_drawn = true;  // false: the browser has its own share sheet
};

class WebSystem final : public DesktopSystem {
 public:
  explicit WebSystem(ScreenSize screen) : DesktopSystem(screen, false, false) {}
  void set_sleep_timeout(int) override {}  // a page cannot keep the screen on by itself
  void set_activity_indicator_style(int) override {}
  void start_activity_indicator() override {}
  void open_url(std::string_view url) override { page::open_url(url); }
  void log(std::string_view line) override { page::log(line); }
  void quit() override { page::quit(); }
};

// Each preferences save reaches the browser's storage once it is in place.
class BrowserSaveCalls final : public SaveCalls {
 public:
  int rename(const char* from, const char* to) override;
};

class WebHost final : private HostInputs {
 public:
  // `library` has been checked (every scene prepared).
  WebHost(const WebOptions& options, SceneLibrary& library);

  // Runs the frames due by `now` (seconds since the page started) and
  // paints. Returns the seconds until the page should call again: 0 for the
  // next animation frame, below 0 for not until an input comes.
  double step(double now);

  // Inputs, in canvas pixels.
  void pointer(bool down, float x, float y);
  // The browser took the pointer away (a scroll, a gesture): no tap.
  void pointer_cancel() {
    pressed_.reset();
    redraw_ = true;
  }
  void key_back(bool down);
  void resize(ScreenSize screen, float scale);
  void focus(bool visible);
  void share_done(bool chosen);
  // Asks for a paint at the next step (a picture became ready).
  void redraw() { redraw_ = true; }

  [[nodiscard]] std::optional<Rect> rect_of(std::string_view name) {
    return zamrosa::rect_of(engine_, standins_, name, canvas(), sheet_drawn());
  }
  [[nodiscard]] ScreenSize screen() const { return system_.screen(); }
  [[nodiscard]] std::uint64_t frames_run() const { return frames_run_; }

 private:
  [[nodiscard]] bool frame_needed(double now) const;
  [[nodiscard]] std::optional<std::uint64_t> first_due_tick() const;
  void frame();
  void paint();
  void post_push();
  // HostInputs, after the stand-ins' own: the back key and the screen are
  // the system's, the push token the desktop client's.
  std::optional<Input> apply(Engine& engine, const Input& in) override;
  void offer_share();
  [[nodiscard]] Canvas canvas() const { return {system_.screen(), scale_}; }
  [[nodiscard]] bool sheet_drawn() const { return share_sheet_drawn_ || share_failed_; }

  page::LineBuf trace_buf_{&page::trace_line};
  std::ostream trace_out_{&trace_buf_};
  TracePrinter trace_{&trace_out_};
  WebSystem system_;
  BrowserSaveCalls save_calls_;
  PrefsStore prefs_;
  DesktopStandIns desktop_;
  Engine engine_;
  StandIns standins_;
  WebPainter painter_;
  std::string token_;
  bool token_posted_ = false;
  ScreenSize posted_screen_;
  float scale_;
  bool share_sheet_drawn_;
  bool share_failed_ = false;  // the browser's sheet refused: ours is drawn
  const ShareSheet* offered_ = nullptr;

  std::uint64_t tick_ = 0;  // the next tick of the app clock to run or skip
  std::uint64_t tick_base_ = 0;
  std::uint64_t frame_base_ = 0;
  double origin_ = 0;  // seconds of page time the app clock stood still
  bool idle_ = false;  // the last step ended with nothing to do
  bool redraw_ = true;
  std::uint64_t frames_run_ = 0;
  std::optional<WebTarget> pressed_;
  bool escape_to_app_ = false;
};

}  // namespace zamrosa
