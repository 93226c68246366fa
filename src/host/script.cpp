/*
 * Reads a script of commands, checks it line by line, and plays it against a headless host.
 * read_script_file gathers the bytes under a size limit and hands them to read_script, which
 * refuses a malformed line before anything runs and stores the rest with their words and parsed
 * target. Runner then executes them in order and unpacks numbers and quoted texts without testing
 * them again, so a check loosened in read_script must be matched there. Input lines only mark a
 * frame as due; it runs before the next line that is not an `also` line, so expectations see its
 * results.
 */
#include "host/script.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <sstream>
#include <utility>

#include "host/headless.hpp"
#include "platform/errors.hpp"

namespace zamrosa {
namespace {

// Splits at any white space the stream knows, while after_words below knows only spaces and tabs.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The text after the first `n` words, without the space that separates them.
std::string after_words(const std::string& text, std::size_t n) {
  // Each round skips blanks and then one word, leaving `at` on the blank after it. Only that one
  // blank is dropped: `expect log  hi` with n = 2 gives ` hi`, its second space kept.
  std::size_t at = 0;
  for (std::size_t i = 0; i < n; ++i) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string::npos) return {};
    at = text.find_first_of(" \t", at);
    if (at == std::string::npos) return {};
  }
  return at + 1 <= text.size() ? text.substr(at + 1) : std::string();
}

std::optional<long long> integer(const std::string& word) {
  long long value = 0;
  // from_chars takes no leading space or plus sign and reports overflow; comparing `end` refuses
  // words such as `12px`.
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

std::optional<double> number(const std::string& word) {
  try {
    std::size_t used = 0;
    // stod throws on a word that is no number or is out of range, stops early at `1.5s`, and
    // accepts `inf` and `nan`; the checks here refuse all of these.
    const double value = std::stod(word, &used);
    if (used != word.size() || !std::isfinite(value)) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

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
  // For `@Shop.items[2]` the name is `Shop`, the field `items` and the index 2. Without a dot,
  // substr takes npos as its length and the name is all the rest.
  t.name = rest.substr(0, dot);
  if (t.name.empty()) return std::nullopt;
  if (dot == std::string::npos) return t;
  std::string field = rest.substr(dot + 1);
  if (const auto bracket = field.find('['); bracket != std::string::npos) {
    if (field.back() != ']') return std::nullopt;
    // With `items[2]` the bracket is at 5 and the size is 8, so one character is taken from 6.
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
      if (i + 2 >= text.size()) return std::nullopt;
      c = text[++i];
      if (c == 'n')
        c = '\n';
      else if (c != '"' && c != '\\')
        return std::nullopt;
    } else if (c == '"') {
      return std::nullopt;
    }
    out += c;
  }
  return out;
}

// The lines that deliver an input, and so run a frame.
bool is_input(const std::string& command) {
  // `java` is left out: it takes effect at once and makes no frame due, so `also` cannot join it.
  for (std::string_view c : {"press", "call", "focus", "key", "screen", "ad", "share", "push"})
    if (command == c) return true;
  return false;
}

// `ad KIND #N EVENT`: the ad the app made N-th (banners and interstitials
// counted together).
std::optional<std::uint32_t> ad_number(const std::string& word) {
  if (word.size() < 2 || word[0] != '#') return std::nullopt;
  const auto n = integer(word.substr(1));
  if (!n || *n < 1 || *n > 1'000'000) return std::nullopt;
  return static_cast<std::uint32_t>(*n);
}

// Plays one script on one host. Misuse of the script ends in ScriptError, an unmet expectation in
// ExpectationFailed, both with the script's name and line number; either throw ends the run.
class Runner {
 public:
  Runner(const Script& script, HeadlessHost& host) : script_(script), host_(host) {}

  void run() {
    for (const auto& line : script_.lines) {
      line_ = &line;
      // The frame owed by earlier input runs first, so this line meets its outcome. An `also` line
      // skips that and adds to the same frame.
      if (!line.also) run_due_frame();
      execute(line);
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
    // exchange clears the flag before the frame runs, so one due frame runs once however many
    // lines asked for it.
    if (std::exchange(frame_due_, false)) host_.run_frame();
  }

  // Delivers `input` in the input stage of one frame.
  template <class F>
  void deliver(F&& input) {
    // Once the app is quitting, input is dropped without a word and no frame becomes due.
    if (stopped()) return;
    // The callable runs later, in the frame, so callers capture values and not locals of execute
    // by reference.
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
    // Called right away, unlike deliver's callable, which is why callers may capture by reference.
    report();
    frame_due_ = true;
  }

  // What a target came to: an object, and with it the class, if one is set, that `call` is limited
  // to.
  struct Resolved {
    ObjectRef object;
    const ClassInfo* cls = nullptr;  // set for a bare @Class
  };

  // Finds the object a target means, or fails the script. inactive_ok widens only the search by
  // name; `@Class` still needs a carrier active in the hierarchy. The first match in the order of
  // behaviours() decides, and an object reached through a field may itself be inactive.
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
      // The address is untyped; f->kind tells what lies there, so each case must cast to the type
      // of its kind.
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
            // The reader accepts a list field without an index, as the field's kind is known only
            // here.
            if (!t.index) fail_script("field \"" + t.field + "\" is a list: give an [index]");
            ref = static_cast<ObjectList*>(at)->at(*t.index);
            break;
          default:
            fail_script("field \"" + t.field + "\" does not reference an object");
        }
      } catch (const NullReferenceError& e) {
        // A null reference or an index outside the list becomes an error that names the script's
        // line.
        fail_script("@" + t.name + "." + t.field + ": " + e.what());
      } catch (const IndexError& e) {
        fail_script("@" + t.name + "." + t.field + ": " + e.what());
      }
      if (!ref.valid()) fail_script("@" + t.name + "." + t.field + " is unassigned or destroyed");
      // No class goes with a field: `call` may then use a handler on whatever behaviour the object
      // has.
      return {ref, nullptr};
    }
    fail_script("no active object carries " + t.name + " in scene " + std::string(s.name()));
  }

  void execute(const ScriptLine& line) {
    const auto& w = line.words;
    const std::string& cmd = w[0];
    if (cmd == "frames") {
      // The reader capped the count at 100'000'000, so the cast to int keeps it. These frames run
      // now, not as a due frame.
      host_.run_frames(static_cast<int>(*integer(w[1])));
    } else if (cmd == "seconds") {
      host_.run_frames(host_.frames_for(*number(w[1])));
    } else if (cmd == "press") {
      // Tested before resolve, so that a target missing after the app quits does not fail the
      // script.
      if (stopped()) return;
      const Resolved r = resolve(*line.target, false);
      if (!engine().scene()->object(r.object).prepared->button)
        fail_script("object \"" + std::string(r.object.name()) + "\" has no button");
      deliver_press([this, ref = r.object] { engine().click(ref); });
    } else if (cmd == "call") {
      if (stopped()) return;
      const Resolved r = resolve(*line.target, false);
      bool has = false;
      // One behaviour with the handler is enough; for a bare `@Class` only that class counts.
      // Checking here names the script line, before call_handler runs in the frame.
      for (auto slot : engine().scene()->object(r.object).behaviours) {
        const ClassInfo& c = engine().scene()->behaviours()[slot].behaviour->class_info();
        has = has || ((r.cls == nullptr || &c == r.cls) && c.find_handler(w[2]) != nullptr);
      }
      if (!has)
        fail_script("nothing on \"" + std::string(r.object.name()) + "\" has a handler \"" + w[2] +
                    "\"");
      deliver_press([this, r, handler = w[2]] { engine().call_handler(r.object, r.cls, handler); });
    } else if (cmd == "focus") {
      deliver([this, on = w[1] == "on"] { engine().focus_changed(on); });
    } else if (cmd == "key") {
      deliver([this, down = w[2] == "down"] { host_.system().set_key(kEscapeKey, down); });
    } else if (cmd == "screen") {
      const ScreenSize size{static_cast<int>(*integer(w[1])), static_cast<int>(*integer(w[2]))};
      // The size is in place before the engine hears of the change.
      deliver([this, size] {
        host_.system().set_screen(size);
        engine().screen_changed();
      });
    } else if (cmd == "ad" && ad_number(w[2])) {
      // Must be tried before the plain form, whose w[2] is an event word. The reader requires
      // three words, so w[2] exists.
      ad_to(line);
    } else if (cmd == "ad") {
      ad(line);
    } else if (cmd == "share") {
      deliver([this, choose = w[1] == "choose"] {
        engine().emit("share", choose ? "choose" : "dismiss");
        host_.services().close_sheet();
      });
    } else if (cmd == "java") {
      // Takes effect at once, even while quitting, and makes no frame due.
      host_.services().fail_next(w[2]);
    } else if (cmd == "push") {
      if (w[1] == "token")
        arrive([&] { host_.services().push_token(engine(), {line.rest}); });
      else
        arrive([&] { host_.services().push_message(engine(), {line.rest, {}}); });
    } else {
      expect(line);
    }
  }

  void ad(const ScriptLine& line) {
    const auto& w = line.words;
    const bool banner = w[1] == "banner";
    const AdEvent event = *ad_event_from_word(w[2]);
    const std::string error = event == AdEvent::failed ? after_words(line.text, 3) : std::string();
    arrive([&] { host_.services().ad_event(engine(), banner, event, error); });
  }

  // An event for one given ad, as a recording names it.
  void ad_to(const ScriptLine& line) {
    const auto& w = line.words;
    const std::uint32_t id = *ad_number(w[2]);
    HostServices& services = host_.services();
    const bool banner = w[1] == "banner";
    // Unlike those of `press` and `call`, these checks also run once the app is quitting; arrive
    // drops just the event.
    if (id > services.ads_made())
      fail_script("the app has made " + std::to_string(services.ads_made()) + " ads, no " + w[2]);
    // An ad that has ended answers nothing, whatever its kind.
    if (const auto is_banner = services.ad_is_banner(id); is_banner && *is_banner != banner)
      fail_script("ad " + w[2] + " is " + (banner ? "an interstitial" : "a banner"));
    const AdEvent event = *ad_event_from_word(w[3]);
    const std::string error = event == AdEvent::failed ? after_words(line.text, 4) : std::string();
    arrive([&] { services.ad_event_to(engine(), id, event, error); });
  }

  // Checks a state at once, without running a frame: run() has already run the one due.
  void expect(const ScriptLine& line) {
    const auto& w = line.words;
    const std::string& what = w[1];
    if (what == "active" || what == "inactive") {
      // Inactive objects are let in by name, or `expect inactive` could not find its object.
      const Resolved r = resolve(*line.target, true);
      const bool active = r.object.active_self();
      if (active != (what == "active"))
        fail_expect("\"" + std::string(r.object.name()) + "\" is " +
                    (active ? "active" : "inactive"));
    } else if (what == "pref") {
      PrefsStore& prefs = host_.prefs();
      const std::string& key = w[2];
      const std::string value = after_words(line.text, 3);
      // Bare `none` means no stored key, a bare number an integer and quotes a text, so `"none"`
      // and `"5"` are texts.
      if (value == "none") {
        if (prefs.has(key)) fail_expect("the key is stored");
      } else if (auto n = integer(value)) {
        if (!prefs.has(key)) fail_expect("the key is not stored");
        if (prefs.get_int(key) != *n) fail_expect("it holds " + std::to_string(prefs.get_int(key)));
      } else {
        const std::string text = *parse_quoted(value);
        if (prefs.get_text(key) != text) fail_expect("it holds \"" + prefs.get_text(key) + "\"");
      }
    } else if (what == "scene") {
      const std::string_view current = engine().scene()->name();
      if (current != w[2]) fail_expect("the current scene is " + std::string(current));
    } else if (what == "log") {
      for (auto& l : host_.trace().take_logs()) logs_.push_back(std::move(l));
      const std::string text = after_words(line.text, 2);
      for (const auto& l : logs_) {
        if (l == text) {
          // A match uses up the whole list: with A and B logged, `expect log A` drops B too, and
          // the next `expect log` sees only later lines.
          logs_.clear();
          return;
        }
      }
      std::string seen;
      for (const auto& l : logs_) seen += "\n  " + l;
      fail_expect(logs_.empty() ? "no line was logged since"
                                : "the lines logged since were:" + seen);
    } else if (what == "url") {
      if (host_.trace().last_url() != w[2])
        fail_expect(host_.trace().last_url().empty()
                        ? "no address was opened"
                        : "the last address was " + host_.trace().last_url());
    } else if (what == "quit") {
      if (!host_.trace().quit_seen()) fail_expect("the app did not quit");
    } else if (what == "errors") {
      if (host_.trace().errors() != *integer(w[2]))
        fail_expect(std::to_string(host_.trace().errors()) + " error(s) were reported");
    }
  }

  // References only: script and host must outlive the Runner.
  const Script& script_;
  HeadlessHost& host_;
  // Set by run() before each execute; the fail functions read it.
  const ScriptLine* line_ = nullptr;
  std::vector<std::string> logs_;
  bool frame_due_ = false;
};

// `host screen W H`, `host android on|off`, `host editor on|off`, `host fps N`
// and `host pref KEY VALUE`: what the host must be for the script, set
// before the first frame.
template <class Bad>
void read_host_line(ScriptHost& host, const std::vector<std::string>& w, const std::string& text,
                    const Bad& bad, bool after_other_lines) {
  // `bad` must throw: the code after a call to it may unpack values that the check has just
  // refused.
  const auto n = w.size();
  if (after_other_lines) bad("host lines come before every other line");
  if (n < 2) bad("needs what to set");
  const std::string& what = w[1];
  const auto once = [&](bool set) {
    if (set) bad("sets " + what + " a second time");
  };
  const auto on_off = [&](std::optional<bool>& flag) {
    once(flag.has_value());
    if (n != 3 || (w[2] != "on" && w[2] != "off")) bad("needs on or off");
    flag = w[2] == "on";
  };
  if (what == "screen") {
    once(host.screen.has_value());
    // w[2] and w[3] exist only with four words, so a wrong count becomes an empty value and fails
    // below.
    const auto width = n == 4 ? integer(w[2]) : std::nullopt;
    const auto height = n == 4 ? integer(w[3]) : std::nullopt;
    if (!width || !height || *width <= 0 || *height <= 0 || *width > 100'000 || *height > 100'000)
      bad("needs a width and a height in pixels");
    host.screen = ScreenSize{static_cast<int>(*width), static_cast<int>(*height)};
  } else if (what == "android") {
    on_off(host.android);
  } else if (what == "editor") {
    on_off(host.editor);
  } else if (what == "fps") {
    once(host.fps.has_value());
    const auto fps = n == 3 ? integer(w[2]) : std::nullopt;
    if (!fps || *fps < 1 || *fps > 1000) bad("needs a frame rate from 1 to 1000");
    host.fps = static_cast<int>(*fps);
  } else if (what == "pref") {
    if (n < 4) bad("needs a key and a value");
    for (const auto& p : host.prefs)
      if (p.key == w[2]) bad("sets pref " + w[2] + " a second time");
    const std::string value = after_words(text, 3);
    // `host pref coins 5` stores the integer 5; `host pref coins "5"` turns the entry into the
    // text 5.
    StoredPref pref{w[2], true, 0, {}};
    if (const auto number = integer(value)) {
      // integer() reads a long long, so the narrower int range is tested before the cast.
      if (*number < INT_MIN || *number > INT_MAX) bad("the value does not fit a stored integer");
      pref.value = static_cast<int>(*number);
    } else if (auto quoted = parse_quoted(value)) {
      pref.integer = false;
      pref.text = std::move(*quoted);
    } else {
      bad("the value must be a whole number or a \"quoted text\"");
    }
    host.prefs.push_back(std::move(pref));
  } else {
    bad("unknown host setting \"" + what + "\"");
  }
}

}  // namespace

Script read_script_file(const std::string& file) {
  // Standard input may be a pipe or a terminal; a named script must be a
  // file, since a folder reads as nothing and a device may never end.
  struct Input {
    // Zero is standard input, which the destructor leaves open; an opened script is closed on the
    // way out, by return or throw.
    int fd = 0;
    ~Input() {
      if (fd > 0) ::close(fd);
    }
  } input;
  if (file != "-") {
    // O_NONBLOCK keeps open from waiting on a named pipe without a writer, so the file type check
    // below can refuse it.
    input.fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (input.fd < 0) {
      input.fd = 0;
      throw ScriptError(file + ": cannot be read (" + std::strerror(errno) + ")");
    }
    struct stat st {};
    // If fstat fails, st is still zero, and the message is the one for no regular file.
    if (::fstat(input.fd, &st) != 0 || !S_ISREG(st.st_mode))
      throw ScriptError(
          file + (S_ISDIR(st.st_mode) ? ": is a folder, not a script" : ": is not a regular file"));
  }
  std::string text;
  std::array<char, 65536> buffer{};
  for (;;) {
    const ssize_t n = ::read(input.fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ScriptError(file + ": cannot be read (" + std::strerror(errno) + ")");
    if (n == 0) break;
    // Counted as bytes arrive, since standard input may have no size to ask for, and before
    // appending, so text stays within the limit.
    if (text.size() + static_cast<std::size_t>(n) > kMaxScriptBytes)
      throw ScriptError(file + ": longer than " + std::to_string(kMaxScriptBytes >> 20) +
                        " MiB; a script is at most that");
    text.append(buffer.data(), static_cast<std::size_t>(n));
  }
  std::istringstream in(std::move(text));
  return read_script(in, file);
}

// Turns the stream into checked lines, or throws at the first bad one. Blank and `#` lines are
// dropped but counted, so that messages give the line's place in the file.
Script read_script(std::istream& in, std::string name) {
  Script script;
  script.name = std::move(name);
  std::string text;
  int line_number = 0;
  while (std::getline(in, text)) {
    ++line_number;
    if (text.size() > kMaxScriptLine)
      throw ScriptError(script.name + ":" + std::to_string(line_number) + ": longer than " +
                        std::to_string(kMaxScriptLine) + " bytes; a line is at most that");
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos || text[first] == '#') continue;
    text = text.substr(first);
    // `also LINE` puts LINE's input into the frame of the input line before.
    const auto leading = split(text);
    const bool also = !leading.empty() && leading.front() == "also";
    if (also) {
      text = after_words(text, 1);
      text.erase(0, text.find_first_not_of(" \t"));
      if (split(text).empty())
        throw ScriptError(script.name + ":" + std::to_string(line_number) +
                          ": also needs an input line after it: also");
    }
    ScriptLine line{line_number, text, split(text), {}, {}, also};
    // Words are also split at other white space (a vertical tab, a form
    // feed, another carriage return): a line of only that is blank too.
    if (line.words.empty()) continue;
    // Throws each time, which the checks below count on when they unpack a value afterwards.
    const auto bad = [&](const std::string& problem) {
      throw ScriptError(script.name + ":" + std::to_string(line_number) + ": " + problem + ": " +
                        text);
    };
    const auto& w = line.words;
    const auto n = w.size();
    const std::string& cmd = w[0];
    const auto target = [&](std::size_t at) {
      line.target = parse_target(w[at]);
      if (!line.target) bad("bad target \"" + w[at] + "\"");
    };
    const auto one_of = [&](std::size_t at, std::initializer_list<std::string_view> words) {
      for (auto word : words)
        if (w[at] == word) return;
      bad("unknown word \"" + w[at] + "\"");
    };
    if (also && !is_input(cmd))
      bad("also goes with an input line (press, call, focus, key, screen, ad, share, push)");
    // lines.back() is the last stored line, so comments and blanks between do not matter. An
    // `also` line is stored under its own command, which lets several follow one input.
    if (also && (script.lines.empty() || !is_input(script.lines.back().words[0])))
      bad("also needs an input line, or another also line, just before it");
    if (cmd == "host") {
      // Host settings go to script.host and not to lines, so lines is empty until the first other
      // command.
      read_host_line(script.host, w, text, bad, !script.lines.empty());
      continue;
    }
    if (cmd == "ad" && n >= 3 && ad_number(w[2])) {
      if (n < 4) bad("needs an event after the ad's number");
      one_of(1, {"banner", "interstitial"});
      if (w[1] == "banner")
        one_of(3, {"loaded", "failed", "impression", "clicked"});
      else
        one_of(3, {"loaded", "failed", "impression", "clicked", "closed", "destroyed"});
      if (w[3] != "failed" && n != 4) bad("takes no text after the event");
    } else if (cmd == "frames") {
      if (n != 2 || !integer(w[1]) || *integer(w[1]) < 0 || *integer(w[1]) > 100'000'000)
        bad("needs a frame count");
    } else if (cmd == "seconds") {
      if (n != 2 || !number(w[1]) || *number(w[1]) < 0 || *number(w[1]) > 1e6)
        bad("needs a number of seconds");
    } else if (cmd == "press" && after_words(text, 1).starts_with('"')) {
      // `press "NAME"`: a name with spaces in it.
      auto object_name = parse_quoted(after_words(text, 1));
      if (!object_name || object_name->empty()) bad("needs a \"quoted name\" with \\\" and \\\\");
      // by_class is false, so a quoted `@Shop` is an object's name and not a class.
      line.target = Target{*object_name, false, {}, std::nullopt};
    } else if (cmd == "press") {
      if (n != 2) bad("needs one target");
      target(1);
    } else if (cmd == "call") {
      if (n != 3) bad("needs a target and a handler");
      target(1);
    } else if (cmd == "focus") {
      if (n != 2) bad("needs on or off");
      one_of(1, {"on", "off"});
    } else if (cmd == "key") {
      if (n != 3 || w[1] != "back") bad("needs back down or back up");
      one_of(2, {"down", "up"});
    } else if (cmd == "screen") {
      if (n != 3 || !integer(w[1]) || !integer(w[2]) || *integer(w[1]) <= 0 ||
          *integer(w[2]) <= 0 || *integer(w[1]) > 100'000 || *integer(w[2]) > 100'000)
        bad("needs a width and a height in pixels");
    } else if (cmd == "ad") {
      if (n < 3) bad("needs banner or interstitial and an event");
      one_of(1, {"banner", "interstitial"});
      if (w[1] == "banner")
        one_of(2, {"loaded", "failed", "impression", "clicked"});
      else
        one_of(2, {"loaded", "failed", "impression", "clicked", "closed", "destroyed"});
      if (w[2] != "failed" && n != 3) bad("takes no text after the event");
    } else if (cmd == "share") {
      if (n != 2) bad("needs choose or dismiss");
      one_of(1, {"choose", "dismiss"});
    } else if (cmd == "java") {
      if (n != 3 || w[1] != "fail") bad("needs fail NAME");
    } else if (cmd == "push") {
      if (n < 2) bad("needs token or message");
      one_of(1, {"token", "message"});
      // A token is taken as it stands, inner spaces included, and may be empty.
      line.rest = after_words(text, 2);
      if (w[1] == "message") {
        // A quoted sender may be empty or blank, as a client's may.
        if (line.rest.starts_with('"')) {
          // A quoted sender with spaces is several words, so it is parsed before words are
          // counted.
          const auto sender = parse_quoted(line.rest);
          if (!sender) bad("the sender must be one word or a \"quoted text\"");
          line.rest = *sender;
        } else if (n != 3) {
          bad("needs one sender, or a \"quoted text\"");
        }
      }
    } else if (cmd == "expect") {
      if (n < 2) bad("needs what to expect");
      const std::string& what = w[1];
      if (what == "active" || what == "inactive") {
        if (n != 3) bad("needs one target");
        target(2);
      } else if (what == "pref") {
        if (n < 4) bad("needs a key and a value");
        const std::string value = after_words(text, 3);
        // Takes the same three forms that Runner::expect tells apart; a new one must be added in
        // both.
        if (value != "none" && !integer(value) && !parse_quoted(value))
          bad("the value must be a whole number, a \"quoted text\" or none");
      } else if (what == "scene" || what == "url") {
        if (n != 3) bad("needs one name");
      } else if (what == "log") {
        if (n < 3) bad("needs the text of the line");
      } else if (what == "quit") {
        if (n != 2) bad("takes nothing more");
      } else if (what == "errors") {
        if (n != 3 || !integer(w[2])) bad("needs a count");
      } else {
        bad("unknown expectation \"" + what + "\"");
      }
    } else {
      bad("unknown command \"" + cmd + "\"");
    }
    // `w` and `cmd` refer into line, so the move comes last.
    script.lines.push_back(std::move(line));
  }
  // getline ends the loop at the end of input and on a read failure alike; bad() tells the
  // failure.
  if (in.bad())
    throw ScriptError(script.name + ": cannot be read after line " + std::to_string(line_number));
  return script;
}

void run_script(const Script& script, HeadlessHost& host) { Runner(script, host).run(); }

}  // namespace zamrosa
