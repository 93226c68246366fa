// Behaviours of the tests' own, to drive the engine through each of its
// calls. Each writes what happened to the journal as "FRAME LABEL EVENT".
#pragma once

#include <span>
#include <string>

#include "platform/behaviour.hpp"

namespace zamrosa {
class Engine;
}

namespace zamrosa::test {

void set_journal_engine(const Engine* engine);

class Recorder : public Behaviour {
 public:
  std::string label;
  bool tick = false;  // also journal every frame and GUI pass
  int delay_ms = 0;
  ObjectRef target;
  ObjectRef unassigned;
  ObjectList items;
  TextureRef picture;
  // "created" or "start": sends an ad request from that step.
  std::string request_on;
  bool hide_target_each_frame = false;
  ButtonRef button;
  // The Recorder that last added a listener, so that a test can call it
  // after its object has ended.
  static inline Recorder* last_listening = nullptr;

  void created() {
    note("created");
    if (request_on == "created") send("alladscallings", "admobads");
  }
  void before_first_frame() {
    note("start");
    if (request_on == "start") send("alladscallings", "admobads");
  }
  void every_frame() {
    if (tick) note("frame");
    if (hide_target_each_frame) target.set_active(false);
  }
  void gui();
  void focus_changed(bool focus) { note(focus ? "focus on" : "focus off"); }
  void rect_changed() { note("rect"); }
  void destroyed() { note("destroyed"); }

  void ping() { note("ping"); }
  void later() { invoke("ping", delay_ms / 1000.0); }
  void wait_frames() { start_task("frames", frames_task()); }
  // Adds a listener to `button` that notes the click and starts a task.
  void listen();
  void wait_time() { start_task("time", time_task()); }
  void wait_flag() { start_task("flag", flag_task()); }
  void raise_flag() { flag_ = true; }
  void partial();
  void index_past();
  void load_next();
  void load_background();
  void load_missing();
  void destroy_target();
  void use_target() { target.set_active(true); }
  void self_destroy();
  void quit_now();

  void note(const std::string& event) const;

 private:
  Task frames_task();
  Task time_task();
  Task flag_task();
  bool flag_ = false;
};

// Shows `target` once the store holds 1 at "Shown", which its handlers
// store (at once, or `delay_ms` later). Its per-frame call is a function of
// state that only other calls change, so it is marked steady: a frame after
// a press or a delayed call is needed only because one ran.
class Follower : public Behaviour {
 public:
  ObjectRef target;
  int delay_ms = 0;

  void every_frame();
  void store();
  void store_later() { invoke("store", delay_ms / 1000.0); }
};

// Switches `target` on or off at every `period`-th of its own calls, per
// frame or in the GUI pass (kInGui): it changes things by itself, so it is
// not steady.
template <bool kInGui>
class Blinker : public Behaviour {
 public:
  ObjectRef target;
  int period = 1;

  void every_frame() requires(!kInGui) { tick(); }
  void gui() requires(kInGui) { tick(); }

 private:
  void tick() {
    if (++calls_ % period == 0) target.set_active(!target.active_self());
  }
  int calls_ = 0;
};

std::span<const ClassInfo* const> test_behaviours();

}  // namespace zamrosa::test
