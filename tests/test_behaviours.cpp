/*
 * Describes the tests' behaviours to the class registry and defines their longer methods. The
 * tables tie the names used in fixture JSON and handler calls to members, and test_behaviours()
 * hands the finished descriptions to test_classes(). Most Recorder handlers make one engine call
 * with a note beside it, so the journal shows how far a handler got and in which frame.
 */
#include "test_behaviours.hpp"

#include "engine/engine.hpp"
#include "platform/prefs.hpp"
#include "support.hpp"

namespace zamrosa::test {

namespace {
// Borrowed from the current Harness, which sets it once its host is built. While it is null, notes
// carry frame 0.
const Engine* g_engine = nullptr;

// A handler can be named in a fixture only through a row here; declaring the method is not enough.
constexpr HandlerInfo kRecorderHandlers[] = {
    handler<&Recorder::ping>("ping"),
    handler<&Recorder::later>("later"),
    handler<&Recorder::wait_frames>("wait_frames"),
    handler<&Recorder::listen>("listen"),
    handler<&Recorder::wait_time>("wait_time"),
    handler<&Recorder::wait_flag>("wait_flag"),
    handler<&Recorder::raise_flag>("raise_flag"),
    handler<&Recorder::partial>("partial"),
    handler<&Recorder::index_past>("index_past"),
    handler<&Recorder::load_next>("load_next"),
    handler<&Recorder::load_background>("load_background"),
    handler<&Recorder::load_missing>("load_missing"),
    handler<&Recorder::destroy_target>("destroy_target"),
    handler<&Recorder::use_target>("use_target"),
    handler<&Recorder::self_destroy>("self_destroy"),
    handler<&Recorder::quit_now>("quit_now"),
};
// These strings are the keys that Obj::with takes in its fields object.
constexpr FieldInfo kRecorderFields[] = {
    field<&Recorder::label>("label"),
    field<&Recorder::tick>("tick"),
    field<&Recorder::delay_ms>("delay_ms"),
    field<&Recorder::target>("target"),
    field<&Recorder::unassigned>("unassigned"),
    field<&Recorder::items>("items"),
    field<&Recorder::picture>("picture"),
    field<&Recorder::request_on>("request_on"),
    field<&Recorder::hide_target_each_frame>("hide_target_each_frame"),
    field<&Recorder::button>("button"),
};
constexpr ClassInfo kRecorderInfo =
    describe<Recorder>("Recorder", kRecorderHandlers, kRecorderFields);

constexpr HandlerInfo kFollowerHandlers[] = {
    handler<&Follower::store>("store"),
    handler<&Follower::store_later>("store_later"),
};
constexpr FieldInfo kFollowerFields[] = {
    field<&Follower::target>("target"),
    field<&Follower::delay_ms>("delay_ms"),
};
constexpr ClassInfo kFollowerInfo =
    describe<Follower>("Follower", kFollowerHandlers, kFollowerFields).as_steady();

// A template because Blinker<false> and Blinker<true> are separate types, each needing pointers to
// its own members.
template <bool kInGui>
constexpr FieldInfo kBlinkerFields[] = {
    field<&Blinker<kInGui>::target>("target"),
    field<&Blinker<kInGui>::period>("period"),
};
constexpr ClassInfo kFrameBlinkerInfo =
    describe<Blinker<false>>("FrameBlinker", {}, kBlinkerFields<false>);
constexpr ClassInfo kGuiBlinkerInfo =
    describe<Blinker<true>>("GuiBlinker", {}, kBlinkerFields<true>);
}  // namespace

void set_journal_engine(const Engine* engine) { g_engine = engine; }

// With label "a" in frame 3, note("ping") adds "3 a ping".
void Recorder::note(const std::string& event) const {
  journal().push_back(std::to_string(g_engine != nullptr ? g_engine->frame() : 0) + " " + label +
                      " " + event);
}

void Recorder::gui() {
  // `tick` silences only the note; the texture is drawn on every pass.
  if (tick) note("gui");
  runtime().draw_texture({1, 2, 3, 4}, picture);
}

// `target` is switched off before the unassigned reference is used. If that use ends the handler,
// the journal has "before" without "after", and the earlier change can still be checked.
void Recorder::partial() {
  target.set_active(false);
  note("before");
  unassigned.set_active(true);
  note("after");
}

void Recorder::index_past() {
  note("before");
  // Index 99 is past the end of any list shorter than 100 items.
  items.at(99).set_active(false);
  note("after");
}

void Recorder::load_next() {
  runtime().load_scene(1);
  // Still the old scene: this acts on the object of the scene that asked.
  target.set_active(false);
  note("asked");
}

void Recorder::load_background() { runtime().load_scene_in_background(1); }

void Recorder::load_missing() {
  runtime().load_scene("nowhere");
  note("went on");
}

void Recorder::listen() {
  last_listening = this;
  button.add_listener(*this, [this] {
    note("listener");
    wait_frames();
  });
}

void Recorder::destroy_target() {
  target.destroy();
  // Asks the same reference straight after the call, so the journal tells whether it goes stale at
  // once or later.
  note(target.valid() ? "still valid" : "gone");
}

void Recorder::self_destroy() {
  game_object().destroy();
  // note() reads `label`, so this behaviour must outlive its own object's destroy() until the
  // handler returns.
  note("destroyed myself");
}

void Recorder::quit_now() {
  runtime().quit();
  note("after quit");
}

void Follower::every_frame() {
  if (prefs().get_int("Shown") == 1) target.set_active(true);
}

// Only writes the value; `target` is shown by a later every_frame that reads it.
void Follower::store() { prefs().set_int("Shown", 1); }

// The frame numbers on the three notes show how long each zero wait lasts.
Task Recorder::frames_task() {
  note("step 0");
  co_await wait_seconds(0);
  note("step 1");
  co_await wait_seconds(0);
  note("step 2");
}

Task Recorder::time_task() {
  note("waiting");
  // Dividing by 1000.0 keeps the fraction: 250 ms is 0.25 s, where integer division would give 0.
  co_await wait_seconds(delay_ms / 1000.0);
  note("woke");
}

Task Recorder::flag_task() {
  note("waiting");
  // Each evaluation leaves a "check", so the journal counts them. Nothing lowers flag_ again, so a
  // wait begun after raise_flag finds it already set.
  co_await wait_until([this] {
    note("check");
    return flag_;
  });
  note("flag seen");
}

std::span<const ClassInfo* const> test_behaviours() {
  // Static, since the returned span only points at the array and must stay valid after the call.
  static constexpr const ClassInfo* kClasses[] = {&kRecorderInfo, &kFollowerInfo,
                                                  &kFrameBlinkerInfo, &kGuiBlinkerInfo};
  return kClasses;
}

}  // namespace zamrosa::test
