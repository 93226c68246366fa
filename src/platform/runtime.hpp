// What the engine offers app code beyond its own object handles: scenes,
// lookups and broadcasts, delayed calls, tasks and the process-wide services.
#pragma once

#include <string_view>

#include "platform/refs.hpp"
#include "platform/task.hpp"

namespace zamrosa {

class Behaviour;
class Prefs;
class System;
class AdSdk;
class JavaBridge;
class PushClient;

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

class Runtime {
 public:
  virtual ~Runtime() = default;

  // The active object of the current scene with this name; NullReferenceError if none.
  virtual ObjectRef find(std::string_view name) = 0;
  // Calls `message` on every behaviour of `target` and of its active children
  // that has a handler of that name. Nobody answering is not an error.
  virtual void broadcast(ObjectRef target, std::string_view message) = 0;

  // At-once loads take effect at the end of the current frame; a background
  // load takes over at a later frame boundary, once prepared.
  virtual void load_scene(int index) = 0;
  virtual void load_scene(std::string_view name) = 0;
  virtual void load_scene_in_background(int index) = 0;

  virtual void invoke(Behaviour& self, std::string_view handler, double seconds) = 0;
  virtual void start_task(Behaviour& self, std::string_view name, Task task) = 0;

  // Draws `texture` over `rect` (pixels) in the current GUI pass.
  virtual void draw_texture(Rect rect, TextureRef texture) = 0;

  // Quits at once: no further step of the app runs after this call.
  [[noreturn]] virtual void quit() = 0;

  // Reports an error that the caller has caught in order to recover from it.
  virtual void report_current_exception(std::string_view where) = 0;

  virtual Prefs& prefs() = 0;
  virtual System& system() = 0;
  virtual AdSdk& ads() = 0;
  virtual JavaBridge& java() = 0;
  virtual PushClient& push() = 0;
};

}  // namespace zamrosa
