// The headless trace: one line per event, "FRAME KIND DETAIL", with line
// feeds in DETAIL written as \n, other control characters as \xHH. The
// format is described in docs/headless.md; scripts, tests and other tools
// read it, so it stays stable.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/events.hpp"
#include "host/quoting.hpp"

namespace zamrosa {

class Engine;

class TracePrinter final : public EventSink {
 public:
  explicit TracePrinter(std::ostream* out) : out_(out) {}
  void attach(const Engine* engine) { engine_ = engine; }
  // Numbers lines by `frame` instead of the engine's count of frames run.
  void number_by(std::function<std::uint64_t()> frame) { frame_ = std::move(frame); }
  void event(std::string_view kind, std::string_view detail) override;

  // The app's log lines since the last call, the newest `keep_logs` of them.
  std::vector<std::string> take_logs();
  // How many log lines are kept for take_logs(): a bounded window, so that
  // a long run where nothing takes them holds no more than that (none, for
  // a host where nothing reads them).
  void keep_logs(std::size_t count);
  static constexpr std::size_t kKeptLogs = 1000;
  [[nodiscard]] int errors() const { return errors_; }
  [[nodiscard]] const std::string& last_url() const { return last_url_; }
  [[nodiscard]] bool quit_seen() const { return quit_; }

 private:
  std::ostream* out_;
  const Engine* engine_ = nullptr;
  std::function<std::uint64_t()> frame_;
  std::deque<std::string> logs_;
  std::size_t keep_ = kKeptLogs;
  int errors_ = 0;
  std::string last_url_;
  bool quit_ = false;
};

}  // namespace zamrosa
