// Reading and preparing the shipped "level1" scene from its file, and a scene
// change from the menu to it, each beside a baseline measured in the same run.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <simdjson.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "catalogue/catalogue.hpp"
#include "engine/scene_file.hpp"
#include "host/headless/headless.hpp"

namespace zamrosa::bench {
std::uint64_t allocations();
}  // namespace zamrosa::bench

namespace zamrosa {
namespace {

const std::filesystem::path kLevel1 = std::filesystem::path(ZAMROSA_SCENES_DIR) / "level1.json";

std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void report_allocations(benchmark::State& state, std::uint64_t before) {
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench::allocations() - before),
                                                benchmark::Counter::kAvgIterations);
}

// --- 3a. preparing level1 ---------------------------------------------------

void BM_PrepareLevel1(benchmark::State& state) {
  const ClassRegistry classes = app_classes();
  const auto before = bench::allocations();
  for (auto _ : state) {
    auto scene = prepare_scene(kLevel1, "level1", classes);
    benchmark::DoNotOptimize(scene);
  }
  report_allocations(state, before);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(kLevel1)));
}
BENCHMARK(BM_PrepareLevel1)->Unit(benchmark::kMicrosecond);

// Baseline: reading the file alone, the floor of any way of preparing it.
void BM_ReadLevel1File(benchmark::State& state) {
  for (auto _ : state) {
    auto text = read_text(kLevel1);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(kLevel1)));
}
BENCHMARK(BM_ReadLevel1File)->Unit(benchmark::kMicrosecond);

// For reference: the JSON library's document tree of the same text, with no
// checking and no scene built.
void BM_ParseLevel1Tree(benchmark::State& state) {
  const std::string text = read_text(kLevel1);
  const auto before = bench::allocations();
  for (auto _ : state) {
    auto root = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(root);
  }
  report_allocations(state, before);
}
BENCHMARK(BM_ParseLevel1Tree)->Unit(benchmark::kMicrosecond);

// For reference: the document the scene reader walks, the fast parser's, of
// the same text with no checks and no scene built.
void BM_ParseLevel1Document(benchmark::State& state) {
  const std::string text = read_text(kLevel1);
  const auto before = bench::allocations();
  for (auto _ : state) {
    simdjson::dom::parser parser;
    auto root = parser.parse(text);
    benchmark::DoNotOptimize(root);
  }
  report_allocations(state, before);
}
BENCHMARK(BM_ParseLevel1Document)->Unit(benchmark::kMicrosecond);

// --- 3b. a scene change from the menu to level1 -----------------------------

HeadlessOptions options() {
  HeadlessOptions o;
  o.scenes = ZAMROSA_SCENES_DIR;
  return o;
}

void back_to_menu(HeadlessHost& host) {
  host.engine().load_scene("Menu");
  host.run_frames(3);
}

// The load asked for, and the frame at whose end level1 replaces the menu
// (from the prepared scene the library keeps). `first_frames` more frames run
// level1's creation and first-frame calls.
void scene_change(benchmark::State& state, int first_frames) {
  HeadlessHost host(options(), app_classes(), nullptr);
  host.run_frames(host.frames_for(3.1));
  if (host.engine().scene()->name() != "Menu") state.SkipWithError("the menu did not open");
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    back_to_menu(host);
    const auto before = bench::allocations();
    state.ResumeTiming();
    host.engine().load_scene("level1");
    host.run_frames(1 + first_frames);
    state.PauseTiming();
    allocs += bench::allocations() - before;
    if (host.engine().scene()->name() != "level1") state.SkipWithError("level1 did not open");
    state.ResumeTiming();
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

void BM_SceneChangeToLevel1(benchmark::State& state) { scene_change(state, 0); }
BENCHMARK(BM_SceneChangeToLevel1)->Unit(benchmark::kMicrosecond);

void BM_SceneChangeToLevel1AndFirstFrame(benchmark::State& state) { scene_change(state, 1); }
BENCHMARK(BM_SceneChangeToLevel1AndFirstFrame)->Unit(benchmark::kMicrosecond);

// The floor: a table of level1's objects (parent, flags, children) and one
// heap block per behaviour, built on plain data from the same prepared scene
// and thrown away, as a scene change builds its own and ends the old one.
void BM_SceneChangeFloor(benchmark::State& state) {
  const ClassRegistry classes = app_classes();
  const auto prepared = prepare_scene(kLevel1, "level1", classes);
  struct Object {
    std::int32_t parent;
    bool active;
    std::vector<std::uint32_t> children;
  };
  struct Block {
    std::uint64_t words[4];
  };
  for (auto _ : state) {
    std::vector<Object> objects(prepared->objects.size());
    std::vector<std::unique_ptr<Block>> behaviours;
    for (std::uint32_t i = 0; i < objects.size(); ++i) {
      const auto& po = prepared->objects[i];
      objects[i].parent = po.parent;
      objects[i].active = po.active;
      if (po.parent >= 0) objects[static_cast<std::size_t>(po.parent)].children.push_back(i);
      for (std::size_t b = 0; b < po.behaviours.size(); ++b)
        behaviours.push_back(std::make_unique<Block>());
    }
    benchmark::DoNotOptimize(objects.data());
    benchmark::DoNotOptimize(behaviours.data());
  }
}
BENCHMARK(BM_SceneChangeFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zamrosa

// glibc gives freed memory back to the system once enough of it lies at the
// top of the heap, and whether it does so after each iteration of a
// benchmark that frees a megabyte depends on the heap's layout left by
// whatever ran before: preparing level1 measured 0.6 or 0.9 ms, the second
// being the page faults of taking it back. Freed memory is kept, so that the
// figures are the work measured; the first touch of fresh memory is the
// start-up's to show (docs/performance.md, 4).
int main(int argc, char** argv) {
  constexpr int kKept = 256 << 20;
  ::mallopt(M_TRIM_THRESHOLD, kKept);
  ::mallopt(M_MMAP_THRESHOLD, kKept);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
