#include "host/trace.hpp"

#include <iterator>

#include "engine/engine.hpp"

namespace zamrosa {

std::string trace_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto hex = [&out](unsigned char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[c >> 4U];
    out += kHex[c & 0xFU];
  };
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0U;
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
      // A terminal would act on it (a sender named with escape codes).
      hex(c);
    } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
      // The C1 controls in UTF-8, which some terminals act on too.
      hex(c);
      hex(next);
      ++at;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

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
