#include "host/headless/script.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <sstream>
#include <string_view>
#include <utility>
#include <variant>

#include "engine/files.hpp"
#include "host/headless/headless.hpp"
#include "host/input_line.hpp"
#include "host/standins/test_ads.hpp"
#include "platform/errors.hpp"

namespace zamrosa {
namespace {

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

[[noreturn]] void raise_script_error(const std::string& message) { throw ScriptError(message); }

using Line = LineWords;
constexpr std::size_t kAny = kAnyWords;

using commands::Command;
using commands::Expect;

Command read_frames(const Line& l) {
  const auto count = whole_number(l.w[1]);
  if (!count || *count < 0 || *count > 100'000'000) l.bad_usage();
  return commands::Frames{static_cast<int>(*count)};
}

Command read_seconds(const Line& l) {
  const auto seconds = number(l.w[1]);
  if (!seconds || *seconds < 0 || *seconds > 1e6) l.bad_usage();
  return commands::Seconds{*seconds};
}

Command read_java(const Line& l) {
  if (l.w[1] != "fail") l.bad_usage();
  return commands::JavaFail{l.w[2]};
}

Expect read_expect_active(const Line& l) {
  return commands::ExpectActive{l.target(2), l.w[1] == "active"};
}

Expect read_expect_pref(const Line& l) {
  commands::ExpectPref pref{l.w[2], commands::NotStored{}};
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
Expect read_expect_log(const Line& l) { return commands::ExpectLog{l.after(2)}; }
Expect read_expect_url(const Line& l) { return commands::ExpectUrl{l.w[2]}; }
Expect read_expect_quit(const Line&) { return commands::ExpectQuit{}; }

Expect read_expect_errors(const Line& l) {
  const auto count = whole_number(l.w[2]);
  if (!count) l.bad_usage();
  return commands::ExpectErrors{*count};
}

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
  for (const Row& row : rows)
    if (row.word == word) return &row;
  return nullptr;
}

// Checks the number of words after the first `skip`, then reads the line.
template <class Row>
auto read_row(const Row& row, Line l, std::size_t skip) {
  l.usage = row.arguments.usage;
  const std::size_t given = l.w.size() - skip;
  if (given < row.arguments.least || given > row.arguments.most) l.bad_usage();
  return row.read(l);
}

Command read_expect(const Line& l) {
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
  if (after_other_lines) l.bad("host lines come before every other line");
  if (n < 2) l.bad("needs what to set");
  const std::string& what = w[1];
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
    if (!fps || *fps < 1 || *fps > 1000) l.bad("needs a frame rate from 1 to 1000");
    host.fps = static_cast<int>(*fps);
  } else if (what == "pref") {
    if (n < 4) l.bad("needs a key and a value");
    for (const auto& p : host.prefs)
      if (p.key == w[2]) l.bad("sets pref " + w[2] + " a second time");
    const std::string value = l.after(3);
    StoredPref pref{w[2], true, 0, {}};
    if (const auto number = whole_number(value)) {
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

class Runner {
 public:
  Runner(const Script& script, HeadlessHost& host) : script_(script), host_(host) {}

  void run() {
    for (const auto& line : script_.lines) {
      line_ = &line;
      if (!line.also) run_due_frame();
      std::visit([this](const auto& command) { run(command); }, line.command);
    }
    run_due_frame();
  }

 private:
  [[noreturn]] void fail_script(const std::string& problem) const {
    throw ScriptError(script_.name + ":" + std::to_string(line_->number) + ": " + problem);
  }
  [[noreturn]] void fail_expect(const std::string& problem) const {
    throw ExpectationFailed(script_.name + ":" + std::to_string(line_->number) + ": " +
                            line_->text + ": " + problem);
  }

  Engine& engine() { return host_.engine(); }
  bool stopped() { return engine().quitting(); }

  // An input line's frame runs once the `also` lines after it have added
  // theirs.
  void run_due_frame() {
    if (std::exchange(frame_due_, false)) host_.run_frame();
  }

  // Hands one input to the engine for the next frame; a target that finds
  // nothing to act on ends the script.
  void deliver(const Input& in) {
    if (stopped()) return;
    try {
      engine().deliver(in);
    } catch (const TargetError& e) {
      fail_script(e.what());
    }
    frame_due_ = true;
  }

  Engine::Resolved resolve(const Target& t, bool inactive_ok) {
    try {
      return engine().resolve(t, inactive_ok);
    } catch (const TargetError& e) {
      fail_script(e.what());
    }
  }

  void run(const commands::Frames& c) { host_.run_frames(c.count); }
  void run(const commands::Seconds& c) { host_.run_frames(host_.frames_for(c.seconds)); }
  void run(const commands::JavaFail& c) { host_.services().fail_next(c.name); }

  void run(const Input& in) {
    // An event for one given ad, as a recording names it, must name an ad
    // of its kind that the app made.
    if (const auto* c = std::get_if<commands::NumberedAd>(&in); c != nullptr) {
      const HostServices& services = host_.services();
      if (c->number > services.ads_made())
        fail_script("the app has made " + std::to_string(services.ads_made()) + " ads, no " +
                    c->number_word);
      // An ad that has ended answers nothing, whatever its kind.
      if (const auto is_banner = services.ad_is_banner(c->number);
          is_banner && *is_banner != c->banner)
        fail_script("ad " + c->number_word + " is " + (c->banner ? "an interstitial" : "a banner"));
    }
    deliver(in);
  }

  void run(const Expect& expect) {
    std::visit([this](const auto& e) { check(e); }, expect);
  }

  void check(const commands::ExpectActive& e) {
    const Engine::Resolved r = resolve(e.target, true);
    const bool active = r.object.active_self();
    if (active != e.active)
      fail_expect("\"" + std::string(r.object.name()) + "\" is " +
                  (active ? "active" : "inactive"));
  }

  void check(const commands::ExpectPref& e) {
    PrefsStore& prefs = host_.prefs();
    if (std::holds_alternative<commands::NotStored>(e.value)) {
      if (prefs.has(e.key)) fail_expect("the key is stored");
    } else if (const auto* n = std::get_if<long long>(&e.value)) {
      if (!prefs.has(e.key)) fail_expect("the key is not stored");
      if (prefs.get_int(e.key) != *n)
        fail_expect("it holds " + std::to_string(prefs.get_int(e.key)));
    } else if (const auto& text = std::get<std::string>(e.value); prefs.get_text(e.key) != text) {
      fail_expect("it holds \"" + prefs.get_text(e.key) + "\"");
    }
  }

  void check(const commands::ExpectScene& e) {
    const std::string_view current = engine().scene()->name();
    if (current != e.name) fail_expect("the current scene is " + std::string(current));
  }

  void check(const commands::ExpectLog& e) {
    for (auto& l : host_.trace().take_logs()) logs_.push_back(std::move(l));
    for (const auto& l : logs_) {
      if (l == e.text) {
        logs_.clear();
        return;
      }
    }
    std::string seen;
    for (const auto& l : logs_) seen += "\n  " + l;
    fail_expect(logs_.empty() ? "no line was logged since" : "the lines logged since were:" + seen);
  }

  void check(const commands::ExpectUrl& e) {
    if (host_.trace().last_url() != e.url)
      fail_expect(host_.trace().last_url().empty()
                      ? "no address was opened"
                      : "the last address was " + host_.trace().last_url());
  }

  void check(const commands::ExpectQuit&) {
    if (!host_.trace().quit_seen()) fail_expect("the app did not quit");
  }

  void check(const commands::ExpectErrors& e) {
    if (host_.trace().errors() != e.count)
      fail_expect(std::to_string(host_.trace().errors()) + " error(s) were reported");
  }

  const Script& script_;
  HeadlessHost& host_;
  const ScriptLine* line_ = nullptr;
  std::vector<std::string> logs_;
  bool frame_due_ = false;
};

}  // namespace

Script read_script_file(const std::string& file) {
  // Standard input may be a pipe or a terminal; a named script must be a
  // file, since a folder reads as nothing and a device may never end.
  UniqueFd named;
  int fd = STDIN_FILENO;
  if (file != "-") {
    named.reset(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!named) throw ScriptError(file + ": cannot be read (" + errno_text() + ")");
    fd = named.get();
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
      throw ScriptError(
          file + (S_ISDIR(st.st_mode) ? ": is a folder, not a script" : ": is not a regular file"));
  }
  std::string text;
  std::array<char, 65536> buffer{};
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ScriptError(file + ": cannot be read (" + errno_text() + ")");
    if (n == 0) break;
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
  while (std::getline(in, text)) {
    ++line_number;
    const auto where = [&] { return script.name + ":" + std::to_string(line_number) + ": "; };
    if (text.size() > kMaxScriptLine)
      throw ScriptError(where() + "longer than " + std::to_string(kMaxScriptLine) +
                        " bytes; a line is at most that");
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos || text[first] == '#') continue;
    text = text.substr(first);
    // `also LINE` puts LINE's input into the frame of the input line before.
    const auto leading = split_words(text);
    const bool also = !leading.empty() && leading.front() == "also";
    if (also) {
      text = after_words(text, 1);
      text.erase(0, text.find_first_not_of(" \t"));
      if (split_words(text).empty())
        throw ScriptError(where() + "also needs an input line after it: also");
    }
    const std::vector<std::string> words = split_words(text);
    // Words are also split at other white space (a vertical tab, a form
    // feed, another carriage return): a line of only that is blank too.
    if (words.empty()) continue;
    Line line{script.name, line_number, text, words, {}, &raise_script_error};
    const std::string& cmd = words[0];
    const InputRow* input_row = find_input_row(cmd);
    if (also && input_row == nullptr) line.bad("also goes with an input line " + input_words());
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
  }
  if (in.bad())
    throw ScriptError(script.name + ": cannot be read after line " + std::to_string(line_number));
  return script;
}

void run_script(const Script& script, HeadlessHost& host) { Runner(script, host).run(); }

}  // namespace zamrosa
