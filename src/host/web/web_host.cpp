#include "host/web/web_host.hpp"

#include <algorithm>
#include <cmath>

#include "host/window/ticks.hpp"

namespace zamrosa {
namespace {

// The push stand-in reports its token once the start scene's first two
// frames have run, as the window's does: the hook that listens subscribes
// before the first one.
constexpr std::uint64_t kTokenFrame = 2;
// A page the browser stopped animating (a hidden tab) does not catch up on
// every frame it missed: past this many, the app clock stands still for the
// time it was away, as an app in the background does.
constexpr std::uint64_t kMostBehind = 30;

}  // namespace

int BrowserSaveCalls::rename(const char* from, const char* to) {
  const int done = SaveCalls::rename(from, to);
  if (done == 0) page::persist();
  return done;
}

WebHost::WebHost(const WebOptions& options, SceneLibrary& library)
    : system_(options.screen),
      prefs_(
          options.prefs, &trace_,
          [this](std::string_view line) {
            trace_.event("log", line);
            page::log(line);
          },
          &save_calls_),
      // Loads take over at a set frame, as in the other hosts.
      engine_(library, engine_services(system_, prefs_, desktop_.services), &trace_),
      standins_(engine_, desktop_.ads, desktop_.java, 0, this),
      token_(options.push_token),
      posted_screen_(options.screen),
      scale_(options.scale),
      share_sheet_drawn_(options.share_sheet_drawn) {
  trace_.attach(&engine_);
  trace_.keep_logs(0);  // nothing here reads them back
  // Frames are numbered by tick, as a headless --idle run numbers them.
  trace_.number_by([this] { return tick_base_ + (engine_.frame() - frame_base_); });
  // A damaged record set aside and written back is saved by now.
  page::persist();
  engine_.start();
}

double WebHost::step(double now) {
  if (engine_.quitting()) return -1;
  double app_now = now - origin_;
  std::uint64_t clock_tick =
      static_cast<std::uint64_t>(std::floor(std::max(0.0, app_now) * kTicksPerSecond));
  if (idle_) {
    // An input that woke the page takes the tick it came in.
    std::optional<std::uint64_t> due = first_due_tick();
    tick_ = std::max(tick_, std::min(clock_tick, due.value_or(clock_tick)));
    idle_ = false;
  }
  if (clock_tick > tick_ + kMostBehind) {
    origin_ += tick_time(clock_tick - tick_ - kMostBehind);
    app_now = now - origin_;
    clock_tick = tick_ + kMostBehind;
  }
  bool ran = false;
  while (!engine_.quitting()) {
    standins_.post_due(tick_time(tick_));
    if (frame_needed(tick_time(tick_))) {
      if (tick_ > clock_tick) break;  // never before its time
      frame();
      ran = true;
      continue;
    }
    // Nothing to do at this tick: the ticks up to the next one something is
    // due at are skipped, though counted.
    std::optional<std::uint64_t> due = first_due_tick();
    if (due) due = std::max(*due, tick_ + 1);
    if (due && *due <= clock_tick) {
      tick_ = *due;
      continue;
    }
    tick_ = std::max(tick_, clock_tick);
    idle_ = true;
    break;
  }
  if (ran || redraw_) paint();
  if (engine_.quitting()) return -1;
  if (!idle_) return std::max(0.0, tick_time(tick_) - app_now);
  // Asleep until an input, or the time of the next tick something is due at.
  if (redraw_) return 0;
  const auto due = first_due_tick();
  if (!due) return -1;
  return std::max(0.0, tick_time(std::max(*due, tick_ + 1)) - app_now);
}

bool WebHost::frame_needed(double now) const {
  if (engine_.frame_needed()) return true;
  if (!token_.empty() && !token_posted_) return true;
  const auto due = engine_.next_due();
  return due && *due <= now + kDueSlack;
}

std::optional<std::uint64_t> WebHost::first_due_tick() const {
  return zamrosa::first_due_tick(engine_.next_due(), standins_.next_due());
}

void WebHost::frame() {
  const std::uint64_t tick = tick_++;
  const double now = tick_time(tick);
  tick_base_ = tick;
  frame_base_ = engine_.frame();
  engine_.run_frame(now);
  ++frames_run_;
  desktop_.services.after_frame();  // the share's Java handles live for one step
  post_push();
  standins_.after_frame(now);
  offer_share();
}

void WebHost::paint() {
  // A picture still decoding asks for another paint itself once it is ready.
  painter_.paint(engine_, standins_, canvas(), pressed_button(engine_, pressed_), sheet_drawn());
  redraw_ = false;
}

void WebHost::post_push() {
  if (engine_.frame() < kTokenFrame || token_.empty() || token_posted_) return;
  engine_.deliver(input::PushToken{token_});
  token_posted_ = true;
}

std::optional<Input> WebHost::apply(Engine& engine, const Input& in) {
  if (auto took = system_.apply(in)) return took;
  return desktop_.services.apply(engine, in);
}

void WebHost::offer_share() {
  const ShareSheet* sheet = standins_.sheet_on_screen();
  if (sheet == offered_) return;
  offered_ = sheet;
  share_failed_ = false;
  // The browser's own sheet where it has one; its answer comes back as a
  // tap on ours would.
  if (sheet != nullptr && !share_sheet_drawn_ && !page::share(sheet->title, sheet->text))
    share_failed_ = true;
}

void WebHost::share_done(bool chosen) {
  if (standins_.sheet_on_screen() == nullptr) return;
  standins_.click(chosen ? StandIns::Part::sheet_copy : StandIns::Part::sheet_cancel);
  redraw_ = true;
}

void WebHost::pointer(bool down, float x, float y) {
  if (down) {
    pressed_ = target_at(engine_, standins_, x, y, canvas());
  } else if (pressed_) {
    // A tap is a press and a release on the same thing.
    if (target_at(engine_, standins_, x, y, canvas()) == *pressed_)
      activate(engine_, standins_, *pressed_);
    pressed_.reset();
  }
  redraw_ = true;
}

void WebHost::key_back(bool down) {
  if (down) {
    // Back closes the sheet or the ad in front first.
    if (standins_.back()) {
      redraw_ = true;
      return;
    }
    escape_to_app_ = true;
  } else if (!std::exchange(escape_to_app_, false)) {
    return;
  }
  engine_.deliver(input::BackKey{down});
}

void WebHost::resize(ScreenSize screen, float scale) {
  redraw_ = true;
  scale_ = scale;
  if (screen.width == posted_screen_.width && screen.height == posted_screen_.height) return;
  posted_screen_ = screen;
  engine_.deliver(input::Screen{screen});
}

void WebHost::focus(bool visible) { standins_.set_window_focus(visible); }

}  // namespace zamrosa
