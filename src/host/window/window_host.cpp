#include "host/window/window_host.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/engine.hpp"
#include "engine/prefs_store.hpp"
#include "host/standins/desktop_java.hpp"
#include "host/standins/push_client.hpp"
#include "host/standins/services.hpp"
#include "host/standins/test_ads.hpp"
#include "host/trace.hpp"
#include "host/window/line_file.hpp"
#include "host/window/push_socket.hpp"
#include "host/window/recorder.hpp"
#include "host/window/ticks.hpp"
#include "host/window/window_draw.hpp"
#include "host/window/window_services.hpp"
#include "host/window/window_standins.hpp"
#include "platform/system.hpp"

namespace zamrosa {
namespace {

// The push client reports its token once the start scene's first two
// frames have run: the hook that listens subscribes before the first one.
constexpr std::uint64_t kTokenFrame = 2;
constexpr int kFps = kTicksPerSecond;
// SDL holds the desktop's screen saver off by nudging it as it handles
// events, at most every 30 s; while the app asks to stay awake, an idle
// wait ends sooner than that.
constexpr int kAwakeWaitMillis = 20000;

using Part = StandIns::Part;

// Wall time since the window opened, and the app clock's tick it is in.
class Clock {
 public:
  [[nodiscard]] double now() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - start_) / frequency_;
  }
  [[nodiscard]] std::uint64_t tick() const {
    return static_cast<std::uint64_t>(std::floor(now() * kFps));
  }

 private:
  Uint64 start_ = SDL_GetPerformanceCounter();
  double frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
};

// What a press landed on: a part of a stand-in, or a scene object (of the
// scene that was current then).
struct Hit {
  Part part = Part::scene;
  std::optional<ObjectRef> object;  // handles of an earlier scene are dead
  bool operator==(const Hit&) const = default;
};

class WindowHost final : private HostInputs {
 public:
  // `library` has been checked (every scene prepared).
  WindowHost(const WindowOptions& options, SceneLibrary& library, SDL_Window* window,
             SDL_Renderer* renderer);
  int run();

 private:
  static std::unique_ptr<LineFile> open_trace(const std::string& file);
  PrefsStore make_prefs();
  void open_push();

  // Whether the next frame could change anything: see docs/window.md.
  [[nodiscard]] bool frame_needed(double now) const;
  // The first tick at which a delayed call, a task's wait or a stand-in's
  // answer is due.
  [[nodiscard]] std::optional<std::uint64_t> first_due_tick() const;
  void frame();
  void wait_until(std::uint64_t tick);
  void idle(std::optional<std::uint64_t> due);
  void paint();
  // HostInputs, after the stand-ins' own: the keys and the screen are the
  // window system's, push the desktop client's.
  std::optional<Input> apply(Engine& engine, const Input& in) override;
  void take_push_messages();
  void post_push();

  void handle(const SDL_Event& event);
  void window_event(const SDL_WindowEvent& event);
  void key(const SDL_KeyboardEvent& event, bool down);
  void screen_resized();
  [[nodiscard]] Hit target_at(int x, int y);
  void activate(const Hit& target);

  WindowOptions options_;
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  std::unique_ptr<LineFile> trace_out_;
  WindowEvents events_;
  WindowSystem system_;
  PrefsStore prefs_;
  DesktopStandIns desktop_;
  Engine engine_;
  StandIns standins_;
  Painter painter_;
  Clock clock_;
  std::unique_ptr<Recorder> recorder_;
  std::uint64_t tick_ = 0;  // the next tick of the app clock to run or skip
  // The tick and the engine's frame count when the current frame began:
  // the trace numbers frames by tick, as a headless --idle run does.
  std::uint64_t tick_base_ = 0;
  std::uint64_t frame_base_ = 0;

  Uint32 wake_event_;
  std::unique_ptr<PushServer> push_server_;
  std::optional<std::string> token_;
  bool token_posted_ = false;
  std::vector<std::string> held_messages_;  // arrived before the app listens

  ScreenSize posted_screen_;
  std::optional<Hit> pressed_;
  bool escape_to_app_ = false;
  bool closing_ = false;
  bool redraw_ = true;
  double last_present_ = 0;
};

WindowHost::WindowHost(const WindowOptions& options, SceneLibrary& library, SDL_Window* window,
                       SDL_Renderer* renderer)
    : options_(options),
      window_(window),
      renderer_(renderer),
      trace_out_(open_trace(options.trace_file)),
      events_(trace_out_.get(), [this] { system_.stop_activity_indicator(); }),
      system_(drawable_size(renderer), options.android, options.editor),
      prefs_(make_prefs()),
      // Loads take over at a set frame, as headless, so that a replay
      // changes scene in the same frame.
      engine_(library, engine_services(system_, prefs_, desktop_.services), &events_),
      standins_(engine_, desktop_.ads, desktop_.java, options.ad_failure_share, this),
      painter_(renderer, ZAMROSA_FONT_FILE),
      wake_event_(SDL_RegisterEvents(1)),
      posted_screen_(system_.screen()) {
  events_.attach(&engine_);
  events_.number_by([this] { return tick_base_ + (engine_.frame() - frame_base_); });
  if (!options.record_file.empty()) {
    RecordingStart start{
        system_.screen(), options.android, options.editor, kFps, prefs_.stored(), {}};
    if (options.scenes_named)
      start.notes.push_back("recorded with --scenes " + options.scenes.string() +
                            ": replay it with the same");
    recorder_ = std::make_unique<Recorder>(options.record_file, start, log_error);
    // The one place the window records: what the engine delivers, as it does.
    engine_.observe_inputs(recorder_.get());
  }
  open_push();
}

std::unique_ptr<LineFile> WindowHost::open_trace(const std::string& file) {
  if (file.empty()) return nullptr;
  return std::make_unique<LineFile>(file, "the trace", log_error);
}

PrefsStore WindowHost::make_prefs() {
  auto log = [this](std::string_view line) {
    events_.event("log", line);
    log_line(line);
  };
  std::optional<std::filesystem::path> file = options_.prefs;
  if (!file) {
    if (auto folder = data_folder())
      file = *folder / "prefs.json";
    else
      log_error("no data folder for the preferences; they last until the window closes");
  }
  return open_prefs(file, &events_, log);
}

void WindowHost::open_push() {
  // Push messages are a nicety: without them the app runs all the same.
  try {
    if (auto folder = data_folder()) token_ = load_or_create_token(*folder / "push-token");
  } catch (const PushSocketError& e) {
    log_error(std::string("no push token: ") + e.what());
  }
  try {
    const auto path = push_socket_path();
    if (!path) throw PushSocketError("the desktop has no folder for the push socket");
    make_private_dir(path->parent_path());
    const Uint32 wake =
        wake_event_ == static_cast<Uint32>(-1) ? static_cast<Uint32>(SDL_USEREVENT) : wake_event_;
    push_server_ = std::make_unique<PushServer>(
        *path,
        [wake] {
          SDL_Event event{};
          event.type = wake;
          SDL_PushEvent(&event);
        },
        [](const std::string& line) { log_line(line); });
  } catch (const PushSocketError& e) {
    log_error(std::string("push messages cannot reach this window: ") + e.what());
  }
}

// --- the loop ----------------------------------------------------------------

int WindowHost::run() {
  clock_ = Clock();  // app time 0 is the start scene's first frame
  engine_.start();
  while (!closing_ && !engine_.quitting() && !system_.quit_asked()) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle(event);
    if (closing_) break;
    take_push_messages();
    standins_.post_due(tick_time(tick_));
    if (options_.continuous || frame_needed(tick_time(tick_))) {
      // Never before its time; behind it, frames run back to back.
      if (tick_ > clock_.tick())
        wait_until(tick_);
      else
        frame();
      continue;
    }
    // Nothing to do at this tick: the ticks up to the next one something is
    // due at are skipped, though counted; a due time already passed is
    // caught up on at its own tick.
    const std::uint64_t now = clock_.tick();
    std::optional<std::uint64_t> due = first_due_tick();
    if (due) due = std::max(*due, tick_ + 1);
    if (due && *due <= now) {
      tick_ = *due;
      continue;
    }
    tick_ = std::max(tick_, now);
    if (redraw_) paint();
    idle(due);
    // An input that woke the loop takes the tick it came in.
    tick_ = std::max(tick_, std::min(clock_.tick(), due.value_or(clock_.tick())));
  }
  if (recorder_) recorder_->finish();
  // A trace or a recording cut short by a write error is not the session.
  return (trace_out_ && trace_out_->error()) || (recorder_ && recorder_->cut()) ? 1 : 0;
}

bool WindowHost::frame_needed(double now) const {
  if (engine_.frame_needed()) return true;
  // The push client waits for frame 1 to have run; see post_push().
  if ((token_ && !token_posted_) || !held_messages_.empty()) return true;
  const auto due = engine_.next_due();
  return due && *due <= now + kDueSlack;
}

std::optional<std::uint64_t> WindowHost::first_due_tick() const {
  return zamrosa::first_due_tick(engine_.next_due(), standins_.next_due());
}

void WindowHost::frame() {
  const std::uint64_t tick = tick_++;
  const double now = tick_time(tick);
  tick_base_ = tick;
  frame_base_ = engine_.frame();
  if (recorder_) recorder_->frame(tick);
  engine_.run_frame(now);
  desktop_.services.after_frame();  // the share's Java handles live for one step
  if (recorder_) recorder_->frame_done();
  post_push();
  standins_.after_frame(now);
  // A frame behind the clock is not shown (presenting may wait for the
  // display), unless nothing has been shown for a while.
  if (tick_ > clock_.tick() || clock_.now() - last_present_ > 0.1)
    paint();
  else
    redraw_ = true;
}

void WindowHost::wait_until(std::uint64_t tick) {
  const double wait = tick_time(tick) - clock_.now();
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event,
                           static_cast<int>(std::clamp(std::ceil(wait * 1000), 0.0, 1e3))) != 0)
    handle(event);
}

void WindowHost::idle(std::optional<std::uint64_t> due) {
  // Asleep until an event, or the time of the next tick something is due at.
  int timeout = -1;
  if (redraw_)
    timeout = 0;  // a paint left things to draw
  else if (due)
    timeout =
        static_cast<int>(std::clamp(std::ceil((tick_time(*due) - clock_.now()) * 1000), 0.0, 1e9));
  if (SDL_IsScreenSaverEnabled() == SDL_FALSE)
    timeout = timeout < 0 ? kAwakeWaitMillis : std::min(timeout, kAwakeWaitMillis);
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeout) != 0) handle(event);
}

void WindowHost::paint() {
  // A button held down is shaded; anything else pressed is not.
  std::optional<std::uint32_t> pressed;
  if (pressed_ && pressed_->object && engine_.pressable(*pressed_->object))
    pressed = pressed_->object->index();
  painter_.paint(engine_, standins_, pressed);
  redraw_ = painter_.behind();  // a paint that ran out of time goes on at once
  last_present_ = clock_.now();
}

std::optional<Input> WindowHost::apply(Engine& engine, const Input& in) {
  if (auto took = system_.apply(in)) return took;
  return desktop_.services.apply(engine, in);
}

void WindowHost::take_push_messages() {
  if (!push_server_) return;
  for (auto& sender : push_server_->take()) held_messages_.push_back(std::move(sender));
  post_push();
}

void WindowHost::post_push() {
  if (engine_.frame() < kTokenFrame) return;
  if (token_ && !token_posted_) {
    engine_.deliver(input::PushToken{*token_});
    token_posted_ = true;
  }
  for (auto& sender : held_messages_) engine_.deliver(input::PushMessage{std::move(sender)});
  held_messages_.clear();
}

// --- input -------------------------------------------------------------------

void WindowHost::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closing_ = true;
      break;
    case SDL_WINDOWEVENT:
      window_event(event.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      key(event.key, event.type == SDL_KEYDOWN);
      break;
    // Touches arrive here too, as SDL turns them into left-button presses.
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) {
        pressed_ = target_at(event.button.x, event.button.y);
        redraw_ = true;
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && pressed_) {
        // A click is a press and a release on the same thing.
        if (target_at(event.button.x, event.button.y) == *pressed_) activate(*pressed_);
        pressed_.reset();
        redraw_ = true;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      painter_.drop_textures();
      redraw_ = true;
      break;
    default:
      break;  // a push wake-up needs nothing more: the loop takes the messages
  }
}

void WindowHost::window_event(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      screen_resized();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      standins_.set_window_focus(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      standins_.set_window_focus(false);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      painter_.invalidate();
      redraw_ = true;
      break;
    case SDL_WINDOWEVENT_CLOSE:
      closing_ = true;
      break;
    default:
      break;
  }
}

void WindowHost::key(const SDL_KeyboardEvent& event, bool down) {
  const SDL_Keycode code = event.keysym.sym;
  if (down && code == SDLK_q && (event.keysym.mod & KMOD_CTRL) != 0) {
    closing_ = true;
    return;
  }
  // Escape is the phone's back key.
  if ((code != SDLK_ESCAPE && code != SDLK_AC_BACK) || event.repeat != 0) return;
  if (down) {
    // Like on a phone, back closes the sheet or the ad in front first.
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

void WindowHost::screen_resized() {
  const ScreenSize size = drawable_size(renderer_);
  redraw_ = true;
  if (size.width == posted_screen_.width && size.height == posted_screen_.height) return;
  posted_screen_ = size;
  engine_.deliver(input::Screen{size});
}

Hit WindowHost::target_at(int x, int y) {
  // Pointer positions are in window points; drawing is in pixels.
  int points_w = 1;
  int points_h = 1;
  SDL_GetWindowSize(window_, &points_w, &points_h);
  const ScreenSize pixels = drawable_size(renderer_);
  const float px = static_cast<float>(x) * static_cast<float>(pixels.width) /
                   static_cast<float>(std::max(1, points_w));
  const float py = static_cast<float>(y) * static_cast<float>(pixels.height) /
                   static_cast<float>(std::max(1, points_h));
  Hit target{standins_.hit(px, py, pixels), std::nullopt};
  if (target.part == Part::scene) {
    // The engine asks in pixels of the screen the app has been told of,
    // which a resize reaches a frame later.
    const ScreenSize app = system_.screen();
    target.object = engine_.object_at(
        px * static_cast<float>(app.width) / static_cast<float>(std::max(1, pixels.width)),
        py * static_cast<float>(app.height) / static_cast<float>(std::max(1, pixels.height)));
  }
  return target;
}

void WindowHost::activate(const Hit& target) {
  if (target.part != Part::scene) {
    if (target.part == Part::sheet_copy)
      if (const ShareSheet* sheet = standins_.sheet_on_screen())
        SDL_SetClipboardText(sheet->text.c_str());
    standins_.click(target.part);
    return;
  }
  // Only a button takes a click; anything else on top (a lock) swallows it.
  // A click on the scene before never reaches the one after it: its handle
  // is dead.
  if (target.object && engine_.pressable(*target.object))
    engine_.deliver(input::Press{{}, *target.object});
}

}  // namespace

int run_window_host(const WindowOptions& options, SceneLibrary& library, SDL_Window* window,
                    SDL_Renderer* renderer) {
  WindowHost host(options, library, window, renderer);
  return host.run();
}

}  // namespace zamrosa
