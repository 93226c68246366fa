#include "host/script.hpp"

#include <charconv>
#include <cmath>
#include <sstream>

#include "host/headless.hpp"
#include "platform/errors.hpp"

namespace zamrosa {
namespace {

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The text after the first `n` words, without the space that separates them.
std::string after_words(const std::string& text, std::size_t n) {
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
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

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
  t.name = rest.substr(0, dot);
  if (t.name.empty()) return std::nullopt;
  if (dot == std::string::npos) return t;
  std::string field = rest.substr(dot + 1);
  if (const auto bracket = field.find('['); bracket != std::string::npos) {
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

class Runner {
 public:
  Runner(const Script& script, HeadlessHost& host) : script_(script), host_(host) {}

  void run() {
    for (const auto& line : script_.lines) {
      line_ = &line;
      execute(line);
    }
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

  // Delivers `input` in the input stage of one frame.
  template <class F>
  void deliver(F&& input) {
    if (stopped()) return;
    engine().post(std::forward<F>(input));
    host_.run_frame();
  }

  // An SDK or push report: the services queue it for the input stage of
  // the one frame that runs next.
  template <class F>
  void arrive(F&& report) {
    if (stopped()) return;
    report();
    host_.run_frame();
  }

  struct Resolved {
    ObjectRef object;
    const ClassInfo* cls = nullptr;  // set for a bare @Class
  };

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

  void execute(const ScriptLine& line) {
    const auto& w = line.words;
    const std::string& cmd = w[0];
    if (cmd == "frames") {
      host_.run_frames(static_cast<int>(*integer(w[1])));
    } else if (cmd == "seconds") {
      host_.run_frames(host_.frames_for(*number(w[1])));
    } else if (cmd == "press") {
      if (stopped()) return;
      const Resolved r = resolve(*line.target, false);
      if (!engine().scene()->object(r.object).prepared->button)
        fail_script("object \"" + std::string(r.object.name()) + "\" has no button");
      deliver([this, ref = r.object] { engine().click(ref); });
    } else if (cmd == "call") {
      if (stopped()) return;
      const Resolved r = resolve(*line.target, false);
      bool has = false;
      for (auto slot : engine().scene()->object(r.object).behaviours) {
        const ClassInfo& c = engine().scene()->behaviours()[slot].behaviour->class_info();
        has = has || ((r.cls == nullptr || &c == r.cls) && c.find_handler(w[2]) != nullptr);
      }
      if (!has)
        fail_script("nothing on \"" + std::string(r.object.name()) + "\" has a handler \"" + w[2] +
                    "\"");
      deliver([this, r, handler = w[2]] { engine().call_handler(r.object, r.cls, handler); });
    } else if (cmd == "focus") {
      deliver([this, on = w[1] == "on"] { engine().focus_changed(on); });
    } else if (cmd == "key") {
      deliver([this, down = w[2] == "down"] { host_.system().set_key(kEscapeKey, down); });
    } else if (cmd == "screen") {
      const ScreenSize size{static_cast<int>(*integer(w[1])), static_cast<int>(*integer(w[2]))};
      deliver([this, size] {
        host_.system().set_screen(size);
        engine().screen_changed();
      });
    } else if (cmd == "ad") {
      ad(line);
    } else if (cmd == "share") {
      deliver([this, choose = w[1] == "choose"] {
        engine().emit("share", choose ? "choose" : "dismiss");
        host_.services().close_sheet();
      });
    } else if (cmd == "java") {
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
    static const std::pair<std::string_view, AdEvent> kEvents[] = {
        {"loaded", AdEvent::loaded},         {"failed", AdEvent::failed},
        {"impression", AdEvent::impression}, {"clicked", AdEvent::clicked},
        {"closed", AdEvent::closed},         {"destroyed", AdEvent::activity_destroyed}};
    AdEvent event = AdEvent::loaded;
    for (const auto& [word, e] : kEvents)
      if (w[2] == word) event = e;
    const std::string error = event == AdEvent::failed ? after_words(line.text, 3) : std::string();
    arrive([&] { host_.services().ad_event(engine(), banner, event, error); });
  }

  void expect(const ScriptLine& line) {
    const auto& w = line.words;
    const std::string& what = w[1];
    if (what == "active" || what == "inactive") {
      const Resolved r = resolve(*line.target, true);
      const bool active = r.object.active_self();
      if (active != (what == "active"))
        fail_expect("\"" + std::string(r.object.name()) + "\" is " +
                    (active ? "active" : "inactive"));
    } else if (what == "pref") {
      PrefsStore& prefs = host_.prefs();
      const std::string& key = w[2];
      const std::string value = after_words(line.text, 3);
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

  const Script& script_;
  HeadlessHost& host_;
  const ScriptLine* line_ = nullptr;
  std::vector<std::string> logs_;
};

}  // namespace

Script read_script(std::istream& in, std::string name) {
  Script script;
  script.name = std::move(name);
  std::string text;
  int line_number = 0;
  while (std::getline(in, text)) {
    ++line_number;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos || text[first] == '#') continue;
    text = text.substr(first);
    ScriptLine line{line_number, text, split(text), {}, {}};
    // Words are also split at other white space (a vertical tab, a form
    // feed, another carriage return): a line of only that is blank too.
    if (line.words.empty()) continue;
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
    if (cmd == "frames") {
      if (n != 2 || !integer(w[1]) || *integer(w[1]) < 0 || *integer(w[1]) > 100'000'000)
        bad("needs a frame count");
    } else if (cmd == "seconds") {
      if (n != 2 || !number(w[1]) || *number(w[1]) < 0 || *number(w[1]) > 1e6)
        bad("needs a number of seconds");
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
      line.rest = after_words(text, 2);
      if (w[1] == "message" && n != 3) bad("needs one sender");
    } else if (cmd == "expect") {
      if (n < 2) bad("needs what to expect");
      const std::string& what = w[1];
      if (what == "active" || what == "inactive") {
        if (n != 3) bad("needs one target");
        target(2);
      } else if (what == "pref") {
        if (n < 4) bad("needs a key and a value");
        const std::string value = after_words(text, 3);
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
    script.lines.push_back(std::move(line));
  }
  return script;
}

void run_script(const Script& script, HeadlessHost& host) { Runner(script, host).run(); }

}  // namespace zamrosa
