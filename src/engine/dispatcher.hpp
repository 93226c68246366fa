// What a service's stand-in or its JNI layer needs of the engine, and no
// more: queue a report for the next frame's input stage, and run an app
// callback under the engine's error dispatcher.
#pragma once

#include <functional>
#include <string_view>

namespace zamrosa {

class Dispatcher {
 public:
  // Queues `report` (an SDK or push callback) for the input stage of the
  // next frame.
  virtual void post(std::function<void()> report) = 0;
  // Runs `call` at once; an error it raises is reported as `cls.what`.
  virtual void guarded_call(std::string_view cls, std::string_view what,
                            const std::function<void()>& call) = 0;

 protected:
  ~Dispatcher() = default;
};

}  // namespace zamrosa
