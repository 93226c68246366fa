// A script run on the headless host from start to exit status, as the
// command runs `--headless --script` and the web page runs `?script=`.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "host/headless/headless.hpp"
#include "host/headless/script.hpp"

namespace zamrosa {

// Exit statuses of a script run: see docs/headless.md.
inline constexpr int kScriptPassed = 0;
inline constexpr int kScriptExpectFailed = 1;
inline constexpr int kUsageError = 2;

// Which host options were given by name (on the command line), so that a
// script's `host` line that says otherwise is refused rather than obeyed.
struct GivenOptions {
  bool screen = false;
  bool fps = false;
  bool android = false;
  bool editor = false;
};

// Sets what the script's `host` lines ask for; the reason when an option
// given by name asks for something else.
std::optional<std::string> apply_host(const Script& script, const GivenOptions& given,
                                      HeadlessOptions& options);

// Runs `run`, which makes a host and runs `script` on it (returning the
// status of a run that got to its end), and turns what it throws into the
// exit status and a message ("zamrosa: ...") on `errors`.
int script_status(const Script& script, std::ostream& trace, std::ostream& errors,
                  const std::function<int()>& run);

// Runs `script` on a headless host made from `options` (apply_host done)
// with the app's classes, the trace to `trace` and messages ("zamrosa:
// ...") to `errors`. Returns the exit status.
int run_headless_script(const Script& script, const HeadlessOptions& options, std::ostream& trace,
                        std::ostream& errors);

}  // namespace zamrosa
