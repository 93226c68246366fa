// The window's app clock in ticks, without SDL so that the tests can check
// its arithmetic: tick k is at k/60 s, as in a headless run at its default
// rate, so that a recording replays frame for frame.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace zamrosa {

inline constexpr int kTicksPerSecond = 60;
// A delayed call is due in the frame whose time is at or after its own,
// give or take this much: the headless host's rule.
inline constexpr double kDueSlack = 1e-9;

inline double tick_time(std::uint64_t tick) { return static_cast<double>(tick) / kTicksPerSecond; }

// The first tick whose time is at or after `due`, give or take `slack`: the
// headless host's rule for a delayed call. `due` is a sum of tick times and
// seconds, so due * 60 may land just past the whole tick it stands for.
inline std::uint64_t first_tick_at(double due, double slack) {
  std::uint64_t tick = due <= 0 ? 0 : static_cast<std::uint64_t>(std::ceil(due * kTicksPerSecond));
  while (tick > 0 && due <= tick_time(tick - 1) + slack) --tick;
  while (due > tick_time(tick) + slack) ++tick;
  return tick;
}

// The first tick in which something is due: a delayed call due at `call`
// (give or take kDueSlack), or a stand-in's timed load due at `load`, which
// is answered in a tick whose time is at or after its own.
inline std::optional<std::uint64_t> first_due_tick(std::optional<double> call,
                                                   std::optional<double> load) {
  std::optional<std::uint64_t> tick;
  if (call) tick = first_tick_at(*call, kDueSlack);
  if (load) {
    const std::uint64_t at = first_tick_at(*load, 0);
    tick = tick ? std::min(*tick, at) : at;
  }
  return tick;
}

}  // namespace zamrosa
