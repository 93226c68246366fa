// Test support: fixture scenes built object by object, scene folders
// written from them, a headless host over them, and its trace read back.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/registry.hpp"
#include "host/headless/headless.hpp"
#include "trace.hpp"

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

// JSON in the order written, so that a fixture's text reads as built.
using Json = nlohmann::ordered_json;

// One object of a fixture scene, its parts added by the calls below.
class Obj {
 public:
  explicit Obj(const std::string& name) : json_(Json::object({{"name", name}})) {}
  Obj& id(const std::string& id) { return set("id", id); }
  Obj& inactive() { return set("active", false); }
  // Any other part of an object: "active", "rect", "picture", "text"...
  Obj& set(const std::string& key, Json value) {
    json_[key] = std::move(value);
    return *this;
  }
  // A behaviour of class `cls`, its fields given as a JSON object.
  Obj& with(const std::string& cls, Json fields = Json::object());
  Obj& child(const Obj& object);
  // A button with no bindings yet; each on_click adds one, calling
  // `handler` of `cls` on the object of id `object`.
  Obj& button();
  Obj& on_click(const std::string& object, const std::string& cls, const std::string& handler);
  [[nodiscard]] const Json& json() const { return json_; }

 private:
  Json json_;
};

// The text of a scene file holding `objects`, in order.
std::string scene(const std::vector<Obj>& objects);

// The two ad units as scene objects.
Obj interstitial_unit();
Obj banner_unit();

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

  // The trace so far.
  [[nodiscard]] Trace trace() const { return Trace(out_.str()); }

 private:
  TempDir dir_;
  std::ostringstream out_;
  std::unique_ptr<HeadlessHost> host_;
};

// A parameterised test's name from a case's description: its letters and digits.
std::string case_name(std::string_view what);

// What the tests' behaviours record, in order; cleared by each Harness.
std::vector<std::string>& journal();

}  // namespace zamrosa::test
