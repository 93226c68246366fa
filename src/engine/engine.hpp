// The runtime: one current scene, run frame by frame in a fixed order (see
// docs/engine.md), with delayed calls, tasks, scene loads and the error
// dispatcher. Hosts drive it with run_frame(), hand it inputs with deliver()
// and ask it what lies on screen with the scene queries.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/dispatcher.hpp"
#include "engine/engine_services.hpp"
#include "engine/events.hpp"
#include "engine/input.hpp"
#include "engine/scene.hpp"
#include "engine/scene_file.hpp"
#include "engine/traced.hpp"
#include "platform/runtime.hpp"
#include "platform/system.hpp"

namespace zamrosa {

// The class and call that an error report names.
struct CallName {
  std::string_view cls;
  std::string_view what;
};

struct Draw {
  Rect rect;
  std::uint32_t picture = 0;
  bool operator==(const Draw&) const = default;
};

class Engine final : public Runtime, public Dispatcher, private SceneListener {
 public:
  // `events` may be null. A background load takes over at the end of the
  // frame after the one that asked for it, so that a replay changes scene in
  // the recorded frame.
  Engine(SceneLibrary& scenes, EngineServices services, EventSink* events);
  ~Engine() override;

  // Opens scene index 0 as frame 0. Throws SceneError for a bad start scene.
  void start();
  // Runs one frame at app time `now` (seconds since start).
  void run_frame(double now);
  [[nodiscard]] bool quitting() const { return quitting_; }
  [[nodiscard]] std::uint64_t frame() const { return frame_; }
  [[nodiscard]] double now() const { return now_; }

  // Hands the engine an input: a press or a call for the press stage of the
  // next frame, anything else for its input stage (a service report may be
  // taken by the host's services at once, see HostInputs). A press or call
  // naming its target is resolved now; TargetError when that finds nothing
  // to act on.
  void deliver(const Input& in);
  // Who carries out the inputs that reach the host's services, and who hears
  // each input as it takes effect (both may be null).
  void set_host_inputs(HostInputs* host) { host_inputs_ = host; }
  void observe_inputs(InputObserver* observer) { observer_ = observer; }
  [[nodiscard]] HostInputs* host_inputs() const { return host_inputs_; }

  // Queues a report of an outside service that is not an Input (an SDK or
  // push callback from a report queue) for the input stage of the next frame.
  void post(std::function<void()> input) override;
  void guarded_call(std::string_view cls, std::string_view what,
                    const std::function<void()>& call) override {
    guarded(cls, what, call);
  }
  // Queues a press as a closure, for tests that act as a button would.
  void post_press(std::function<void()> press);

  // Scene queries, for hosts (none of them reads the scene's tables).
  struct Resolved {
    ObjectRef object;
    const ClassInfo* cls = nullptr;  // set for a bare @Class
  };
  // The object a target names in the current scene: active ones only unless
  // `inactive_ok`. TargetError says why there is none.
  [[nodiscard]] Resolved resolve(const Target& target, bool inactive_ok) const;
  // The topmost active object under a point, in pixels of the screen as the
  // app sees it, that shows anything (an empty holder is not there to be hit).
  [[nodiscard]] std::optional<ObjectRef> object_at(float x, float y) const;
  // Whether a click on `object` would reach a button: alive, active and
  // carrying one.
  [[nodiscard]] bool pressable(const ObjectRef& object) const;
  // How a line names the pressable `button`: by its name when that finds
  // it, else `@Class.field` or `@Class.field[i]` of the first active
  // behaviour of a class that references it; none when nothing names it.
  [[nodiscard]] std::optional<Target> button_name(const ObjectRef& button) const;
  // The on-screen rectangle, in pixels, of the active object named `name`.
  [[nodiscard]] std::optional<Rect> rect_of(std::string_view name) const;
  // How many handlers `handler` a call on `resolved` would reach.
  [[nodiscard]] int handlers_for(const Resolved& resolved, std::string_view handler) const;

  // What the inputs do (tests call them from posted closures too).
  void click(const ObjectRef& button);
  // Calls `handler` on `only` or, when null, on every behaviour of the object
  // that has it. Returns how many handlers were called.
  int call_handler(const ObjectRef& target, const ClassInfo* only, std::string_view handler);
  void focus_changed(bool focus);
  void screen_changed();

  // Runs app code `fn`, reporting any error it raises as `cls.what`.
  template <class F>
  void guarded(std::string_view cls, std::string_view what, F&& fn) {
    const CallName name{cls, what};
    guarded(name, std::forward<F>(fn));
  }
  // The same for a name that outlives the call.
  template <class F>
  void guarded(const CallName& name, F&& fn);

  [[nodiscard]] Scene* scene() { return scene_.get(); }
  [[nodiscard]] SceneLibrary& library() { return scenes_; }
  // What the last frame's GUI pass drew.
  [[nodiscard]] const std::vector<Draw>& draws() const { return last_draws_; }
  [[nodiscard]] const std::string& picture_path(std::uint32_t id) const { return pictures_[id]; }
  // The id of a picture by its resolved path; `name` is how the trace names it.
  [[nodiscard]] std::uint32_t picture_id(const std::string& path, const std::string& name);

  // What the idle-aware loop asks: whether the next frame could change
  // anything, and if not, the app time at which something comes due.
  [[nodiscard]] bool frame_needed() const;
  [[nodiscard]] std::optional<double> next_due() const;

  // Runtime
  ObjectRef find(std::string_view name) override;
  void broadcast(ObjectRef target, std::string_view message) override;
  void load_scene(int index) override;
  void load_scene(std::string_view name) override;
  void load_scene_in_background(int index) override;
  void invoke(Behaviour& self, std::string_view handler, double seconds) override;
  void start_task(Behaviour& self, std::string_view name, Task task) override;
  void draw_texture(Rect rect, TextureRef texture) override;
  [[noreturn]] void quit() override;
  void report_current_exception(std::string_view where) override;
  Prefs& prefs() override { return prefs_; }
  System& system() override { return system_; }
  AdSdk& ads() override { return ads_; }
  JavaBridge& java() override { return java_; }
  PushClient& push() override { return push_; }

  void emit(std::string_view kind, std::string_view detail) const {
    if (events_ != nullptr) events_->event(kind, detail);
  }

 private:
  struct Delayed {
    double due;
    std::uint64_t min_frame;
    std::uint64_t seq;
    ObjectRef owner;
    Behaviour* behaviour;
    const HandlerInfo* handler;
  };
  struct TaskEntry {
    Task::Handle handle;
    ObjectRef owner;
    std::string_view cls;
    std::string_view name;
    std::uint64_t min_frame;
    double due;
  };
  struct BackgroundLoad {
    int index;
    std::uint64_t requested;
    std::future<std::shared_ptr<const PreparedScene>> ready;
  };
  struct QuitSignal {};

  // Names the call being dispatched for the reports made from inside it, and
  // restores the outer call's name when it ends.
  class CallScope {
   public:
    CallScope(Engine& engine, const CallName& name) : engine_(engine), outer_(engine.current_) {
      engine.current_ = &name;
    }
    ~CallScope() { engine_.current_ = outer_; }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

   private:
    Engine& engine_;
    const CallName* outer_;
  };

  // A per-frame or GUI call, resolved when the scene's flags last changed.
  struct FrameCall {
    void (*hook)(Behaviour&);
    Behaviour* behaviour;
    std::uint32_t pos;  // in the scene's list of those taking the call
    CallName name;
  };
  using HookMember = void (*Hooks::*)(Behaviour&);
  // Inline: in a steady frame the lists stand, and both the per-frame and
  // the GUI stage ask.
  void refresh_calls() {
    if (calls_serial_ != scene_->serial() || calls_epoch_ != scene_->epoch()) [[unlikely]]
      resolve_calls();
  }
  void resolve_calls();
  void run_calls(const std::vector<FrameCall>& calls, std::span<const std::uint32_t> slots,
                 HookMember hook, std::string_view what);
  void run_rest(std::size_t from, std::span<const std::uint32_t> slots, HookMember hook,
                std::string_view what);
  void trace_draws();

  void report(std::string_view kind, std::string_view detail);
  // The one place that turns an error of app code into its report.
  void report_exception(const std::exception_ptr& error);
  // SceneListener
  void active_changed(const PreparedObject& object, bool active) override;
  void behaviour_ended(BehaviourState& b) override;

  // Runs one of a behaviour's hooks, when its class has it.
  void run_hook(BehaviourState& b, void (*hook)(Behaviour&), std::string_view what);

  void stage_create();
  void stage_input();
  void stage_start();
  void stage_every_frame();
  void stage_presses();
  void stage_delayed();
  void stage_tasks();
  void stage_gui();
  void stage_end();
  void switch_to(int index, std::shared_ptr<const PreparedScene> prepared);
  void teardown();
  void schedule(TaskEntry entry);
  bool task_ready(const TaskEntry& t);
  void call_on(BehaviourState& b, const HandlerInfo& h);

  SceneLibrary& scenes_;
  TracedSystem system_;
  Prefs& prefs_;
  TracedAds ads_;
  TracedJava java_;
  PushClient& push_;
  EventSink* events_;
  HostInputs* host_inputs_ = nullptr;
  InputObserver* observer_ = nullptr;

  std::unique_ptr<Scene> scene_;
  std::uint64_t frame_ = 0;
  ScreenSize screen_;  // as of the last screen change
  double now_ = 0;
  bool quitting_ = false;
  // A delayed call or task step ran after this frame's per-frame calls.
  bool late_calls_ran_ = false;

  // An input as data, with the object a press or call reaches and the
  // class a bare @Class call is for; or a closure of a report queue.
  struct Queued {
    Input in;
    ObjectRef object;
    const ClassInfo* only = nullptr;
    std::function<void()> closure;
  };
  void run_input(Queued& q);
  void run_press(Queued& q);
  std::vector<Queued> inputs_, inputs_now_;
  std::vector<Queued> presses_, presses_now_;
  std::vector<Delayed> delayed_, due_now_;
  std::uint64_t delayed_seq_ = 0;
  std::vector<TaskEntry> tasks_;
  std::vector<Draw> draws_, last_draws_;
  std::vector<std::string> pictures_, picture_names_;
  std::unordered_map<std::string, std::uint32_t> picture_ids_;  // index in pictures_ by path

  std::optional<int> load_now_;
  std::optional<BackgroundLoad> background_;

  // The call being dispatched, for reports made from inside it.
  const CallName* current_ = nullptr;
  // The per-frame and GUI calls of the scene as of its epoch `calls_epoch_`.
  std::vector<FrameCall> every_frame_calls_, gui_calls_;
  std::uint32_t calls_serial_ = 0;
  std::uint64_t calls_epoch_ = 0;
};

template <class F>
void Engine::guarded(const CallName& name, F&& fn) {
  const CallScope scope(*this, name);
  try {
    fn();
  } catch (const QuitSignal&) {
    throw;  // not an error: the app quits at once
  } catch (...) {
    report_exception(std::current_exception());
  }
}

}  // namespace zamrosa
