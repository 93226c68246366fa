// What a behaviour asks of the runtime that runs it.
#include "platform/behaviour.hpp"

#include "platform/runtime.hpp"

namespace zamrosa {

void Behaviour::send(std::string_view object, std::string_view message) const {
  runtime_->broadcast(runtime_->find(object), message);
}

void Behaviour::invoke(std::string_view handler, double seconds) {
  runtime_->invoke(*this, handler, seconds);
}

void Behaviour::start_task(std::string_view name, Task task) {
  runtime_->start_task(*this, name, std::move(task));
}

}  // namespace zamrosa
