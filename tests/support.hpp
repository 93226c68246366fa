// Test support: fixture scene folders written from JSON text, a headless
// host over them, and the trace read back as lines.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/registry.hpp"
#include "host/headless.hpp"

namespace zamrosa::test {

// A temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

// Scenes by name, in list order, each given as the text of its scene file.
using SceneTexts = std::vector<std::pair<std::string, std::string>>;

// Writes a scenes folder: scenes.json and one file per scene.
void write_scenes(const TempDir& dir, const SceneTexts& scenes);

// The app's classes plus the tests' own behaviours.
ClassRegistry test_classes();

// A headless host over fixture scenes, with its trace kept.
class Harness {
 public:
  // `files` are further files of the scenes folder (pictures), by name.
  explicit Harness(const SceneTexts& scenes, HeadlessOptions options = {},
                   const SceneTexts& files = {});
  HeadlessHost& host() { return *host_; }
  Engine& engine() { return host_->engine(); }
  Scene& scene() { return *engine().scene(); }
  void frames(int n) { host_->run_frames(n); }

  // Runs one frame with a click on the named active object's button.
  void press(const std::string& object);
  // Runs one frame calling `handler` on every behaviour of the named object.
  void call(const std::string& object, const std::string& handler);
  ObjectRef object(const std::string& name);
  [[nodiscard]] bool active(const std::string& name);

  // Every trace line so far, or those of one kind ("FRAME DETAIL").
  [[nodiscard]] std::vector<std::string> lines() const;
  [[nodiscard]] std::vector<std::string> lines(const std::string& kind) const;
  [[nodiscard]] std::string trace() const { return out_.str(); }

 private:
  TempDir dir_;
  std::ostringstream out_;
  std::unique_ptr<HeadlessHost> host_;
};

// The two ad units as scene objects, for a fixture's object list.
inline constexpr const char* kUnits =
    R"({"name": "fbinterstitial", "behaviours": [{"class": "InterstitialAdScene"}]},
  {"name": "adsview", "behaviours": [{"class": "AdViewScene"}]})";

// A parameterised test's name from a case's description: its letters and digits.
std::string case_name(std::string_view what);

// What the tests' behaviours record, in order; cleared by each Harness.
std::vector<std::string>& journal();

}  // namespace zamrosa::test
