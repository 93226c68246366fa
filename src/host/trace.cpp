#include "host/trace.hpp"

#include <iterator>

#include "engine/engine.hpp"

namespace zamrosa {

std::vector<std::string> TracePrinter::take_logs() {
  std::vector<std::string> out(std::make_move_iterator(logs_.begin()),
                               std::make_move_iterator(logs_.end()));
  logs_.clear();
  return out;
}

void TracePrinter::keep_logs(std::size_t count) {
  keep_ = count;
  while (logs_.size() > keep_) logs_.pop_front();
}

void TracePrinter::event(std::string_view kind, std::string_view detail) {
  if (kind == "log") {
    if (keep_ > 0) {
      if (logs_.size() == keep_) logs_.pop_front();
      logs_.emplace_back(detail);
    }
  } else if (kind == "error")
    ++errors_;
  else if (kind == "url")
    last_url_ = std::string(detail);
  else if (kind == "quit")
    quit_ = true;
  if (out_ == nullptr) return;
  *out_ << (frame_ ? frame_() : engine_ != nullptr ? engine_->frame() : 0) << ' ' << kind;
  if (!detail.empty()) *out_ << ' ' << trace_escape(detail);
  *out_ << '\n';
  // A pref line promises the value is stored: let it out at once, so that a
  // reader of a killed run sees exactly the writes that completed.
  if (kind == "pref") out_->flush();
}

}  // namespace zamrosa
