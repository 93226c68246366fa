// Reading a script: its lines, checked as a whole into typed commands.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <sstream>
#include <string_view>
#include <variant>

#include "engine/files.hpp"
#include "host/headless/script.hpp"
#include "host/input_line.hpp"

namespace zamrosa {
namespace {

// The whole word must be a number: for "1.5x" std::stod stops with `used` at 3 of 4 characters, so
// nothing is returned. It also reads "inf" and "nan", which the isfinite test turns away, and it
// throws for a word that is no number or too large, which ends as nullopt too.
std::optional<double> number(const std::string& word) {
  try {
    std::size_t used = 0;
    const double value = std::stod(word, &used);
    if (used != word.size() || !std::isfinite(value)) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Handed to each Line as its `raise`, so that a complaint made by the shared readers in
// input_line.cpp leaves here as a ScriptError.
[[noreturn]] void raise_script_error(const std::string& message) { throw ScriptError(message); }

using Line = LineWords;
constexpr std::size_t kAny = kAnyWords;

using commands::Command;
using commands::Expect;

Command read_frames(const Line& l) {
  const auto count = whole_number(l.w[1]);
  // The upper limit keeps the cast to int in range. The limit of one day depends on the frame rate
  // and is checked later, by bound_wait.
  if (!count || *count < 0 || *count > 100'000'000) l.bad_usage();
  return commands::Frames{static_cast<int>(*count)};
}

Command read_seconds(const Line& l) {
  const auto seconds = number(l.w[1]);
  // Only a coarse limit: 90000 seconds pass here and are then refused by bound_wait, whose limit
  // is 86400.
  if (!seconds || *seconds < 0 || *seconds > 1e6) l.bad_usage();
  return commands::Seconds{*seconds};
}

Command read_java(const Line& l) {
  // The table row asks for exactly two words after `java`, so w[1] and w[2] both exist here.
  if (l.w[1] != "fail") l.bad_usage();
  return commands::JavaFail{l.w[2]};
}

// Serves both `active` and `inactive`; the word itself decides which state is expected.
Expect read_expect_active(const Line& l) {
  return commands::ExpectActive{l.target(2), l.w[1] == "active"};
}

Expect read_expect_pref(const Line& l) {
  // Starts as NotStored, so `none` can return it as it stands. A stored text that reads none has
  // to be written in quotes, "none", to be told apart.
  commands::ExpectPref pref{l.w[2], commands::NotStored{}};
  // Takes the rest of the line and not w[3], since a quoted text may hold spaces.
  const std::string value = l.after(3);
  if (value == "none") return pref;
  if (const auto n = whole_number(value)) {
    pref.value = *n;
  } else if (auto text = parse_quoted(value)) {
    pref.value = std::move(*text);
  } else {
    l.bad("the value must be a whole number, a \"quoted text\" or none");
  }
  return pref;
}

Expect read_expect_scene(const Line& l) { return commands::ExpectScene{l.w[2]}; }
// The text is cut from the line and not joined from its words, so the spacing inside it is kept
// for the exact comparison at run time.
Expect read_expect_log(const Line& l) { return commands::ExpectLog{l.after(2)}; }
Expect read_expect_url(const Line& l) { return commands::ExpectUrl{l.w[2]}; }
Expect read_expect_quit(const Line&) { return commands::ExpectQuit{}; }

Expect read_expect_errors(const Line& l) {
  const auto count = whole_number(l.w[2]);
  if (!count) l.bad_usage();
  return commands::ExpectErrors{*count};
}

// One row for each word after `expect`. read_row checks the word count before it calls `read`, so
// a reader may index the words its row guarantees. A new expectation needs a row here, a type in
// commands::Expect and a check() in the runner.
struct ExpectRow {
  std::string_view word;
  Arguments arguments;  // after `expect WORD`
  Expect (*read)(const Line&);
};

// clang-format off
constexpr ExpectRow kExpectations[] = {
//  word        arguments  usage                          reader
  {"active",   {1, 1,    "needs one target"},           read_expect_active},
  {"inactive", {1, 1,    "needs one target"},           read_expect_active},
  {"pref",     {2, kAny, "needs a key and a value"},    read_expect_pref},
  {"scene",    {1, 1,    "needs one name"},             read_expect_scene},
  {"url",      {1, 1,    "needs one name"},             read_expect_url},
  {"log",      {1, kAny, "needs the text of the line"}, read_expect_log},
  {"quit",     {0, 0,    "takes nothing more"},         read_expect_quit},
  {"errors",   {1, 1,    "needs a count"},              read_expect_errors},
};
// clang-format on

template <class Row, std::size_t N>
const Row* find_row(const Row (&rows)[N], std::string_view word) {
  // Returns null for an unknown word and leaves the message to the caller, which knows what kind
  // of word was wanted.
  for (const Row& row : rows)
    if (row.word == word) return &row;
  return nullptr;
}

// Checks the number of words after the first `skip`, then reads the line.
template <class Row>
auto read_row(const Row& row, Line l, std::size_t skip) {
  // `l` is a copy so that the row's usage text can be set on it before bad_usage is called, here
  // or in the row's reader.
  l.usage = row.arguments.usage;
  // Cannot wrap below zero: a command line has at least its own word (skip 1), and read_expect is
  // reached only with a word after `expect` (skip 2). For `expect pref coins 5` this is 4 - 2 = 2,
  // the least that `pref` takes.
  const std::size_t given = l.w.size() - skip;
  if (given < row.arguments.least || given > row.arguments.most) l.bad_usage();
  return row.read(l);
}

Command read_expect(const Line& l) {
  // w[1] exists because the `expect` row in kCommands asks for at least one word.
  const auto* row = find_row(kExpectations, l.w[1]);
  if (row == nullptr) l.bad("unknown expectation \"" + l.w[1] + "\"");
  return read_row(*row, l, 2);
}

// The lines that are no input; the input lines are host/input_line's.
struct CommandRow {
  std::string_view word;
  Arguments arguments;
  Command (*read)(const Line&);
};

// clang-format off
constexpr CommandRow kCommands[] = {
//  word      arguments  usage                           reader
  {"frames",  {1, 1,    "needs a frame count"},        read_frames},
  {"seconds", {1, 1,    "needs a number of seconds"},  read_seconds},
  {"java",    {2, 2,    "needs fail NAME"},            read_java},
  {"expect",  {1, kAny, "needs what to expect"},       read_expect},
};
// clang-format on

// "(press, call, ...)": the input commands, in their table's order.
std::string input_words() {
  std::string words;
  for (const auto& row : input_rows()) words += (words.empty() ? "" : ", ") + std::string(row.word);
  return "(" + words + ")";
}

// `host screen W H`, `host android on|off`, `host editor on|off`, `host fps N`
// and `host pref KEY VALUE`: what the host must be for the script, set
// before the first frame.
void read_host_line(ScriptHost& host, const Line& l, bool after_other_lines) {
  const auto& w = l.w;
  const auto n = w.size();
  // Host lines are not added to script.lines, so several may follow one another. Having them first
  // also settles `host fps` before bound_wait uses it for the first wait.
  if (after_other_lines) l.bad("host lines come before every other line");
  if (n < 2) l.bad("needs what to set");
  const std::string& what = w[1];
  // Called before a setting is stored. A repeat is refused even when it gives the same value, so
  // no later line silently replaces an earlier one.
  const auto once = [&](bool set) {
    if (set) l.bad("sets " + what + " a second time");
  };
  const auto on_off = [&](std::optional<bool>& flag) {
    once(flag.has_value());
    if (n != 3 || (w[2] != "on" && w[2] != "off")) l.bad("needs on or off");
    flag = w[2] == "on";
  };
  if (what == "screen") {
    once(host.screen.has_value());
    // The word count is tested before w[2] and w[3] are touched; a wrong count gives nullopt and
    // ends in the same message as a bad number.
    const auto width = n == 4 ? whole_number(w[2]) : std::nullopt;
    const auto height = n == 4 ? whole_number(w[3]) : std::nullopt;
    if (!width || !height || *width <= 0 || *height <= 0 || *width > 100'000 || *height > 100'000)
      l.bad("needs a width and a height in pixels");
    host.screen = ScreenSize{static_cast<int>(*width), static_cast<int>(*height)};
  } else if (what == "android") {
    on_off(host.android);
  } else if (what == "editor") {
    on_off(host.editor);
  } else if (what == "fps") {
    once(host.fps.has_value());
    const auto fps = n == 3 ? whole_number(w[2]) : std::nullopt;
    // At the top rate of 1000 a day is 86,400,000 frames, still below the 100,000,000 that
    // read_frames accepts, so the day limit can be reached at any allowed rate.
    if (!fps || *fps < 1 || *fps > 1000) l.bad("needs a frame rate from 1 to 1000");
    host.fps = static_cast<int>(*fps);
  } else if (what == "pref") {
    if (n < 4) l.bad("needs a key and a value");
    // Only the key counts: a number and a text under one key are a repeat as well.
    for (const auto& p : host.prefs)
      if (p.key == w[2]) l.bad("sets pref " + w[2] + " a second time");
    const std::string value = l.after(3);
    // Starts as an integer entry of 0; the quoted branch below switches it to text. Unlike `expect
    // pref`, there is no `none` here.
    StoredPref pref{w[2], true, 0, {}};
    if (const auto number = whole_number(value)) {
      // whole_number reads a long long while the entry holds an int, so 2147483648 is read but
      // refused here instead of being cut short by the cast.
      if (*number < INT_MIN || *number > INT_MAX) l.bad("the value does not fit a stored integer");
      pref.value = static_cast<int>(*number);
    } else if (auto quoted = parse_quoted(value)) {
      pref.integer = false;
      pref.text = std::move(*quoted);
    } else {
      l.bad("the value must be a whole number or a \"quoted text\"");
    }
    host.prefs.push_back(std::move(pref));
  } else {
    l.bad("unknown host setting \"" + what + "\"");
  }
}

// A hand-edited line must not hold the run for days.
void bound_wait(const Script& script, const Line& line) {
  // Looks at the last line stored, so it must be called after the push_back. `line` serves only
  // for the message.
  const Command& command = script.lines.back().command;
  const long fps = script.host.fps.value_or(kWaitFps);
  // At 60 frames a second this is 86400 * 60 = 5,184,000; at the highest rate of 1000 it is
  // 86,400,000, which fits a 32-bit long too.
  const long most = static_cast<long>(kMaxWaitSeconds) * fps;
  const auto* frames = std::get_if<commands::Frames>(&command);
  const auto* seconds = std::get_if<commands::Seconds>(&command);
  if ((frames != nullptr && frames->count > most) ||
      (seconds != nullptr && seconds->seconds > kMaxWaitSeconds))
    line.bad("waits longer than a day (" + std::to_string(kMaxWaitSeconds) + " seconds, " +
             std::to_string(most) + " frames at " + std::to_string(fps) +
             " a second); a single wait is at most that");
}

}  // namespace

Script read_script_file(const std::string& file) {
  // Standard input may be a pipe or a terminal; a named script must be a
  // file, since a folder reads as nothing and a device may never end.
  UniqueFd named;
  // Standard input is used as it is, and `named` stays empty. For a file, `named` is declared out
  // here so that the descriptor is held until the read loop is done.
  int fd = STDIN_FILENO;
  if (file != "-") {
    // O_NONBLOCK matters for a named pipe: without it the open would wait for a writer, and the
    // check for a regular file below would not be reached.
    named.reset(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!named) throw ScriptError(file + ": cannot be read (" + errno_text() + ")");
    fd = named.get();
    struct stat st {};
    // `st` starts zeroed, so when fstat itself fails S_ISDIR is false and the message is the one
    // for no regular file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
      throw ScriptError(
          file + (S_ISDIR(st.st_mode) ? ": is a folder, not a script" : ": is not a regular file"));
  }
  std::string text;
  std::array<char, 65536> buffer{};
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    // A signal that interrupts the read is no error; the read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ScriptError(file + ": cannot be read (" + errno_text() + ")");
    if (n == 0) break;
    // Checked before the append, so `text` never grows past the limit; a script of exactly 8 MiB
    // is still taken.
    if (text.size() + static_cast<std::size_t>(n) > kMaxScriptBytes)
      throw ScriptError(file + ": longer than " + std::to_string(kMaxScriptBytes >> 20) +
                        " MiB; a script is at most that");
    text.append(buffer.data(), static_cast<std::size_t>(n));
  }
  std::istringstream in(std::move(text));
  return read_script(in, file);
}

Script read_script(std::istream& in, std::string name) {
  Script script;
  script.name = std::move(name);
  std::string text;
  int line_number = 0;
  // getline drops the newline and also returns a last line that has none.
  while (std::getline(in, text)) {
    ++line_number;
    const auto where = [&] { return script.name + ":" + std::to_string(line_number) + ": "; };
    if (text.size() > kMaxScriptLine)
      throw ScriptError(where() + "longer than " + std::to_string(kMaxScriptLine) +
                        " bytes; a line is at most that");
    // Lines ending in CR LF keep the carriage return after getline; it must not become part of a
    // text taken from the rest of the line.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const auto first = text.find_first_not_of(" \t");
    // A `#` starts a comment only as the first character after blanks, since later in a line it
    // may belong to an ad's number. Skipped lines still count in line_number.
    if (first == std::string::npos || text[first] == '#') continue;
    text = text.substr(first);
    // `also LINE` puts LINE's input into the frame of the input line before.
    const auto leading = split_words(text);
    const bool also = !leading.empty() && leading.front() == "also";
    if (also) {
      text = after_words(text, 1);
      // after_words drops one blank only, so further ones are removed here. If nothing else is
      // left, find_first_not_of gives npos and the erase empties the text.
      text.erase(0, text.find_first_not_of(" \t"));
      if (split_words(text).empty())
        throw ScriptError(where() + "also needs an input line after it: also");
    }
    const std::vector<std::string> words = split_words(text);
    // Words are also split at other white space (a vertical tab, a form
    // feed, another carriage return): a line of only that is blank too.
    if (words.empty()) continue;
    // `text` no longer has its `also`, so word positions and the rest of the line are counted from
    // the command word, as the readers expect.
    Line line{script.name, line_number, text, words, {}, &raise_script_error};
    const std::string& cmd = words[0];
    const InputRow* input_row = find_input_row(cmd);
    if (also && input_row == nullptr) line.bad("also goes with an input line " + input_words());
    // An `also` line is itself stored as an Input, so several can follow one input line. Comments
    // and blank lines between them are not stored and do not break the chain.
    if (also &&
        (script.lines.empty() || !std::holds_alternative<Input>(script.lines.back().command)))
      line.bad("also needs an input line, or another also line, just before it");
    if (cmd == "host") {
      read_host_line(script.host, line, !script.lines.empty());
      continue;
    }
    if (input_row != nullptr) {
      script.lines.push_back({line_number, text, also, read_input(*input_row, line)});
      continue;
    }
    const CommandRow* row = find_row(kCommands, cmd);
    if (row == nullptr) line.bad("unknown command \"" + cmd + "\"");
    script.lines.push_back({line_number, text, also, read_row(*row, line, 1)});
    // Must come after the push_back, as bound_wait reads the command from script.lines.back().
    bound_wait(script, line);
  }
  // The end of the input sets eof and fail but not bad, so only a real read error is reported
  // here.
  if (in.bad())
    throw ScriptError(script.name + ": cannot be read after line " + std::to_string(line_number));
  return script;
}

}  // namespace zamrosa
