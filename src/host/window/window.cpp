#include "host/window/window.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "catalogue/catalogue.hpp"
#include "engine/engine.hpp"
#include "engine/prefs_store.hpp"
#include "engine/registry.hpp"
#include "host/standins/desktop_java.hpp"
#include "host/standins/desktop_system.hpp"
#include "host/standins/push_client.hpp"
#include "host/standins/services.hpp"
#include "host/standins/test_ads.hpp"
#include "host/trace.hpp"
#include "host/window/push_socket.hpp"
#include "host/window/recorder.hpp"
#include "host/window/ticks.hpp"
#include "host/window/window_draw.hpp"
#include "host/window/window_module.hpp"
#include "host/window/window_standins.hpp"
#include "platform/system.hpp"

namespace zamrosa {
namespace {

// A phone held upright.
constexpr int kWindowWidth = 405;
constexpr int kWindowHeight = 720;
// The push client reports its token once the start scene's first two
// frames have run: the hook that listens subscribes before the first one.
constexpr std::uint64_t kTokenFrame = 2;
constexpr int kFps = kTicksPerSecond;
// A delayed call is due in the frame whose time is at or after its own,
// give or take this much: the headless host's rule.
constexpr double kDueSlack = 1e-9;
// SDL holds the desktop's screen saver off by nudging it as it handles
// events, at most every 30 s; while the app asks to stay awake, an idle
// wait ends sooner than that.
constexpr int kAwakeWaitMillis = 20000;

using Part = StandIns::Part;

// The user's data folder for the app, made if need be; none if the
// desktop has no place for one.
std::optional<std::filesystem::path> data_folder() {
  char* path = SDL_GetPrefPath("zamrosa", "zamrosa");
  if (path == nullptr) return std::nullopt;
  std::filesystem::path folder(path);
  SDL_free(path);
  return folder;
}

// Where the running app listens for push messages: in the session's
// runtime folder when there is one, else in the data folder.
std::optional<std::filesystem::path> push_socket_path() {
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

// What a press landed on: a part of a stand-in, or a scene object (of the
// scene that was current then).
struct Target {
  Part part = Part::scene;
  std::optional<ObjectRef> object;  // handles of an earlier scene are dead
  bool operator==(const Target&) const = default;
};

class WindowHost {
 public:
  // `library` has been checked (every scene prepared).
  WindowHost(const WindowOptions& options, SceneLibrary& library, SDL_Window* window,
             SDL_Renderer* renderer);
  int run();

 private:
  static std::unique_ptr<std::ofstream> open_trace(const std::string& file);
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
  void record(const std::string& line);
  void take_push_messages();
  void post_push();

  void handle(const SDL_Event& event);
  void window_event(const SDL_WindowEvent& event);
  void key(const SDL_KeyboardEvent& event, bool down);
  void screen_resized();
  [[nodiscard]] Target target_at(int x, int y);
  [[nodiscard]] std::optional<ObjectRef> scene_object_at(float fx, float fy);
  void activate(const Target& target);

  WindowOptions options_;
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  std::unique_ptr<std::ofstream> trace_out_;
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
  std::optional<Target> pressed_;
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
      engine_(library, engine_services(system_, prefs_, desktop_.services), &events_, true),
      standins_(engine_, desktop_.ads, desktop_.java, options.ad_failure_share),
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
    recorder_ = std::make_unique<Recorder>(options.record_file, start);
    standins_.record_to(recorder_.get());
  }
  open_push();
}

std::unique_ptr<std::ofstream> WindowHost::open_trace(const std::string& file) {
  if (file.empty()) return nullptr;
  auto out = std::make_unique<std::ofstream>(file, std::ios::trunc);
  if (!*out) throw std::runtime_error(file + ": the trace cannot be written");
  return out;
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
  return 0;
}

bool WindowHost::frame_needed(double now) const {
  if (engine_.frame_needed()) return true;
  // The push client waits for frame 1 to have run; see post_push().
  if ((token_ && !token_posted_) || !held_messages_.empty()) return true;
  const auto due = engine_.next_due();
  return due && *due <= now + kDueSlack;
}

std::optional<std::uint64_t> WindowHost::first_due_tick() const {
  std::optional<std::uint64_t> tick;
  if (const auto due = engine_.next_due()) tick = first_tick_at(*due, kDueSlack);
  // post_due() answers a load whose time is at or before the tick's.
  if (const auto load = standins_.next_due()) {
    const std::uint64_t at = first_tick_at(*load, 0);
    tick = tick ? std::min(*tick, at) : at;
  }
  return tick;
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
  if (pressed_ && pressed_->object && engine_.scene()->valid(*pressed_->object) &&
      engine_.scene()->object_at(pressed_->object->index()).prepared->button)
    pressed = pressed_->object->index();
  painter_.paint(engine_, standins_, pressed);
  redraw_ = painter_.behind();  // a paint that ran out of time goes on at once
  last_present_ = clock_.now();
}

void WindowHost::record(const std::string& line) {
  if (recorder_) recorder_->input(line);
}

void WindowHost::take_push_messages() {
  if (!push_server_) return;
  for (auto& sender : push_server_->take()) held_messages_.push_back(std::move(sender));
  post_push();
}

void WindowHost::post_push() {
  if (engine_.frame() < kTokenFrame) return;
  if (token_ && !token_posted_) {
    engine_.post([this, token = *token_] {
      record(token_line(token));
      desktop_.push.report_token(engine_, {token});
    });
    token_posted_ = true;
  }
  for (auto& sender : held_messages_)
    engine_.post([this, sender = std::move(sender)] {
      record(message_line(sender));
      desktop_.push.report_message(engine_, {sender, {}});
    });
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
  engine_.post([this, down] {
    record(key_line(down));
    system_.set_key(kEscapeKey, down);
  });
}

void WindowHost::screen_resized() {
  const ScreenSize size = drawable_size(renderer_);
  redraw_ = true;
  if (size.width == posted_screen_.width && size.height == posted_screen_.height) return;
  posted_screen_ = size;
  engine_.post([this, size] {
    record(screen_line(size));
    system_.set_screen(size);
    engine_.screen_changed();
  });
}

Target WindowHost::target_at(int x, int y) {
  // Pointer positions are in window points; drawing is in pixels.
  int points_w = 1;
  int points_h = 1;
  SDL_GetWindowSize(window_, &points_w, &points_h);
  const ScreenSize pixels = drawable_size(renderer_);
  const float px = static_cast<float>(x) * static_cast<float>(pixels.width) /
                   static_cast<float>(std::max(1, points_w));
  const float py = static_cast<float>(y) * static_cast<float>(pixels.height) /
                   static_cast<float>(std::max(1, points_h));
  Target target{standins_.hit(px, py, pixels), std::nullopt};
  if (target.part == Part::scene)
    target.object = scene_object_at(px / static_cast<float>(std::max(1, pixels.width)),
                                    py / static_cast<float>(std::max(1, pixels.height)));
  return target;
}

std::optional<ObjectRef> WindowHost::scene_object_at(float fx, float fy) {
  Scene* scene = engine_.scene();
  if (scene == nullptr) return std::nullopt;
  // The topmost active object under the point that shows anything; an
  // empty holder object is not there to be hit.
  for (std::uint32_t i = scene->object_count(); i-- > 0;) {
    if (!scene->active_in_hierarchy(i)) continue;
    const PreparedObject& o = *scene->object_at(i).prepared;
    if (!o.color && o.picture < 0 && o.text.empty() && !o.button) continue;
    const Rect& r = o.rect;
    if (fx >= r.x && fx < r.x + r.w && fy >= r.y && fy < r.y + r.h) return scene->ref(i);
  }
  return std::nullopt;
}

void WindowHost::activate(const Target& target) {
  if (target.part != Part::scene) {
    if (target.part == Part::sheet_copy)
      if (const ShareSheet* sheet = standins_.sheet_on_screen())
        SDL_SetClipboardText(sheet->text.c_str());
    standins_.click(target.part);
    return;
  }
  // Only a button takes a click; anything else on top (a lock) swallows it.
  if (!target.object || !engine_.scene()->object_at(target.object->index()).prepared->button)
    return;
  // A click on the scene before never reaches the one after it: its handle is dead.
  engine_.post_press([this, ref = *target.object] {
    // Only a press that reaches a button goes into the recording.
    if (recorder_)
      if (const auto line = press_line(*engine_.scene(), ref)) {
        if (line->starts_with('#'))
          recorder_->note(line->substr(2));
        else
          recorder_->input(*line);
      }
    engine_.click(ref);
  });
}

// SIGTERM and SIGINT end the window within a second whatever it is doing.
// The handler only writes the signal to a pipe; a thread reading it asks
// the loop to close, as the window's close button does, and if the app has
// not ended within kStopGraceSeconds it ends the process where it stands.
// Nothing is lost that way: every stored value is already in the
// preferences file, written atomically, and the trace is flushed line by line.
class SignalWatch {
 public:
  SignalWatch() {
    if (::pipe2(signals_, O_CLOEXEC | O_NONBLOCK) != 0 || ::pipe2(stop_, O_CLOEXEC) != 0) return;
    write_end_ = signals_[1];
    struct sigaction action {};
    action.sa_handler = &SignalWatch::on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, &old_term_);
    sigaction(SIGINT, &action, &old_int_);
    thread_ = std::thread([this] { watch(); });
  }
  ~SignalWatch() {
    if (!thread_.joinable()) return;
    const char done = 0;
    [[maybe_unused]] const auto n = ::write(stop_[1], &done, 1);
    thread_.join();
    sigaction(SIGTERM, &old_term_, nullptr);
    sigaction(SIGINT, &old_int_, nullptr);
    write_end_ = -1;
    for (int fd : {signals_[0], signals_[1], stop_[0], stop_[1]}) ::close(fd);
  }
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

 private:
  static constexpr int kStopGraceMillis = 800;

  static void on_signal(int signal) {
    const int saved = errno;
    const auto byte = static_cast<char>(signal);
    if (write_end_ >= 0) [[maybe_unused]]
      const auto n = ::write(write_end_, &byte, 1);
    errno = saved;
  }

  void watch() const {
    pollfd fds[2] = {{signals_[0], POLLIN, 0}, {stop_[0], POLLIN, 0}};
    for (;;) {
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if ((fds[1].revents & POLLIN) != 0) return;
      char signal = 0;
      if ((fds[0].revents & POLLIN) == 0 || ::read(signals_[0], &signal, 1) != 1) continue;
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
      pollfd stop{stop_[0], POLLIN, 0};
      int ready = 0;
      do ready = ::poll(&stop, 1, kStopGraceMillis);
      while (ready < 0 && errno == EINTR);
      if (ready > 0) return;
      static constexpr char kLine[] = "zamrosa: the window did not close in time; ending it\n";
      [[maybe_unused]] const auto n = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
      ::_exit(128 + signal);
    }
  }

  static inline volatile std::sig_atomic_t write_end_ = -1;  // read by the handler
  int signals_[2] = {-1, -1};
  int stop_[2] = {-1, -1};
  struct sigaction old_term_ {};
  struct sigaction old_int_ {};
  std::thread thread_;
};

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
    WindowHost host(options, *library, window.get(), renderer.get());
    return host.run();
  } catch (const PrefsInUse& e) {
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
