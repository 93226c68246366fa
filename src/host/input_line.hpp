// Every input's script line, read and written side by side: the script reads
// a line into an Input, a recording writes an Input back as its line, and the
// one reads what the other writes (a round trip per kind is tested). The
// words and quoting that script lines share live here too.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.hpp"
#include "host/quoting.hpp"

namespace zamrosa {

// The line for `in`. A press must name its target; for a press that no line
// can name (an empty target), a `#` comment saying so.
std::string to_line(const Input& in);
// Reads an input line; std::invalid_argument naming the problem otherwise.
Input from_line(std::string_view line);

// The words of a script line and how to say what is wrong with one.
std::vector<std::string> split_words(const std::string& text);
// The text after the first `n` words, without the space that separates them.
std::string after_words(const std::string& text, std::size_t n);
std::optional<long long> whole_number(const std::string& word);
std::optional<Target> parse_target(const std::string& word);
// One word: not empty and no white space in it.
bool one_word(std::string_view text);

// One line being read: its words, and how to say what is wrong with it.
struct LineWords {
  const std::string& script;
  int number;
  const std::string& text;
  const std::vector<std::string>& w;
  std::string_view usage;  // what the line's command needs, for a line that has not that

  // Throws `error` (ScriptError for a script, std::invalid_argument else).
  void (*raise)(const std::string& message) = nullptr;

  [[noreturn]] void bad(const std::string& problem) const;
  [[noreturn]] void bad_usage() const { bad(std::string(usage)); }
  [[nodiscard]] std::string after(std::size_t n) const { return after_words(text, n); }
  [[nodiscard]] Target target(std::size_t at) const;
  // Word `at`, which must be one of `words`.
  const std::string& one_of(std::size_t at, std::span<const std::string_view> words) const;
  const std::string& one_of(std::size_t at, std::initializer_list<std::string_view> words) const {
    return one_of(at, std::span(words.begin(), words.size()));
  }
  [[nodiscard]] bool on_off(std::size_t at) const { return one_of(at, {"on", "off"}) == "on"; }
};

// How many words a command takes after its own (or after `expect WHAT`),
// and what it needs when a line gives another number of them.
inline constexpr std::size_t kAnyWords = SIZE_MAX;
struct Arguments {
  std::size_t least;
  std::size_t most;
  std::string_view usage;
};

struct InputRow {
  std::string_view word;
  Arguments arguments;
  Input (*read)(const LineWords&);
};
// The input commands, in the order messages list them.
std::span<const InputRow> input_rows();
const InputRow* find_input_row(std::string_view word);
// Checks the number of words after the command's, then reads the line.
Input read_input(const InputRow& row, LineWords l);

}  // namespace zamrosa
