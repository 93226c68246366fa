/*
 * Drives an engine tick by tick at a fixed rate, either one it builds itself or one handed over as
 * parts. Both ways end in begin, which connects the trace and the inputs before starting the
 * engine. Each tick lets the services queue their reports, and an idle run then skips the frame if
 * nothing is due. Script inputs go to the system first and to the services after it.
 */
#include "host/headless/headless.hpp"

#include <cmath>

namespace zamrosa {

// Content given in the options wins over the scenes folder, and services given there win over the
// built-in desktop ones. The engine comes last, as it is built from the others.
HeadlessHost::Own::Own(const HeadlessOptions& options, ClassRegistry classes_made,
                       std::ostream* out)
    : classes(std::move(classes_made)),
      trace(out),
      library(options.content ? options.content : std::make_shared<FolderContent>(options.scenes),
              classes),
      system(options.screen, options.android, options.editor),
      prefs(open_prefs(options.prefs, &trace,
                       [this](std::string_view line) { trace.event("log", line); })),
      services(options.services != nullptr ? options.services : &desktop.services),
      engine(library, engine_services(system, prefs, *services), &trace) {
  library.prepare_all();
  // Done before begin starts the engine, so the app's first read already finds these values.
  for (const auto& pref : options.preset_prefs) prefs.preset(pref);
}

HeadlessParts HeadlessHost::own_parts() {
  Own& o = *own_;
  return {o.engine, o.system, o.prefs, *o.services, o.trace, [this](double now) {
            own_->engine.run_frame(now);
            own_->services->after_frame();
          }};
}

HeadlessHost::HeadlessHost(const HeadlessOptions& options, ClassRegistry classes,
                           std::ostream* trace)
    : HeadlessHost(options, std::make_unique<Own>(options, std::move(classes), trace)) {}

// own_ has to be set before parts_, because own_parts reads through it.
HeadlessHost::HeadlessHost(const HeadlessOptions& options, std::unique_ptr<Own> own)
    : own_(std::move(own)), parts_(own_parts()), fps_(options.fps), idle_(options.idle) {
  begin();
}

// Here own_ stays null: the parts belong to the caller and must outlive this host.
HeadlessHost::HeadlessHost(const HeadlessOptions& options, HeadlessParts parts)
    : parts_(std::move(parts)), fps_(options.fps), idle_(options.idle) {
  begin();
}

void HeadlessHost::begin() {
  parts_.trace.attach(&parts_.engine);
  engine().set_host_inputs(this);
  // Skipped frames still count in the trace, so that an idle run's trace
  // reads like a continuous one's.
  if (idle_)
    parts_.trace.number_by([this] { return tick_base_ + (engine().frame() - frame_base_); });
  engine().start();
}

// The tick advances even when the frame is skipped, so app time moves on during idle stretches.
void HeadlessHost::run_frame() {
  // Computed from the count, never accumulated: tick k is at k/fps.
  const std::uint64_t tick = tick_++;
  const double now = static_cast<double>(tick) / fps_;
  // Reports that arrived from other threads are queued for this frame first.
  services().before_frame(engine());
  if (idle_ && !engine().frame_needed()) {
    const auto due = engine().next_due();
    // The margin keeps a rounding error from putting off work due exactly now by a whole tick.
    if (!due || *due > now + 1e-9) return;
  }
  // Ties the engine's frame count to the tick for the trace: with bases 50 and 3, engine frame 3
  // is numbered 50 and frame 4 is 51.
  tick_base_ = tick;
  frame_base_ = engine().frame();
  parts_.frame(now);
}

void HeadlessHost::run_frames(int count) {
  // Counts ticks, so in an idle run the frames skipped use up the count too.
  for (int i = 0; i < count && !engine().quitting(); ++i) run_frame();
}

std::optional<Input> HeadlessHost::apply(Engine& engine, const Input& in) {
  if (auto took = system().apply(in)) return took;
  // A share result closes the sheet first and is then returned for the engine to handle.
  if (std::holds_alternative<input::Share>(in)) {
    services().close_sheet();
    return in;
  }
  return services().apply(engine, in);
}

int HeadlessHost::frames_for(double seconds) const {
  // Rounds up so the ticks cover the time asked: 1.01 s at 60 fps is 60.6, so 61.
  return static_cast<int>(std::ceil(seconds * fps_ - 1e-9));
}

}  // namespace zamrosa
