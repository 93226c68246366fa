// Where the engine and the hosts report what happens: the headless host
// prints each event as a trace line, the window host logs errors and can
// write the same trace to a file.
#pragma once

#include <string_view>

namespace zamrosa {

class EventSink {
 public:
  virtual ~EventSink() = default;
  // `kind` is one of the trace's kinds ("scene", "log", "error", "send", ...).
  virtual void event(std::string_view kind, std::string_view detail) = 0;
};

}  // namespace zamrosa
