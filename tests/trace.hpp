// A trace read back: each line "FRAME KIND DETAIL" split into its parts,
// with the few questions the tests ask of it. Header-only, so that every
// test program reads a trace the same way.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zamrosa::test {

struct TraceLine {
  std::uint64_t frame = 0;
  std::string kind;
  std::string detail;  // empty when the line has none

  // The line without its frame: "KIND DETAIL", or "KIND".
  [[nodiscard]] std::string event() const { return detail.empty() ? kind : kind + " " + detail; }
  // The line without its kind: "FRAME DETAIL", or "FRAME".
  [[nodiscard]] std::string at() const {
    return detail.empty() ? std::to_string(frame) : std::to_string(frame) + " " + detail;
  }
  bool operator==(const TraceLine&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const TraceLine& line) {
    return out << line.frame << ' ' << line.event();
  }
};

class Trace {
 public:
  Trace() = default;
  explicit Trace(std::string_view text) : text_(text) {
    std::size_t at = 0;
    while (at < text.size()) {
      auto end = text.find('\n', at);
      if (end == std::string_view::npos) end = text.size();
      lines_.push_back(parse(text.substr(at, end - at)));
      at = end + 1;
    }
  }

  // The text as written, for a look at everything at once (a secret that
  // must appear nowhere).
  [[nodiscard]] const std::string& text() const { return text_; }
  [[nodiscard]] const std::vector<TraceLine>& lines() const { return lines_; }
  [[nodiscard]] std::size_t size() const { return lines_.size(); }
  [[nodiscard]] bool contains(std::string_view part) const {
    return text_.find(part) != std::string::npos;
  }

  // The lines from the `from`th on.
  [[nodiscard]] Trace since(std::size_t from) const {
    Trace out;
    for (std::size_t i = from; i < lines_.size(); ++i) {
      out.lines_.push_back(lines_[i]);
      out.text_ += std::to_string(lines_[i].frame) + " " + lines_[i].event() + "\n";
    }
    return out;
  }
  // The lines of one kind.
  [[nodiscard]] std::vector<TraceLine> lines(std::string_view kind) const {
    std::vector<TraceLine> out;
    for (const auto& line : lines_)
      if (line.kind == kind) out.push_back(line);
    return out;
  }
  // The lines of one kind as "FRAME DETAIL".
  [[nodiscard]] std::vector<std::string> of(std::string_view kind) const {
    std::vector<std::string> out;
    for (const auto& line : lines_)
      if (line.kind == kind) out.push_back(line.at());
    return out;
  }
  // The details of the lines of one kind, without their frames.
  [[nodiscard]] std::vector<std::string> details(std::string_view kind) const {
    std::vector<std::string> out;
    for (const auto& line : lines_)
      if (line.kind == kind) out.push_back(line.detail);
    return out;
  }
  // Every line as "KIND DETAIL", without frames.
  [[nodiscard]] std::vector<std::string> events() const {
    std::vector<std::string> out;
    for (const auto& line : lines_) out.push_back(line.event());
    return out;
  }
  // The frames of the lines of `kind` whose detail starts with `detail`.
  [[nodiscard]] std::vector<std::uint64_t> frames(std::string_view kind,
                                                  std::string_view detail = {}) const {
    std::vector<std::uint64_t> out;
    for (const auto& line : lines_)
      if (line.kind == kind && line.detail.starts_with(detail)) out.push_back(line.frame);
    return out;
  }
  // How many lines read `event` ("KIND DETAIL") exactly.
  [[nodiscard]] int count(std::string_view event) const {
    int n = 0;
    for (const auto& line : lines_) n += line.event() == event ? 1 : 0;
    return n;
  }
  // The frame of the first line reading `event` in frame `from` or later, or -1.
  [[nodiscard]] long first(std::string_view event, std::uint64_t from = 0) const {
    for (const auto& line : lines_)
      if (line.frame >= from && line.event() == event) return static_cast<long>(line.frame);
    return -1;
  }
  // Whether frame `frame` wrote `event` ("KIND DETAIL") exactly.
  [[nodiscard]] bool has(std::uint64_t frame, std::string_view event) const {
    for (const auto& line : lines_)
      if (line.frame == frame && line.event() == event) return true;
    return false;
  }

 private:
  static TraceLine parse(std::string_view text) {
    TraceLine line;
    const auto space = text.find(' ');
    line.frame = std::stoull(std::string(text.substr(0, space)));
    if (space == std::string_view::npos) return line;
    const auto rest = text.substr(space + 1);
    const auto next = rest.find(' ');
    line.kind = rest.substr(0, next);
    if (next != std::string_view::npos) line.detail = rest.substr(next + 1);
    return line;
  }

  std::string text_;
  std::vector<TraceLine> lines_;
};

}  // namespace zamrosa::test
