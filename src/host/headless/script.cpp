/*
 * Turns a line-based script into typed commands and plays them against a headless host. Reading
 * comes first and covers the whole text: each line is cut into words, its first word picks a row
 * of a table, and that row's reader builds the command, so a malformed line stops the script
 * before any frame runs. Host lines are gathered apart from the commands. Playing then walks the
 * commands in order: waits run frames at once, while inputs are queued and their frame is held
 * back until the next line that is not an `also` line. ScriptError reports a script that cannot be
 * read or carried out, ExpectationFailed an app that did something else.
 */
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
#include "host/standins/test_ads.hpp"
#include "platform/errors.hpp"

namespace zamrosa {
namespace {

// Runs of white space count as one separator and quotes mean nothing here, so a quoted text with
// spaces becomes several words. Readers that need such a text go back to the raw line through
// after_words.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The text after the first `n` words, without the space that separates them.
std::string after_words(const std::string& text, std::size_t n) {
  // Each round skips the blanks before a word and then the word itself, leaving `at` on the blank
  // that follows it. Only that one blank is dropped: two spaces after `expect log` leave one at
  // the start of the text. Callers pass an `n` of at least 1.
  std::size_t at = 0;
  for (std::size_t i = 0; i < n; ++i) {
    at = text.find_first_not_of(" \t", at);
    // A line with fewer words, or one that ends right after the n-th, gives an empty text, not an
    // error; the readers decide whether that is allowed.
    if (at == std::string::npos) return {};
    at = text.find_first_of(" \t", at);
    if (at == std::string::npos) return {};
  }
  return at + 1 <= text.size() ? text.substr(at + 1) : std::string();
}

// The whole word must be the number. from_chars stops at the first character it can't use, so for
// "12x" `end` falls short of the word's end and the word is refused, as are an empty word, a
// leading plus and a value too large for long long.
std::optional<long long> integer(const std::string& word) {
  long long value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// stod reports a word that is no number, or one out of range, by throwing, which becomes an empty
// result here. It does accept "inf" and "nan", hence the isfinite test, and it stops early at
// "2s", hence the test of `used`.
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

// A word without @ is an object's name. The other forms are @Class, @Class.field and
// @Class.field[i]: "@Shop.items[2]" gives name "Shop", field "items" and index 2. Whether such a
// class or field exists is only found out by Runner::resolve.
std::optional<Target> parse_target(const std::string& word) {
  Target t;
  if (word.empty()) return std::nullopt;
  if (word[0] != '@') {
    t.name = word;
    return t;
  }
  t.by_class = true;
  std::string rest = word.substr(1);
  const auto dot = rest.find('.');
  // Without a dot `dot` is npos, and substr then takes the whole rest as the class name.
  t.name = rest.substr(0, dot);
  if (t.name.empty()) return std::nullopt;
  if (dot == std::string::npos) return t;
  std::string field = rest.substr(dot + 1);
  if (const auto bracket = field.find('['); bracket != std::string::npos) {
    // With the last character known to be ']' and the bracket before it, the length below can't go
    // under zero: "items[2]" has 8 characters and its bracket at 5, so 8 - 5 - 2 leaves the one
    // digit. "items[]" leaves an empty word, which integer refuses.
    if (field.back() != ']') return std::nullopt;
    const auto index = integer(field.substr(bracket + 1, field.size() - bracket - 2));
    if (!index || *index < 0 || *index > 1'000'000) return std::nullopt;
    t.index = static_cast<int>(*index);
    field = field.substr(0, bracket);
  }
  if (field.empty()) return std::nullopt;
  t.field = field;
  return t;
}

// A "quoted text" with \" and \\ escapes.
std::optional<std::string> parse_quoted(const std::string& text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    char c = text[i];
    if (c == '\\') {
      // A backslash just before the closing quote would take that quote as its escaped character
      // and leave the text open, so it is refused. In the four characters "a\" the backslash is at
      // 2, and 2 + 2 reaches the size.
      if (i + 2 >= text.size()) return std::nullopt;
      c = text[++i];
      // \n is accepted as well and gives a line feed; any other character after a backslash is
      // refused rather than kept as it is.
      if (c == 'n')
        c = '\n';
      else if (c != '"' && c != '\\')
        return std::nullopt;
    } else if (c == '"') {
      // A bare quote inside means the text ended earlier, as in "a" "b", which must not pass for
      // one text.
      return std::nullopt;
    }
    out += c;
  }
  return out;
}

// `ad KIND #N EVENT`: the ad the app made N-th (banners and interstitials
// counted together).
std::optional<std::uint32_t> ad_number(const std::string& word) {
  // Ads count from 1. An empty result is no error by itself: read_ad then takes the word for the
  // event, so "#0" ends up reported as an unknown word.
  if (word.size() < 2 || word[0] != '#') return std::nullopt;
  const auto n = integer(word.substr(1));
  if (!n || *n < 1 || *n > 1'000'000) return std::nullopt;
  return static_cast<std::uint32_t>(*n);
}

// One line being read: its words, and how to say what is wrong with it.
struct Line {
  // These are references to what read_script holds for the current line, so a Line must not be
  // kept beyond it; the readers copy or move out what their command needs.
  const std::string& script;
  int number;
  const std::string& text;
  const std::vector<std::string>& w;
  std::string_view usage;  // what the line's command needs, for a line that has not that

  // Gives `SCRIPT:NUMBER: problem: the line`. It never returns, and the readers count on that:
  // they use an optional's value straight after the check that calls this.
  [[noreturn]] void bad(const std::string& problem) const {
    throw ScriptError(script + ":" + std::to_string(number) + ": " + problem + ": " + text);
  }
  [[noreturn]] void bad_usage() const { bad(std::string(usage)); }

  // The text after the first `n` words, spaces kept (texts, quoted or not).
  [[nodiscard]] std::string after(std::size_t n) const { return after_words(text, n); }

  // `at` must be a word the line has. The readers rely on the table's word counts, or on a check
  // of their own, before they ask for one.
  [[nodiscard]] Target target(std::size_t at) const {
    auto t = parse_target(w[at]);
    if (!t) bad("bad target \"" + w[at] + "\"");
    return std::move(*t);
  }

  // Word `at`, which must be one of `words`.
  const std::string& one_of(std::size_t at, std::span<const std::string_view> words) const {
    // The result refers to the line's own word, not to the list, so it stays good after a
    // temporary list of choices is gone.
    for (auto word : words)
      if (w[at] == word) return w[at];
    bad("unknown word \"" + w[at] + "\"");
  }
  const std::string& one_of(std::size_t at, std::initializer_list<std::string_view> words) const {
    return one_of(at, std::span(words.begin(), words.size()));
  }

  [[nodiscard]] bool on_off(std::size_t at) const { return one_of(at, {"on", "off"}) == "on"; }

  // A banner has the first four events; an interstitial all six.
  [[nodiscard]] AdEvent ad_event(std::size_t at, bool banner) const {
    // The order matters: a banner may use only the first four, so an event that banners lack
    // belongs after those. The result of ad_event_from_word is used unchecked, so each word listed
    // here must be one it knows.
    static constexpr std::string_view kWords[] = {"loaded",  "failed", "impression",
                                                  "clicked", "closed", "destroyed"};
    return *ad_event_from_word(one_of(at, std::span(kWords).first(banner ? 4 : 6)));
  }
  [[nodiscard]] bool banner(std::size_t at) const {
    return one_of(at, {"banner", "interstitial"}) == "banner";
  }
};

// How many words a command takes after its own (or after `expect WHAT`),
// and what it needs when a line gives another number of them.
inline constexpr std::size_t kAny = SIZE_MAX;
// Both limits are inclusive. No count can exceed kAny, so a reader whose row has it as `most`
// checks for surplus words itself where they matter.
struct Arguments {
  std::size_t least;
  std::size_t most;
  std::string_view usage;
};

using commands::Command;
using commands::Expect;
using commands::Input;

// Zero is allowed. The upper limit keeps the cast within int; bound_wait applies the limit for a
// single wait once the command is stored.
Command read_frames(const Line& l) {
  const auto count = integer(l.w[1]);
  if (!count || *count < 0 || *count > 100'000'000) l.bad_usage();
  return commands::Frames{static_cast<int>(*count)};
}

// The wait stays in seconds here, since only the host that runs the script can tell how many
// frames it takes.
Command read_seconds(const Line& l) {
  const auto seconds = number(l.w[1]);
  if (!seconds || *seconds < 0 || *seconds > 1e6) l.bad_usage();
  return commands::Seconds{*seconds};
}

Command read_press(const Line& l) {
  // `press "NAME"`: a name with spaces in it.
  if (const std::string rest = l.after(1); rest.starts_with('"')) {
    auto name = parse_quoted(rest);
    if (!name || name->empty()) l.bad("needs a \"quoted name\" with \\\" and \\\\");
    // by_class is false whatever the name holds, so press "@Door" looks for an object with that
    // very name and not for a class.
    return Input{commands::Press{Target{std::move(*name), false, {}, std::nullopt}}};
  }
  if (l.w.size() != 2) l.bad_usage();
  return Input{commands::Press{l.target(1)}};
}

// The handler's name is taken as it is; whether something on the target has it is checked when the
// line runs.
Command read_call(const Line& l) { return Input{commands::Call{l.target(1), l.w[2]}}; }

Command read_focus(const Line& l) { return Input{commands::Focus{l.on_off(1)}}; }

Command read_key(const Line& l) {
  if (l.w[1] != "back") l.bad_usage();
  return Input{commands::BackKey{l.one_of(2, {"down", "up"}) == "down"}};
}

Command read_screen(const Line& l) {
  const auto width = integer(l.w[1]);
  const auto height = integer(l.w[2]);
  if (!width || !height || *width <= 0 || *height <= 0 || *width > 100'000 || *height > 100'000)
    l.bad_usage();
  return Input{commands::Screen{{static_cast<int>(*width), static_cast<int>(*height)}}};
}

// `ad KIND EVENT [TEXT]`, or `ad KIND #N EVENT [TEXT]` for one given ad.
Command read_ad(const Line& l) {
  const auto n = l.w.size();
  const auto number = ad_number(l.w[2]);
  // The table only promises three words, and with a number the event is the fourth, so this must
  // come before ad_event looks at it.
  if (number && n < 4) l.bad("needs an event after the ad's number");
  const std::size_t at = number ? 3 : 2;  // the event's word
  const bool banner = l.banner(1);
  const AdEvent event = l.ad_event(at, banner);
  // Only `failed` carries a text, the error. For `ad banner #2 failed no fill` the event is word
  // 3, so the text after the first four words, "no fill", is the error.
  if (event != AdEvent::failed && n != at + 1) l.bad("takes no text after the event");
  std::string error = event == AdEvent::failed ? l.after(at + 1) : std::string();
  if (number) return Input{commands::NumberedAd{banner, *number, l.w[2], event, std::move(error)}};
  return Input{commands::Ad{banner, event, std::move(error)}};
}

Command read_share(const Line& l) {
  return Input{commands::Share{l.one_of(1, {"choose", "dismiss"}) == "choose"}};
}

// The result is not an Input, so it makes no frame due and no `also` line can follow it; the
// failure is set up before the frames that later lines run.
Command read_java(const Line& l) {
  if (l.w[1] != "fail") l.bad_usage();
  return commands::JavaFail{l.w[2]};
}

// A token is the raw rest of the line, inner spaces included, and `push token` alone gives an
// empty one. Only the sender of a message knows quotes.
Command read_push(const Line& l) {
  const bool token = l.one_of(1, {"token", "message"}) == "token";
  std::string rest = l.after(2);
  if (token) return Input{commands::PushToken{std::move(rest)}};
  // A quoted sender may be empty or blank, as a client's may.
  if (rest.starts_with('"')) {
    auto sender = parse_quoted(rest);
    if (!sender) l.bad("the sender must be one word or a \"quoted text\"");
    return Input{commands::PushMessage{std::move(*sender)}};
  }
  // Without quotes there must be exactly one word: this refuses a missing sender as well as a
  // surplus word, neither of which the table's count catches.
  if (l.w.size() != 3) l.bad("needs one sender, or a \"quoted text\"");
  return Input{commands::PushMessage{std::move(rest)}};
}

Expect read_expect_active(const Line& l) {
  return commands::ExpectActive{l.target(2), l.w[1] == "active"};
}

Expect read_expect_pref(const Line& l) {
  // The value starts out as NotStored, so `none` needs no more work. The form of the value sets
  // its type: 7 is an integer, while "7" and "none" in quotes are texts.
  commands::ExpectPref pref{l.w[2], commands::NotStored{}};
  const std::string value = l.after(3);
  if (value == "none") return pref;
  if (const auto n = integer(value)) {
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
  const auto count = integer(l.w[2]);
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
  // The line is a copy, so setting the usage here leaves the caller's alone. For `expect` this
  // happens twice, and the expectation's own usage replaces the command's in the message.
  l.usage = row.arguments.usage;
  // The words must number at least `skip` or this would wrap. A command line has its first word,
  // and the row of `expect` demands one more before read_expect skips two. `expect pref KEY 5` has
  // four words, so two are given.
  const std::size_t given = l.w.size() - skip;
  if (given < row.arguments.least || given > row.arguments.most) l.bad_usage();
  return row.read(l);
}

Command read_expect(const Line& l) {
  const auto* row = find_row(kExpectations, l.w[1]);
  if (row == nullptr) l.bad("unknown expectation \"" + l.w[1] + "\"");
  return read_row(*row, l, 2);
}

// `input` must agree with what the reader returns: true exactly when that is an Input. read_script
// tests the flag for an `also` line itself but the stored command for the line before it.
struct CommandRow {
  std::string_view word;
  bool input;  // delivers an input, and so runs a frame (and may have `also` lines)
  Arguments arguments;
  Command (*read)(const Line&);
};

// clang-format off
constexpr CommandRow kCommands[] = {
//  word      input  arguments  usage                                           reader
  {"frames",  false, {1, 1,    "needs a frame count"},                        read_frames},
  {"seconds", false, {1, 1,    "needs a number of seconds"},                  read_seconds},
  {"press",   true,  {1, kAny, "needs one target"},                           read_press},
  {"call",    true,  {2, 2,    "needs a target and a handler"},               read_call},
  {"focus",   true,  {1, 1,    "needs on or off"},                            read_focus},
  {"key",     true,  {2, 2,    "needs back down or back up"},                 read_key},
  {"screen",  true,  {2, 2,    "needs a width and a height in pixels"},       read_screen},
  {"ad",      true,  {2, kAny, "needs banner or interstitial and an event"},  read_ad},
  {"share",   true,  {1, 1,    "needs choose or dismiss"},                    read_share},
  {"push",    true,  {1, kAny, "needs token or message"},                     read_push},
  {"java",    false, {2, 2,    "needs fail NAME"},                            read_java},
  {"expect",  false, {1, kAny, "needs what to expect"},                       read_expect},
};
// clang-format on

// "(press, call, ...)": the input commands, in the table's order.
std::string input_words() {
  // Built from the table, so the message follows it when a command is added; now it gives "(press,
  // call, focus, key, screen, ad, share, push)".
  std::string words;
  for (const auto& row : kCommands)
    if (row.input) words += (words.empty() ? "" : ", ") + std::string(row.word);
  return "(" + words + ")";
}

// `host screen W H`, `host android on|off`, `host editor on|off`, `host fps N`
// and `host pref KEY VALUE`: what the host must be for the script, set
// before the first frame.
void read_host_line(ScriptHost& host, const Line& l, bool after_other_lines) {
  const auto& w = l.w;
  const auto n = w.size();
  // Host lines are not stored among the script's lines, so several of them may follow each other;
  // the first stored command ends them.
  if (after_other_lines) l.bad("host lines come before every other line");
  if (n < 2) l.bad("needs what to set");
  const std::string& what = w[1];
  // Each setting is an optional, and one that holds a value has been set by an earlier line.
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
    // The count is tested before w[2] and w[3] are touched; a wrong count leaves both empty and
    // gets the same message as a bad number.
    const auto width = n == 4 ? integer(w[2]) : std::nullopt;
    const auto height = n == 4 ? integer(w[3]) : std::nullopt;
    if (!width || !height || *width <= 0 || *height <= 0 || *width > 100'000 || *height > 100'000)
      l.bad("needs a width and a height in pixels");
    host.screen = ScreenSize{static_cast<int>(*width), static_cast<int>(*height)};
  } else if (what == "android") {
    on_off(host.android);
  } else if (what == "editor") {
    on_off(host.editor);
  } else if (what == "fps") {
    once(host.fps.has_value());
    const auto fps = n == 3 ? integer(w[2]) : std::nullopt;
    if (!fps || *fps < 1 || *fps > 1000) l.bad("needs a frame rate from 1 to 1000");
    host.fps = static_cast<int>(*fps);
  } else if (what == "pref") {
    if (n < 4) l.bad("needs a key and a value");
    for (const auto& p : host.prefs)
      if (p.key == w[2]) l.bad("sets pref " + w[2] + " a second time");
    const std::string value = l.after(3);
    StoredPref pref{w[2], true, 0, {}};
    if (const auto number = integer(value)) {
      // The script's numbers are read as long long but a stored integer is an int, so a value such
      // as 3000000000 is refused instead of being cut down.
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

// Plays one script once. It keeps references to the script and the host, so both must outlive it,
// and `line_` points into the script's lines for the messages.
class Runner {
 public:
  Runner(const Script& script, HeadlessHost& host) : script_(script), host_(host) {}

  void run() {
    // With `press A`, `also press B`, `expect scene S`, both presses are queued, and reaching the
    // expectation runs their one frame before the scene is checked. The call after the loop runs
    // the frame of an input that ends the script.
    for (const auto& line : script_.lines) {
      line_ = &line;
      if (!line.also) run_due_frame();
      // Overload resolution picks the `run` for the command; those for Input and Expect visit once
      // more, since these are variants themselves.
      std::visit([this](const auto& command) { run(command); }, line.command);
    }
    run_due_frame();
  }

 private:
  [[noreturn]] void fail_script(const std::string& problem) const {
    throw ScriptError(script_.name + ":" + std::to_string(line_->number) + ": " + problem);
  }
  // For a script that was carried out but whose app did not do as expected; unlike fail_script it
  // repeats the line, so the message shows what was asked.
  [[noreturn]] void fail_expect(const std::string& problem) const {
    throw ExpectationFailed(script_.name + ":" + std::to_string(line_->number) + ": " +
                            line_->text + ": " + problem);
  }

  Engine& engine() { return host_.engine(); }
  // Once the engine is quitting, further inputs are dropped and make no frame due, but
  // expectations are still checked, so `expect quit` can follow.
  bool stopped() { return engine().quitting(); }

  // An input line's frame runs once the `also` lines after it have added
  // theirs.
  void run_due_frame() {
    // The flag is cleared before the frame runs, so each batch of inputs gets one frame, even if
    // that frame throws.
    if (std::exchange(frame_due_, false)) host_.run_frame();
  }

  // Delivers `input` in the input stage of one frame.
  template <class F>
  void deliver(F&& input) {
    // The callable is kept until the frame runs, after the calling `run` has returned, so callers
    // capture by value. The same holds for deliver_press.
    if (stopped()) return;
    engine().post(std::forward<F>(input));
    frame_due_ = true;
  }
  // Delivers `press` in the press stage of one frame, as a button would.
  template <class F>
  void deliver_press(F&& press) {
    if (stopped()) return;
    engine().post_press(std::forward<F>(press));
    frame_due_ = true;
  }

  // An SDK or push report: the services queue it for the input stage of
  // the frame that runs next.
  template <class F>
  void arrive(F&& report) {
    if (stopped()) return;
    // Unlike in deliver, the report is made at once, which is why its callers may capture by
    // reference.
    report();
    frame_due_ = true;
  }

  struct Resolved {
    ObjectRef object;
    const ClassInfo* cls = nullptr;  // set for a bare @Class
  };

  // Finds the object a target names, or fails the script. `inactive_ok` matters only for a plain
  // name; a class is looked for on objects active in the hierarchy, and the first behaviour that
  // fits is used, even when its field turns out to be unusable.
  Resolved resolve(const Target& t, bool inactive_ok) {
    Scene& s = *engine().scene();
    if (!t.by_class) {
      auto found = inactive_ok ? s.find_any(t.name) : s.find(t.name);
      if (!found)
        fail_script("no " + std::string(inactive_ok ? "" : "active ") + "object named \"" + t.name +
                    "\" in scene " + std::string(s.name()));
      return {*found, nullptr};
    }
    for (auto& b : s.behaviours()) {
      if (b.ended || b.behaviour->class_info().name != t.name || !s.active_in_hierarchy(b.object))
        continue;
      if (t.field.empty()) return {s.ref(b.object), &b.behaviour->class_info()};
      const FieldInfo* f = b.behaviour->class_info().find_field(t.field);
      if (f == nullptr) fail_script("class " + t.name + " has no field \"" + t.field + "\"");
      // The address is untyped, so the casts below must match the field's kind exactly.
      void* at = f->address(*b.behaviour);
      ObjectRef ref;
      try {
        switch (f->kind) {
          case FieldKind::object:
            ref = *static_cast<ObjectRef*>(at);
            break;
          case FieldKind::button:
            ref = static_cast<ButtonRef*>(at)->object();
            break;
          case FieldKind::object_list:
            if (!t.index) fail_script("field \"" + t.field + "\" is a list: give an [index]");
            ref = static_cast<ObjectList*>(at)->at(*t.index);
            break;
          default:
            fail_script("field \"" + t.field + "\" does not reference an object");
        }
      } catch (const NullReferenceError& e) {
        fail_script("@" + t.name + "." + t.field + ": " + e.what());
      } catch (const IndexError& e) {
        fail_script("@" + t.name + "." + t.field + ": " + e.what());
      }
      if (!ref.valid()) fail_script("@" + t.name + "." + t.field + " is unassigned or destroyed");
      return {ref, nullptr};
    }
    fail_script("no active object carries " + t.name + " in scene " + std::string(s.name()));
  }

  // The frame of an input line before has already run by now, so `press A` followed by `frames 2`
  // passes three frame times.
  void run(const commands::Frames& c) { host_.run_frames(c.count); }
  void run(const commands::Seconds& c) { host_.run_frames(host_.frames_for(c.seconds)); }
  void run(const commands::JavaFail& c) { host_.services().fail_next(c.name); }

  void run(const Input& input) {
    std::visit([this](const auto& command) { run(command); }, input);
  }

  void run(const commands::Press& c) {
    if (stopped()) return;
    // The target is looked up now, not in the frame. In an `also` line it is therefore resolved
    // before the inputs it shares the frame with have had any effect.
    const Resolved r = resolve(c.target, false);
    if (!engine().scene()->object(r.object).prepared->button)
      fail_script("object \"" + std::string(r.object.name()) + "\" has no button");
    deliver_press([this, ref = r.object] { engine().click(ref); });
  }

  void run(const commands::Call& c) {
    if (stopped()) return;
    const Resolved r = resolve(c.target, false);
    // Checked before anything is queued, so a misspelled handler fails at its own line. A bare
    // @Class accepts only that class's behaviour; any other target accepts every behaviour on the
    // object.
    bool has = false;
    for (auto slot : engine().scene()->object(r.object).behaviours) {
      const ClassInfo& cls = engine().scene()->behaviours()[slot].behaviour->class_info();
      has = has || ((r.cls == nullptr || &cls == r.cls) && cls.find_handler(c.handler) != nullptr);
    }
    if (!has)
      fail_script("nothing on \"" + std::string(r.object.name()) + "\" has a handler \"" +
                  c.handler + "\"");
    deliver_press(
        [this, r, handler = c.handler] { engine().call_handler(r.object, r.cls, handler); });
  }

  void run(const commands::Focus& c) {
    deliver([this, on = c.on] { engine().focus_changed(on); });
  }

  void run(const commands::BackKey& c) {
    deliver([this, down = c.down] { host_.system().set_key(kEscapeKey, down); });
  }

  void run(const commands::Screen& c) {
    // Both steps belong to the same input stage, and the size is set first so that the engine
    // finds the new one when it is told of the change.
    deliver([this, size = c.size] {
      host_.system().set_screen(size);
      engine().screen_changed();
    });
  }

  void run(const commands::Ad& c) {
    arrive([&] { host_.services().ad_event(engine(), c.banner, c.event, c.error); });
  }

  // An event for one given ad, as a recording names it.
  void run(const commands::NumberedAd& c) {
    HostServices& services = host_.services();
    // This counts the ads made by the frames run so far. An ad that a press in the same frame
    // would create does not exist yet, so its event needs a line without `also`.
    if (c.number > services.ads_made())
      fail_script("the app has made " + std::to_string(services.ads_made()) + " ads, no " +
                  c.number_word);
    // An ad that has ended answers nothing, whatever its kind.
    if (const auto is_banner = services.ad_is_banner(c.number); is_banner && *is_banner != c.banner)
      fail_script("ad " + c.number_word + " is " + (c.banner ? "an interstitial" : "a banner"));
    arrive([&] { services.ad_event_to(engine(), c.number, c.event, c.error); });
  }

  void run(const commands::Share& c) {
    deliver([this, choose = c.choose] {
      engine().emit("share", choose ? "choose" : "dismiss");
      host_.services().close_sheet();
    });
  }

  void run(const commands::PushToken& c) {
    arrive([&] { host_.services().push_token(engine(), {c.token}); });
  }

  void run(const commands::PushMessage& c) {
    arrive([&] { host_.services().push_message(engine(), {c.sender, {}}); });
  }

  void run(const Expect& expect) {
    std::visit([this](const auto& e) { check(e); }, expect);
  }

  void check(const commands::ExpectActive& e) {
    // Inactive objects must be found here, or `expect inactive NAME` could never hold. In
    // @Class.field the object carrying the class must still be active, while the one the field
    // refers to need not be.
    const Resolved r = resolve(e.target, true);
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
      // Presence is tested first, so a key that was never stored fails as such, whatever get_int
      // gives for it.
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
    // Lines are collected here until an expectation is met, and a match must be the whole line.
    // Meeting one discards all collected so far, later ones included: after a, b, c were logged,
    // `expect log b` passes and `expect log c` then needs c logged again.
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
    // The count must match exactly; more errors than expected fail just as fewer do.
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
    // O_NONBLOCK keeps the open from hanging on a named pipe that has no writer; the pipe is then
    // refused by the test for a regular file. `named` closes the descriptor on every way out,
    // while standard input is not owned and stays open.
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
    // Tested before the append, so the text never grows past the limit; a script of exactly that
    // size is still accepted.
    if (text.size() + static_cast<std::size_t>(n) > kMaxScriptBytes)
      throw ScriptError(file + ": longer than " + std::to_string(kMaxScriptBytes >> 20) +
                        " MiB; a script is at most that");
    text.append(buffer.data(), static_cast<std::size_t>(n));
  }
  std::istringstream in(std::move(text));
  return read_script(in, file);
}

// A hand-edited line must not hold the run for days.
void bound_wait(const Script& script, const Line& line) {
  // Looks at the command stored last, so it must be called right after the push. The frame rate is
  // final by then, since host lines come first; without one kWaitFps stands in. Other commands
  // pass untouched.
  const Command& command = script.lines.back().command;
  const long fps = script.host.fps.value_or(kWaitFps);
  const long most = static_cast<long>(kMaxWaitSeconds) * fps;
  const auto* frames = std::get_if<commands::Frames>(&command);
  const auto* seconds = std::get_if<commands::Seconds>(&command);
  if ((frames != nullptr && frames->count > most) ||
      (seconds != nullptr && seconds->seconds > kMaxWaitSeconds))
    line.bad("waits longer than a day (" + std::to_string(kMaxWaitSeconds) + " seconds, " +
             std::to_string(most) + " frames at " + std::to_string(fps) +
             " a second); a single wait is at most that");
}

Script read_script(std::istream& in, std::string name) {
  Script script;
  script.name = std::move(name);
  std::string text;
  int line_number = 0;
  while (std::getline(in, text)) {
    ++line_number;
    const auto where = [&] { return script.name + ":" + std::to_string(line_number) + ": "; };
    // Measured on the line as read, with its indentation and any carriage return still there.
    if (text.size() > kMaxScriptLine)
      throw ScriptError(where() + "longer than " + std::to_string(kMaxScriptLine) +
                        " bytes; a line is at most that");
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const auto first = text.find_first_not_of(" \t");
    // A # starts a comment only as the first character after the blanks; later in a line it is
    // content, as in `ad banner #2 loaded`.
    if (first == std::string::npos || text[first] == '#') continue;
    text = text.substr(first);
    // `also LINE` puts LINE's input into the frame of the input line before.
    const auto leading = split(text);
    // The word is cut off and the rest is read like any other line, so the stored text and the
    // messages about it begin at the input command.
    const bool also = !leading.empty() && leading.front() == "also";
    if (also) {
      text = after_words(text, 1);
      text.erase(0, text.find_first_not_of(" \t"));
      if (split(text).empty())
        throw ScriptError(where() + "also needs an input line after it: also");
    }
    const std::vector<std::string> words = split(text);
    // Words are also split at other white space (a vertical tab, a form
    // feed, another carriage return): a line of only that is blank too.
    if (words.empty()) continue;
    Line line{script.name, line_number, text, words, {}};
    const std::string& cmd = words[0];
    const CommandRow* row = find_row(kCommands, cmd);
    // This also turns away `also host` and a second `also`, as neither has a row in the table.
    if (also && (row == nullptr || !row->input))
      line.bad("also goes with an input line " + input_words());
    // Blank lines and comments are not stored, so they may stand between an input line and its
    // `also` line; a wait or an expectation may not.
    if (also &&
        (script.lines.empty() || !std::holds_alternative<Input>(script.lines.back().command)))
      line.bad("also needs an input line, or another also line, just before it");
    if (cmd == "host") {
      read_host_line(script.host, line, !script.lines.empty());
      continue;
    }
    if (row == nullptr) line.bad("unknown command \"" + cmd + "\"");
    script.lines.push_back({line_number, text, also, read_row(*row, line, 1)});
    bound_wait(script, line);
  }
  // The loop ends the same way at the end of the text and on a failed read; only this test keeps a
  // script cut short from being run as if it were whole.
  if (in.bad())
    throw ScriptError(script.name + ": cannot be read after line " + std::to_string(line_number));
  return script;
}

// Each call has its own Runner, so log lines collected and not yet matched do not carry over to
// another script.
void run_script(const Script& script, HeadlessHost& host) { Runner(script, host).run(); }

}  // namespace zamrosa
