/*
 * Takes a script that has been read to an exit status. apply_host comes first and merges the
 * script's `host` settings into the options; run_headless_script then makes the host from those
 * options and runs the lines on it. Both steps happen inside script_status, so an error while the
 * host is being made becomes a message and a status just like one from a script line.
 */
#include "host/headless/script_run.hpp"

#include <new>

#include "catalogue/catalogue.hpp"
#include "engine/prefs_store.hpp"
#include "engine/scene_file.hpp"

namespace zamrosa {
namespace {

std::string screen_text(ScreenSize size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

}  // namespace

std::optional<std::string> apply_host(const Script& script, const GivenOptions& given,
                                      HeadlessOptions& options) {
  const ScriptHost& host = script.host;
  const std::string at = script.name + ": host ";
  if (host.screen) {
    // An option given by name conflicts only when its value differs. Settings handled before the
    // conflict are already written to `options`, so a caller that gets a reason back must not run
    // with them.
    if (given.screen && (host.screen->width != options.screen.width ||
                         host.screen->height != options.screen.height))
      return at + "screen: the script is for a " + screen_text(*host.screen) +
             " screen, --screen gives " + screen_text(options.screen);
    options.screen = *host.screen;
  }
  if (host.fps) {
    if (given.fps && *host.fps != options.fps)
      return at + "fps: the script is for " + std::to_string(*host.fps) +
             " frames a second, --fps gives " + std::to_string(options.fps);
    options.fps = *host.fps;
  }
  if (host.android) {
    // By name only Android itself can be asked for, so only `host android off` can conflict.
    if (given.android && !*host.android)
      return at +
             "android: the script is for a platform other than Android, --android gives Android";
    options.android = *host.android;
  }
  if (host.editor) {
    if (given.editor && !*host.editor)
      return at + "editor: the script is for a run outside the editor, --editor gives the editor";
    options.editor = *host.editor;
  }
  // Replaces the whole list, even with an empty one.
  options.preset_prefs = host.prefs;
  return std::nullopt;
}

int run_headless_script(const Script& script, const HeadlessOptions& options, std::ostream& trace,
                        std::ostream& errors) {
  return script_status(script, trace, errors, [&] {
    // Made inside the callback, so it is already destroyed when a handler in script_status writes
    // its message.
    HeadlessHost host(options, app_classes(), &trace);
    run_script(script, host);
    trace.flush();
    return kScriptPassed;
  });
}

// An exception of a type not caught below goes on to the caller.
int script_status(const Script& script, std::ostream& trace, std::ostream& errors,
                  const std::function<int()>& run) {
  try {
    return run();
  } catch (const ExpectationFailed& e) {
    // Flushed first, so that the trace up to the failing line is out before the message.
    trace.flush();
    errors << "zamrosa: " << e.what() << '\n';
    return kScriptExpectFailed;
  } catch (const ScriptError& e) {
    trace.flush();
    errors << "zamrosa: " << e.what() << '\n';
    return kUsageError;
  } catch (const SceneError& e) {
    // A SceneError may carry several problems; each gets a line of its own.
    for (const auto& problem : e.problems()) errors << "zamrosa: " << problem << '\n';
    return kUsageError;
  } catch (const std::bad_alloc&) {
    trace.flush();
    errors << "zamrosa: " << script.name << ": out of memory; the script did not run to its end\n";
    return kUsageError;
  } catch (const PrefsLockError& e) {
    // Two runs on one file would each save over the other's progress.
    errors << "zamrosa: " << e.what() << '\n';
    return kUsageError;
  }
}

}  // namespace zamrosa
