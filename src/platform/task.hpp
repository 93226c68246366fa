// Resumable tasks as C++20 coroutines. A task's first step runs at once when
// it is started; each `co_await` suspends it until the engine resumes it in
// the task stage of a later frame.
#pragma once

#include <exception>
#include <functional>
#include <utility>

#include "platform/coroutine.hpp"

namespace zamrosa {

struct TaskWait {
  enum class Kind { none, seconds, until };
  Kind kind = Kind::none;
  double seconds = 0;           // for Kind::seconds; 0 means the next frame
  std::function<bool()> until;  // for Kind::until, tested once per frame
};

class Task {
 public:
  struct promise_type {
    TaskWait wait;
    std::exception_ptr error;

    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  [[nodiscard]] Handle release() { return std::exchange(handle_, {}); }
  [[nodiscard]] bool valid() const { return static_cast<bool>(handle_); }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  TaskWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resume on the first frame at or after `seconds` from now; 0 is the next frame.
inline detail::WaitAwaiter wait_seconds(double seconds) {
  return {TaskWait{TaskWait::Kind::seconds, seconds, {}}};
}

// Resume on the first frame, from the next one on, in which `condition` holds.
inline detail::WaitAwaiter wait_until(std::function<bool()> condition) {
  return {TaskWait{TaskWait::Kind::until, 0, std::move(condition)}};
}

}  // namespace zamrosa
