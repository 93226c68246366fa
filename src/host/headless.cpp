/*
 * Runs the engine without a window, at a clock derived from the frame number. The constructor
 * prepares all scenes and starts the engine, after which callers ask for frames one at a time or
 * by count.
 */
#include "host/headless.hpp"

#include <cmath>

namespace zamrosa {
namespace {
PrefsStore make_prefs(const HeadlessOptions& options, TracePrinter& trace) {
  // Without a path the store has no file and needs no way to log.
  if (!options.prefs) return PrefsStore(&trace);
  return PrefsStore(*options.prefs, &trace,
                    [&trace](std::string_view line) { trace.event("log", line); });
}
}  // namespace

HeadlessHost::HeadlessHost(const HeadlessOptions& options, ClassRegistry classes,
                           std::ostream* trace)
    : classes_(std::move(classes)),
      trace_(trace),
      library_(options.scenes, classes_),
      system_(options.screen, options.android, options.editor),
      prefs_(make_prefs(options, trace_)),
      engine_(library_, {system_, prefs_, ads_, java_, push_}, &trace_, true),
      fps_(options.fps) {
  library_.prepare_all();
  trace_.attach(&engine_);
  engine_.start();
}

void HeadlessHost::run_frame() {
  // Computed from the frame number, never accumulated: frame k is at k/fps.
  engine_.run_frame(static_cast<double>(engine_.frame()) / fps_);
}

void HeadlessHost::run_frames(int count) {
  // Stops early once the app quits, so fewer than count frames may run.
  for (int i = 0; i < count && !engine_.quitting(); ++i) run_frame();
}

int HeadlessHost::frames_for(double seconds) const {
  // A part of a frame counts as a whole: 0.25 s at 10 fps is 2.5, so 3. The small subtraction
  // absorbs rounding: 0.07 * 100 comes out just above 7 and still gives 7.
  return static_cast<int>(std::ceil(seconds * fps_ - 1e-9));
}

}  // namespace zamrosa
