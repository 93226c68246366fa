// Running a script: each command in turn, its inputs delivered to the
// engine and its expectations checked against what the run did.
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "host/headless/headless.hpp"
#include "host/headless/script.hpp"

namespace zamrosa {
namespace {

using commands::Expect;

// Walks the script's lines in order and holds back the frame of an input line until the next line
// without `also`, or the end. With `press A`, `also press B`, `frames 2`, both presses are
// delivered, then one frame runs for them, then two more. Script and host are held by reference
// and must outlive the runner.
class Runner {
 public:
  Runner(const Script& script, HeadlessHost& host) : script_(script), host_(host) {}

  void run() {
    for (const auto& line : script_.lines) {
      line_ = &line;
      // Runs the frame of the input before this line, so that an `expect` after an input sees what
      // that input did. An `also` line skips this to join the same frame.
      if (!line.also) run_due_frame();
      // The type held in the variant picks the matching run() overload below; a command type
      // without one does not compile.
      std::visit([this](const auto& command) { run(command); }, line.command);
    }
    // The last input has no line after it to set off its frame.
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
    // The flag is cleared before the frame runs, so one input group gets one frame.
    if (std::exchange(frame_due_, false)) host_.run_frame();
  }

  // Hands one input to the engine for the next frame; a target that finds
  // nothing to act on ends the script.
  void deliver(const Input& in) {
    // Once the app is quitting, an input is dropped: its target is not looked up and no frame
    // falls due for it.
    if (stopped()) return;
    try {
      engine().deliver(in);
    } catch (const TargetError& e) {
      fail_script(e.what());
    }
    // Set only after the engine has taken the input.
    frame_due_ = true;
  }

  // Turns a target that is not found into a ScriptError naming the line, as deliver does.
  Engine::Resolved resolve(const Target& t, bool inactive_ok) {
    try {
      return engine().resolve(t, inactive_ok);
    } catch (const TargetError& e) {
      fail_script(e.what());
    }
  }

  void run(const commands::Frames& c) { host_.run_frames(c.count); }
  // The host does the conversion, since the frame rate is its own.
  void run(const commands::Seconds& c) { host_.run_frames(host_.frames_for(c.seconds)); }
  void run(const commands::JavaFail& c) { host_.services().fail_next(c.name); }

  void run(const Input& in) {
    // An event for one given ad, as a recording names it, must name an ad
    // of its kind that the app made.
    if (const auto* c = std::get_if<commands::NumberedAd>(&in); c != nullptr) {
      const HostServices& services = host_.services();
      // The reader has already refused numbers below 1, so only the upper end is checked: with 2
      // ads made so far, #3 ends the script. This runs before deliver, so it holds for a quitting
      // app too.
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
    // Inactive objects are accepted, since otherwise `expect inactive` could not find the very
    // object it asks about.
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
      // Asked first, so that a missing key gets a message of its own and is not reported as a
      // number.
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
    // Lines logged since the last `expect log` are collected here. A match then drops the whole
    // batch, also the lines after the matching one: with a, b and c logged, `expect log b` leaves
    // nothing for a following `expect log c`.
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
    // Only the last address counts; an earlier one that was opened in between is not found.
    if (host_.trace().last_url() != e.url)
      fail_expect(host_.trace().last_url().empty()
                      ? "no address was opened"
                      : "the last address was " + host_.trace().last_url());
  }

  void check(const commands::ExpectQuit&) {
    if (!host_.trace().quit_seen()) fail_expect("the app did not quit");
  }

  void check(const commands::ExpectErrors& e) {
    // The count must be exact: more errors than expected fail as well as fewer.
    if (host_.trace().errors() != e.count)
      fail_expect(std::to_string(host_.trace().errors()) + " error(s) were reported");
  }

  const Script& script_;
  HeadlessHost& host_;
  // Set before each command runs; the fail functions take the line's number and text from it.
  const ScriptLine* line_ = nullptr;
  std::vector<std::string> logs_;
  // Set by deliver, cleared by run_due_frame.
  bool frame_due_ = false;
};

}  // namespace

void run_script(const Script& script, HeadlessHost& host) { Runner(script, host).run(); }

}  // namespace zamrosa
