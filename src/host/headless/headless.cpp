#include "host/headless/headless.hpp"

#include <cmath>

namespace zamrosa {

HeadlessHost::HeadlessHost(const HeadlessOptions& options, ClassRegistry classes,
                           std::ostream* trace)
    : classes_(std::move(classes)),
      trace_(trace),
      library_(options.scenes, classes_),
      system_(options.screen, options.android, options.editor),
      prefs_(open_prefs(options.prefs, &trace_,
                        [this](std::string_view line) { trace_.event("log", line); })),
      services_(options.services != nullptr ? options.services : &desktop_.services),
      engine_(library_, engine_services(system_, prefs_, *services_), &trace_),
      fps_(options.fps),
      idle_(options.idle) {
  library_.prepare_all();
  for (const auto& pref : options.preset_prefs) prefs_.preset(pref);
  trace_.attach(&engine_);
  engine_.set_host_inputs(this);
  // Skipped frames still count in the trace, so that an idle run's trace
  // reads like a continuous one's.
  if (idle_) trace_.number_by([this] { return tick_base_ + (engine_.frame() - frame_base_); });
  engine_.start();
}

void HeadlessHost::run_frame() {
  // Computed from the count, never accumulated: tick k is at k/fps.
  const std::uint64_t tick = tick_++;
  const double now = static_cast<double>(tick) / fps_;
  // Reports that arrived from other threads are queued for this frame first.
  services_->before_frame(engine_);
  if (idle_ && !engine_.frame_needed()) {
    const auto due = engine_.next_due();
    if (!due || *due > now + 1e-9) return;
  }
  tick_base_ = tick;
  frame_base_ = engine_.frame();
  engine_.run_frame(now);
  services_->after_frame();
}

void HeadlessHost::run_frames(int count) {
  for (int i = 0; i < count && !engine_.quitting(); ++i) run_frame();
}

std::optional<Input> HeadlessHost::apply(Engine& engine, const Input& in) {
  if (auto took = system_.apply(in)) return took;
  if (std::holds_alternative<input::Share>(in)) {
    services_->close_sheet();
    return in;
  }
  return services_->apply(engine, in);
}

int HeadlessHost::frames_for(double seconds) const {
  return static_cast<int>(std::ceil(seconds * fps_ - 1e-9));
}

}  // namespace zamrosa
