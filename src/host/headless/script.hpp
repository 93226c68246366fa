// The headless script: one command a line, read and checked as a whole
// before anything runs (see docs/headless.md for the commands).
#pragma once

#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/prefs_store.hpp"
#include "host/headless/script_commands.hpp"
#include "platform/system.hpp"

namespace zamrosa {

class HeadlessHost;

// A line that cannot be read, or a target that cannot be found when its
// line runs: exit status 2.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An `expect` that did not hold: exit status 1.
class ExpectationFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One line, read: its number and text name it in messages, and its
// command is all that runs.
struct ScriptLine {
  int number = 0;
  std::string text;   // without an `also` in front
  bool also = false;  // `also LINE`: into the frame of the input line before
  commands::Command command;
};

// What the script's `host` lines ask of the host, before the first frame;
// each is unset where the script says nothing.
struct ScriptHost {
  std::optional<ScreenSize> screen;
  std::optional<bool> android;
  std::optional<bool> editor;
  std::optional<int> fps;
  std::vector<StoredPref> prefs;
};

struct Script {
  std::string name;
  std::vector<ScriptLine> lines;
  ScriptHost host;
};

// What a script may hold: far more than any hand-written or generated one
// needs, and a bound on what a mistaken file can make the app keep.
inline constexpr std::size_t kMaxScriptBytes = 8U << 20;
inline constexpr std::size_t kMaxScriptLine = 4096;
// A single `frames` or `seconds` wait: a day, as frames at the script's
// `host fps` (60 without one), far more than a recorded session holds.
inline constexpr int kMaxWaitSeconds = 24 * 60 * 60;
inline constexpr int kWaitFps = 60;

// Throws ScriptError naming the line for anything it cannot read.
Script read_script(std::istream& in, std::string name);
// Reads the script FILE, or standard input for "-" (at most kMaxScriptBytes
// either way); a named FILE must be a regular file. Throws ScriptError.
Script read_script_file(const std::string& file);

// Runs every line; throws ExpectationFailed or ScriptError.
void run_script(const Script& script, HeadlessHost& host);

}  // namespace zamrosa
