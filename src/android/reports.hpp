// Reports from the Java side (SDK callbacks, push events) arrive on any Java
// thread. They wait here until the main thread hands them to the engine, in
// arrival order, as inputs of the next frame.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace zamrosa {

class Dispatcher;

class ReportQueue {
 public:
  using Report = std::function<void(Dispatcher&)>;
  // Any thread.
  void push(Report report);
  // The main thread, before each frame: each report is posted to the
  // engine's input stage.
  void pump(Dispatcher& engine);
  [[nodiscard]] std::size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Report> reports_;
};

}  // namespace zamrosa
