#include "engine/engine.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/errors.hpp"
#include "platform/prefs.hpp"

namespace zamrosa {
namespace {
// App times are compared with this slack so that k/fps reaches a time that
// was computed as a sum of other times.
constexpr double kTimeSlack = 1e-9;
// A background load is prepared on a thread of its own, except in a build
// without threads (a web page that needs no cross-origin isolation), where
// it is prepared at the frame boundary that takes it over.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr auto kBackgroundLaunch = std::launch::deferred;
#else
constexpr auto kBackgroundLaunch = std::launch::async;
#endif
}  // namespace

Engine::Engine(SceneLibrary& scenes, EngineServices services, EventSink* events)
    : scenes_(scenes),
      system_(services.system, events),
      prefs_(services.prefs),
      ads_(services.ads, events),
      java_(services.java, events),
      push_(services.push),
      events_(events) {
  inputs_.reserve(16);
  inputs_now_.reserve(16);
  presses_.reserve(4);
  presses_now_.reserve(4);
  delayed_.reserve(16);
  due_now_.reserve(16);
  tasks_.reserve(64);
  draws_.reserve(8);
  last_draws_.reserve(8);
}

Engine::~Engine() {
  // Quitting or closing ends the app without further calls into it.
  for (auto& t : tasks_)
    if (t.handle) t.handle.destroy();
  tasks_.clear();
  scene_.reset();
}

void Engine::start() {
  frame_ = 0;
  screen_ = system_.screen();
  switch_to(0, scenes_.prepare(0));
}

void Engine::post(std::function<void()> input) {
  inputs_.push_back({{}, {}, nullptr, std::move(input)});
}

void Engine::post_press(std::function<void()> press) {
  presses_.push_back({{}, {}, nullptr, std::move(press)});
}

void Engine::run_frame(double now) {
  if (quitting_ || !scene_) return;
  now_ = now;
  late_calls_ran_ = false;
  try {
    // The checks of the stages that are empty in most frames are made here.
    if (scene_->creation_due()) stage_create();
    if (!inputs_.empty()) stage_input();
    if (scene_->start_due()) stage_start();
    stage_every_frame();
    if (!presses_.empty()) stage_presses();
    if (!delayed_.empty()) stage_delayed();
    if (!tasks_.empty()) stage_tasks();
    stage_gui();
    if (load_now_ || background_) [[unlikely]]
      stage_end();
    else
      ++frame_;
  } catch (const QuitSignal&) {
    quitting_ = true;
  }
}

void Engine::report(std::string_view kind, std::string_view detail) {
  std::string line(kind);
  if (kind != "error") line += " error";
  line += " in ";
  const CallName none{};
  const CallName& call = current_ != nullptr ? *current_ : none;
  line += call.cls.empty() ? std::string_view("engine") : call.cls;
  if (!call.what.empty()) {
    line += '.';
    line += call.what;
  }
  line += ": ";
  line += detail;
  emit("error", line);
}

void Engine::report_exception(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const NullReferenceError& e) {
    report("null-reference", e.what());
  } catch (const IndexError& e) {
    report("index", e.what());
  } catch (const JavaError& e) {
    report("java", e.what());
  } catch (const std::exception& e) {
    report("error", e.what());
  } catch (...) {
    report("error", "an unknown error");
  }
}

void Engine::report_current_exception(std::string_view where) {
  const CallName outer = current_ != nullptr ? *current_ : CallName{};
  const CallName name{outer.cls, where.empty() ? outer.what : where};
  const CallScope scope(*this, name);
  report_exception(std::current_exception());
}

// --- stages -----------------------------------------------------------------
//
// The stages that most frames skip are kept out of line: inlined into
// run_frame(), they made every frame save and restore registers for them.

void Engine::run_hook(BehaviourState& b, void (*hook)(Behaviour&), std::string_view what) {
  if (hook != nullptr) guarded(b.behaviour->class_info().name, what, [&] { hook(*b.behaviour); });
}

[[gnu::noinline]] void Engine::stage_create() {
  scene_->run_creations(
      [&](BehaviourState& b) { run_hook(b, b.behaviour->class_info().hooks.created, "created"); });
}

[[gnu::noinline]] void Engine::stage_input() {
  inputs_now_.swap(inputs_);
  for (auto& q : inputs_now_) run_input(q);
  inputs_now_.clear();
}

[[gnu::noinline]] void Engine::stage_presses() {
  // What a press changed is first seen by the per-frame calls of the next frame.
  late_calls_ran_ = true;
  presses_now_.swap(presses_);
  for (auto& q : presses_now_) run_press(q);
  presses_now_.clear();
}

void Engine::stage_start() {
  scene_->run_first_frames([&](BehaviourState& b) {
    run_hook(b, b.behaviour->class_info().hooks.before_first_frame, "before_first_frame");
  });
}

void Engine::resolve_calls() {
  const Scene& s = *scene_;
  calls_serial_ = s.serial();
  calls_epoch_ = s.epoch();
  const auto fill = [&s](std::vector<FrameCall>& calls, std::span<const std::uint32_t> slots,
                         HookMember hook, std::string_view what) {
    calls.clear();
    for (std::uint32_t pos = 0; pos < slots.size(); ++pos) {
      const BehaviourState& b = s.behaviours()[slots[pos]];
      if (b.started && s.usable(b))
        calls.push_back({b.behaviour->class_info().hooks.*hook,
                         b.behaviour.get(),
                         pos,
                         {b.behaviour->class_info().name, what}});
    }
  };
  fill(every_frame_calls_, s.every_frame(), &Hooks::every_frame, "every_frame");
  fill(gui_calls_, s.gui(), &Hooks::gui, "gui");
}

void Engine::run_calls(const std::vector<FrameCall>& calls, std::span<const std::uint32_t> slots,
                       HookMember hook, std::string_view what) {
  const Scene& s = *scene_;
  const std::uint64_t epoch = s.epoch();
  for (const FrameCall& c : calls) {
    guarded(c.name, [&c] { c.hook(*c.behaviour); });
    if (s.epoch() != epoch) [[unlikely]] {
      run_rest(c.pos + 1, slots, hook, what);
      return;
    }
  }
}

// A call changed the scene: the rest are taken as they stand now.
[[gnu::noinline]] void Engine::run_rest(std::size_t from, std::span<const std::uint32_t> slots,
                                        HookMember hook, std::string_view what) {
  Scene& s = *scene_;
  for (std::size_t pos = from; pos < slots.size(); ++pos) {
    BehaviourState& b = s.behaviours()[slots[pos]];
    if (b.started && s.usable(b)) run_hook(b, b.behaviour->class_info().hooks.*hook, what);
  }
}

void Engine::stage_every_frame() {
  refresh_calls();
  if (!every_frame_calls_.empty())
    run_calls(every_frame_calls_, scene_->every_frame(), &Hooks::every_frame, "every_frame");
}

[[gnu::noinline]] void Engine::stage_delayed() {
  if (delayed_.empty()) return;
  // Take out everything due now first: calls made from here on are for later frames.
  std::size_t kept = 0;
  for (auto& d : delayed_) {
    if (d.due <= now_ + kTimeSlack && d.min_frame <= frame_)
      due_now_.push_back(d);
    else
      delayed_[kept++] = d;
  }
  delayed_.resize(kept);
  for (const auto& d : due_now_) {
    if (!d.owner.valid()) continue;  // its object ended first
    late_calls_ran_ = true;
    guarded(d.behaviour->class_info().name, d.handler->name,
            [&] { d.handler->call(*d.behaviour); });
  }
  due_now_.clear();
}

bool Engine::task_ready(const TaskEntry& t) {
  if (frame_ < t.min_frame) return false;
  const TaskWait& wait = t.handle.promise().wait;
  switch (wait.kind) {
    case TaskWait::Kind::none:
      return true;
    case TaskWait::Kind::seconds:
      return now_ + kTimeSlack >= t.due;
    case TaskWait::Kind::until: {
      bool holds = false;
      guarded(t.cls, t.name, [&] { holds = wait.until(); });
      return holds;
    }
  }
  return false;
}

[[gnu::noinline]] void Engine::stage_tasks() {
  const std::size_t count = tasks_.size();
  bool finished_any = false;
  for (std::size_t i = 0; i < count; ++i) {
    TaskEntry& t = tasks_[i];
    if (!t.owner.valid()) {
      t.handle.destroy();
      t.handle = {};
      finished_any = true;
      continue;
    }
    if (!task_ready(t)) continue;
    late_calls_ran_ = true;
    Task::Handle h = t.handle;
    guarded(t.cls, t.name, [&] {
      h.resume();
      if (h.promise().error) std::rethrow_exception(std::exchange(h.promise().error, {}));
    });
    TaskEntry& after = tasks_[i];  // resumption may have started tasks and moved the list
    if (h.done()) {
      h.destroy();
      after.handle = {};
      finished_any = true;
    } else {
      after.min_frame = frame_ + 1;
      after.due = now_ + h.promise().wait.seconds;
    }
  }
  if (finished_any)
    tasks_.erase(
        std::remove_if(tasks_.begin(), tasks_.end(), [](const TaskEntry& t) { return !t.handle; }),
        tasks_.end());
}

void Engine::stage_gui() {
  draws_.clear();
  refresh_calls();
  if (!gui_calls_.empty()) run_calls(gui_calls_, scene_->gui(), &Hooks::gui, "gui");
  // Nothing drawn, as before: the common case, with no compare.
  if (draws_.empty() && last_draws_.empty()) return;
  if (draws_ != last_draws_) trace_draws();
}

// The drawing changed: traced, and kept as the last one.
[[gnu::noinline]] void Engine::trace_draws() {
  if (events_ != nullptr) {
    std::string detail;
    for (const auto& d : draws_) {
      if (!detail.empty()) detail += "; ";
      detail += picture_names_[d.picture] + " " + std::to_string(static_cast<int>(d.rect.x)) + " " +
                std::to_string(static_cast<int>(d.rect.y)) + " " +
                std::to_string(static_cast<int>(d.rect.w)) + " " +
                std::to_string(static_cast<int>(d.rect.h));
    }
    emit("gui", detail);
  }
  last_draws_.swap(draws_);
}

[[gnu::noinline]] void Engine::stage_end() {
  std::optional<std::pair<int, std::shared_ptr<const PreparedScene>>> next;
  if (load_now_) {
    const int index = *load_now_;
    load_now_.reset();
    if (background_) background_.reset();  // an at-once load overrides it (waits for the thread)
    try {
      next.emplace(index, scenes_.prepare(index));
    } catch (const SceneError& e) {
      report("scene", e.what());
    }
  } else if (background_ && frame_ > background_->requested) {
    const int index = background_->index;
    try {
      next.emplace(index, background_->ready.get());
    } catch (const SceneError& e) {
      report("scene", e.what());
    }
    background_.reset();
  }
  // The old scene ends within this frame; the new one is current from the next.
  if (next) teardown();
  ++frame_;
  if (next) switch_to(next->first, std::move(next->second));
}

// --- scenes -----------------------------------------------------------------

std::uint32_t Engine::picture_id(const std::string& path, const std::string& name) {
  // Looked up by path, not by a scan: a load of level1 asks for 166 pictures.
  const auto [it, added] =
      picture_ids_.try_emplace(path, static_cast<std::uint32_t>(pictures_.size()));
  if (added) {
    pictures_.push_back(path);
    picture_names_.push_back(name);
  }
  return it->second;
}

void Engine::active_changed(const PreparedObject& object, bool active) {
  if (events_ != nullptr) emit("active", object.name + (active ? " on" : " off"));
}

void Engine::behaviour_ended(BehaviourState& b) {
  if (b.created) run_hook(b, b.behaviour->class_info().hooks.destroyed, "destroyed");
}

void Engine::teardown() {
  if (!scene_) return;
  scene_->end_all();
  for (auto& t : tasks_)
    if (t.handle) t.handle.destroy();
  tasks_.clear();
  delayed_.clear();
  scene_.reset();
}

void Engine::switch_to(int index, std::shared_ptr<const PreparedScene> prepared) {
  teardown();
  std::vector<std::uint32_t> ids;
  ids.reserve(prepared->pictures.size());
  for (std::size_t i = 0; i < prepared->pictures.size(); ++i)
    ids.push_back(picture_id(prepared->pictures[i], prepared->picture_names[i]));
  SceneListener& listener = *this;
  scene_ = std::make_unique<Scene>(*this, listener, std::move(prepared), index, ids);
  emit("scene", std::string(scene_->name()) + " " + std::to_string(index));
}

void Engine::load_scene(int index) {
  if (index < 0 || index >= scenes_.size()) {
    report("scene", "no scene at index " + std::to_string(index) + " in the scene list");
    return;
  }
  load_now_ = index;
}

void Engine::load_scene(std::string_view name) {
  const auto index = scenes_.index_of(name);
  if (!index) {
    report("scene", "no scene named \"" + std::string(name) + "\" in the scene list");
    return;
  }
  load_now_ = *index;
}

void Engine::load_scene_in_background(int index) {
  if (index < 0 || index >= scenes_.size()) {
    report("scene", "no scene at index " + std::to_string(index) + " in the scene list");
    return;
  }
  if (background_) return;  // one background load at a time; the first one stands
  background_.emplace(BackgroundLoad{index, frame_, std::async(kBackgroundLaunch, [this, index] {
                                       return scenes_.prepare(index);
                                     })});
}

// --- objects, calls and tasks -----------------------------------------------

ObjectRef Engine::find(std::string_view name) {
  if (auto found = scene_->find(name)) return *found;
  throw NullReferenceError("no active object named \"" + std::string(name) + "\"");
}

void Engine::call_on(BehaviourState& b, const HandlerInfo& h) {
  guarded(b.behaviour->class_info().name, h.name, [&] { h.call(*b.behaviour); });
}

void Engine::broadcast(ObjectRef target, std::string_view message) {
  Scene& s = *scene_;
  s.object(target);  // raises for a dead or unassigned target
  if (events_ != nullptr) emit("send", std::string(target.name()) + " " + std::string(message));
  // The target itself, then its active children, depth first.
  std::vector<std::uint32_t> stack{target.index()};
  while (!stack.empty()) {
    const auto index = stack.back();
    stack.pop_back();
    if (!s.slot(index).alive) continue;
    const ObjectState& o = s.object_at(index);
    for (const auto slot : o.behaviours) {
      BehaviourState& b = s.behaviours()[slot];
      if (b.ended) continue;
      if (const HandlerInfo* h = b.behaviour->class_info().find_handler(message)) call_on(b, *h);
    }
    for (auto it = o.children.rbegin(); it != o.children.rend(); ++it)
      if (s.slot(*it).alive && s.slot(*it).active_self) stack.push_back(*it);
  }
}

void Engine::invoke(Behaviour& self, std::string_view handler, double seconds) {
  const HandlerInfo* h = self.class_info().find_handler(handler);
  if (h == nullptr)
    throw std::runtime_error("class " + std::string(self.class_info().name) + " has no handler \"" +
                             std::string(handler) + "\" to call later");
  Delayed d{now_ + seconds, frame_ + 1, delayed_seq_++, self.game_object(), &self, h};
  delayed_.push_back(d);
  // Due calls run in time order, and in the order asked for at equal times.
  std::stable_sort(delayed_.begin(), delayed_.end(),
                   [](const Delayed& a, const Delayed& b) { return a.due < b.due; });
}

void Engine::start_task(Behaviour& self, std::string_view name, Task task) {
  Task::Handle h = task.release();
  if (!h) return;
  // A task belongs to its behaviour's object: one started once that has
  // ended runs no step.
  if (!self.game_object().valid()) {
    h.destroy();
    return;
  }
  // The first step runs now, inside the caller; an error in it ends the caller.
  // Reports made from within the step name the task.
  {
    const CallName call{self.class_info().name, name};
    const CallScope scope(*this, call);
    h.resume();
  }
  if (h.promise().error) {
    auto error = std::exchange(h.promise().error, {});
    h.destroy();
    std::rethrow_exception(error);
  }
  if (h.done()) {
    h.destroy();
    return;
  }
  tasks_.push_back({h, self.game_object(), self.class_info().name, name, frame_ + 1,
                    now_ + h.promise().wait.seconds});
}

void Engine::draw_texture(Rect rect, TextureRef texture) {
  if (!texture.assigned()) return;  // an unset picture draws nothing
  draws_.push_back({rect, texture.id()});
}

void Engine::quit() {
  system_.quit();
  throw QuitSignal{};
}

// --- idling -----------------------------------------------------------------

bool Engine::frame_needed() const {
  if (quitting_ || !scene_) return false;
  const Scene& s = *scene_;
  if (!inputs_.empty() || !presses_.empty() || load_now_ || background_) return true;
  // What a delayed call or task step changed after the per-frame calls is
  // first seen by them in the next frame.
  if (late_calls_ran_) return true;
  if (s.creation_due() || s.first_frame_due()) return true;
  for (const auto& t : tasks_) {
    const auto kind = t.handle.promise().wait.kind;
    if (kind != TaskWait::Kind::seconds) return true;  // next frame, or a condition to test
  }
  // A per-frame or GUI call of a class that is not steady may change things
  // by itself.
  for (const auto slot : s.every_frame()) {
    const BehaviourState& b = s.behaviours()[slot];
    if (s.usable(b) && !b.behaviour->class_info().steady) return true;
  }
  for (const auto slot : s.gui()) {
    const BehaviourState& b = s.behaviours()[slot];
    if (s.usable(b) && !b.behaviour->class_info().steady) return true;
  }
  return false;
}

std::optional<double> Engine::next_due() const {
  std::optional<double> due;
  for (const auto& d : delayed_) due = due ? std::min(*due, d.due) : d.due;
  for (const auto& t : tasks_)
    if (t.handle.promise().wait.kind == TaskWait::Kind::seconds)
      due = due ? std::min(*due, t.due) : t.due;
  return due;
}

}  // namespace zamrosa
