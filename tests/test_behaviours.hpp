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

std::span<const ClassInfo* const> test_behaviours();

}  // namespace zamrosa::test
