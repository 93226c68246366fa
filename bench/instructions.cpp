// What bench/instructions.sh counts under callgrind: one scenario set up
// first, then `count` repetitions of its measured step inside
// zamrosa_measured(), the only function whose instructions are collected
// (--toggle-collect). Instruction counts do not swing with the machine as
// timings do, so they are the figures the frame goals are checked on.
//
//   zamrosa_instructions SCENARIO COUNT
//
// Scenarios: level1 (a level1 frame, all ten unlock keys stored),
// level1-nokeys (the same, no key), empty (a frame of a scene with no
// object), floor (the same key reads and 55 flag writes on plain data),
// prepare-level1 (preparing level1 from its file), read-level1 (reading the
// file into a string, the floor of preparing it).
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "catalogue/catalogue.hpp"
#include "engine/scene_file.hpp"
#include "host/headless/headless.hpp"
#include "lessons/keys.hpp"

namespace {

namespace fs = std::filesystem;
using zamrosa::HeadlessHost;
using zamrosa::HeadlessOptions;

// Not inlined, so that callgrind can collect exactly what it runs.
extern "C" [[gnu::noinline]] void zamrosa_measured(const std::function<void()>& step, int count) {
  for (int i = 0; i < count; ++i) step();
}

HeadlessOptions options(const fs::path& scenes) {
  HeadlessOptions o;
  o.scenes = scenes;
  return o;
}

// As the frame benchmarks set it up: the menu after 3.1 s, then level1 with
// or without every unlock key stored, and a few frames so that the frames
// counted are steady ones.
std::unique_ptr<HeadlessHost> level1_host(bool keys) {
  auto host =
      std::make_unique<HeadlessHost>(options(ZAMROSA_SCENES_DIR), zamrosa::app_classes(), nullptr);
  host->run_frames(host->frames_for(3.1));
  host->engine().load_scene("level1");
  host->run_frame();
  if (host->engine().scene()->name() != "level1") {
    std::cerr << "zamrosa_instructions: level1 did not open\n";
    std::exit(1);
  }
  if (keys)
    for (int m = 0; m < zamrosa::kUnlockKeys; ++m)
      host->prefs().set_int(zamrosa::kProgressKeys[m], zamrosa::kUnlocked);
  host->run_frames(5);
  return host;
}

std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A scenes folder with one scene and no object in it.
fs::path empty_scenes() {
  const fs::path dir = fs::temp_directory_path() / ("zamrosa-empty-" + std::to_string(getpid()));
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes" / "scenes.json")
      << R"({"scenes": [{"name": "empty", "file": "empty.json"}]})";
  std::ofstream(dir / "scenes" / "empty.json") << R"({"objects": []})";
  return dir;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: zamrosa_instructions SCENARIO COUNT\n";
    return 2;
  }
  const std::string_view scenario = argv[1];
  const int count = std::atoi(argv[2]);
  const fs::path level1_file = fs::path(ZAMROSA_SCENES_DIR) / "level1.json";

  if (scenario == "level1" || scenario == "level1-nokeys") {
    auto host = level1_host(scenario == "level1");
    zamrosa_measured([&] { host->run_frame(); }, count);
  } else if (scenario == "empty") {
    const fs::path dir = empty_scenes();
    {
      HeadlessHost host(options(dir / "scenes"), zamrosa::app_classes(), nullptr);
      host.run_frames(5);
      zamrosa_measured([&] { host.run_frame(); }, count);
    }
    fs::remove_all(dir);
  } else if (scenario == "floor") {
    std::array<int, zamrosa::kProgressKeys.size()> store{};
    std::array<bool, zamrosa::kUnlockKeys> overlays{};
    for (int m = 0; m < zamrosa::kUnlockKeys; ++m)
      store[static_cast<std::size_t>(m)] = zamrosa::kUnlocked;
    volatile int* const values = store.data();
    volatile bool* const active = overlays.data();
    zamrosa_measured(
        [&] {
          for (int m = 0; m < zamrosa::kUnlockKeys; ++m)
            if (values[m] == zamrosa::kUnlocked)
              for (int overlay = 0; overlay <= m; ++overlay) active[overlay] = false;
        },
        count);
  } else if (scenario == "prepare-level1") {
    const zamrosa::ClassRegistry classes = zamrosa::app_classes();
    zamrosa_measured([&] { (void)zamrosa::prepare_scene(level1_file, "level1", classes); }, count);
  } else if (scenario == "read-level1") {
    std::size_t total = 0;
    zamrosa_measured([&] { total += read_text(level1_file).size(); }, count);
    if (total == 0) return 1;
  } else {
    std::cerr << "zamrosa_instructions: unknown scenario \"" << scenario << "\"\n";
    return 2;
  }
  return 0;
}
