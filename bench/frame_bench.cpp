// Frames of the shipped "level1" scene: one steady frame with every unlock key
// stored, the allocations of steady frames, and a burst of ad requests with
// the frames that follow it. Each sits beside a baseline that does the same
// work on plain data, so the ratio shows what the engine adds.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "catalogue/catalogue.hpp"
#include "host/headless/headless.hpp"
#include "lessons/keys.hpp"

namespace zamrosa::bench {
std::uint64_t allocations();
}  // namespace zamrosa::bench

namespace zamrosa {
namespace {

// How many overlays the unlock pass switches off per frame with all ten keys
// stored: key m hides overlays 0 to m.
constexpr int kOverlayWrites = kUnlockKeys * (kUnlockKeys + 1) / 2;
static_assert(kOverlayWrites == 55);

HeadlessOptions options() {
  HeadlessOptions o;
  o.scenes = ZAMROSA_SCENES_DIR;
  return o;
}

// A host at the menu (start scene for 3 s, then the menu), then in level1
// with all ten unlock keys stored and a few frames run, so that the frames
// measured are steady ones.
class Level1 {
 public:
  explicit Level1(benchmark::State& state, bool keys = true)
      : host_(options(), app_classes(), nullptr) {
    host_.run_frames(host_.frames_for(3.1));
    if (host_.engine().scene()->name() != "Menu") state.SkipWithError("the menu did not open");
    host_.engine().load_scene("level1");
    host_.run_frame();
    if (host_.engine().scene()->name() != "level1") state.SkipWithError("level1 did not open");
    if (keys)
      for (int m = 0; m < kUnlockKeys; ++m) host_.prefs().set_int(kProgressKeys[m], kUnlocked);
    host_.run_frames(5);
  }
  HeadlessHost& host() { return host_; }

 private:
  HeadlessHost host_;
};

void report_allocations(benchmark::State& state, std::uint64_t before, double per) {
  state.counters["allocs"] = benchmark::Counter(
      static_cast<double>(bench::allocations() - before) / per, benchmark::Counter::kAvgIterations);
}

// --- 1. one level1 frame --------------------------------------------------

void BM_Level1Frame(benchmark::State& state) {
  Level1 level1(state);
  HeadlessHost& host = level1.host();
  const auto before = bench::allocations();
  for (auto _ : state) host.run_frame();
  report_allocations(state, before, 1);
}
BENCHMARK(BM_Level1Frame);

// For the breakdown: the same frame with no key stored, so that the unlock
// pass reads its ten keys and switches nothing off.
void BM_Level1FrameNoKeys(benchmark::State& state) {
  Level1 level1(state, false);
  HeadlessHost& host = level1.host();
  const auto before = bench::allocations();
  for (auto _ : state) host.run_frame();
  report_allocations(state, before, 1);
}
BENCHMARK(BM_Level1FrameNoKeys);

// The floor: the same ten key reads and 55 flag writes, on an array of ints
// and an array of flags. Volatile so that every read and write is made, as
// the frame makes them, instead of being folded away.
void BM_Level1Floor(benchmark::State& state) {
  std::array<int, kProgressKeys.size()> store{};
  std::array<bool, kUnlockKeys> overlays{};
  for (int m = 0; m < kUnlockKeys; ++m) store[static_cast<std::size_t>(m)] = kUnlocked;
  volatile int* const values = store.data();
  volatile bool* const active = overlays.data();
  for (auto _ : state) {
    for (int m = 0; m < kUnlockKeys; ++m)
      if (values[m] == kUnlocked)
        for (int overlay = 0; overlay <= m; ++overlay) active[overlay] = false;
  }
}
BENCHMARK(BM_Level1Floor);

// --- 5. allocations of steady frames --------------------------------------

constexpr int kSteadyFrames = 1000;

void BM_Level1SteadyAllocations(benchmark::State& state) {
  Level1 level1(state);
  HeadlessHost& host = level1.host();
  const auto before = bench::allocations();
  for (auto _ : state) host.run_frames(kSteadyFrames);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(bench::allocations() - before) / kSteadyFrames,
                         benchmark::Counter::kAvgIterations);
  state.counters["frames"] = kSteadyFrames;
}
BENCHMARK(BM_Level1SteadyAllocations)->Unit(benchmark::kMicrosecond);

// --- 2. a burst of 100 ad requests ------------------------------------------

constexpr int kRequests = 100;
// The request frame and the 61 after it: the veil task ends in the 61st.
constexpr int kBurstFrames = 1 + 61;
// The hub's two counters: the interstitial is asked for after 9 frames, the
// veil falls after 61.
constexpr int kShowAfter = 9;
constexpr int kVeilFrames = 61;

// Each iteration asks for the ads as one input (100 broadcasts, 200 tasks)
// and runs frames until every task has ended. Every request also replaces the
// interstitial, so the test ad network keeps a growing list: the iterations
// are capped to keep it small.
void BM_AdBurst(benchmark::State& state) {
  Level1 level1(state);
  HeadlessHost& host = level1.host();
  Engine& engine = host.engine();
  const auto before = bench::allocations();
  for (auto _ : state) {
    engine.post([&engine] {
      const ObjectRef hub = engine.find("alladscallings");
      for (int i = 0; i < kRequests; ++i) engine.broadcast(hub, "admobads");
    });
    host.run_frames(kBurstFrames);
  }
  report_allocations(state, before, 1);
  if (engine.next_due()) state.SkipWithError("tasks outlived the burst");
}
BENCHMARK(BM_AdBurst)->Unit(benchmark::kMicrosecond)->Iterations(300);

// The same 62 frames with no request: what the burst adds to them.
void BM_AdBurstIdleFrames(benchmark::State& state) {
  Level1 level1(state);
  HeadlessHost& host = level1.host();
  const auto before = bench::allocations();
  for (auto _ : state) host.run_frames(kBurstFrames);
  report_allocations(state, before, 1);
}
BENCHMARK(BM_AdBurstIdleFrames)->Unit(benchmark::kMicrosecond);

// The floor: the 200 counters the tasks keep, stepped once per frame on plain
// data until each reaches its end.
void BM_AdBurstFloor(benchmark::State& state) {
  struct Counter {
    int count;
    int end;
  };
  std::vector<Counter> counters;
  counters.reserve(2 * kRequests);
  for (auto _ : state) {
    for (int i = 0; i < kRequests; ++i) {
      counters.push_back({0, kShowAfter});
      counters.push_back({0, kVeilFrames});
    }
    bool veil = true;
    for (int frame = 1; frame < kBurstFrames; ++frame) {
      std::size_t kept = 0;
      for (auto& c : counters)
        if (++c.count < c.end) counters[kept++] = c;
      counters.resize(kept);
      if (counters.empty()) veil = false;
      benchmark::DoNotOptimize(veil);
      benchmark::ClobberMemory();
    }
  }
}
BENCHMARK(BM_AdBurstFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zamrosa
