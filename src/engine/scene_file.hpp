// Scene files: JSON read and checked into a PreparedScene, an immutable
// description from which the engine instantiates a scene. Preparing touches
// no engine state, so it can run off the main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/registry.hpp"
#include "platform/runtime.hpp"

namespace zamrosa {

// A scene file or scene list that cannot be used; the message names the
// file, the place in it and the problem.
class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Color&) const = default;
};

struct PreparedBinding {
  std::uint32_t object = 0;
  const ClassInfo* cls = nullptr;
  const HandlerInfo* handler = nullptr;
};

// Unassigned, an object or picture index, a list (-1 for an unassigned
// entry), a flag, a number or a text; which one follows the field's kind.
using FieldValue =
    std::variant<std::monostate, std::uint32_t, std::vector<std::int32_t>, bool, int, std::string>;

struct PreparedField {
  const FieldInfo* field = nullptr;
  FieldValue value;
};

struct PreparedBehaviour {
  const ClassInfo* cls = nullptr;
  std::vector<PreparedField> fields;
};

struct PreparedObject {
  std::string name;
  std::string place;  // where it stands in the file, for messages
  std::int32_t parent = -1;
  bool active = true;
  Rect rect{0, 0, 1, 1};  // fractions of the screen
  std::optional<Color> color;
  std::int32_t picture = -1;
  // Drawn stretched over the rectangle, rather than at its own shape
  // centred in it.
  bool picture_fill = false;
  std::string text;
  float text_size = 0.035F;  // fraction of the screen height
  bool button = false;
  std::vector<PreparedBinding> on_click;
  std::vector<PreparedBehaviour> behaviours;
};

struct PreparedScene {
  std::string name;
  std::string file;
  std::vector<PreparedObject> objects;  // parents before their children
  std::vector<std::string> pictures;    // paths of the pictures used
  // Indices of `objects` sorted by name, equal names in scene order: made
  // once here, not at every load of the scene.
  std::vector<std::uint32_t> by_name;
};

// Reads and checks one scene file.
std::shared_ptr<const PreparedScene> prepare_scene(const std::filesystem::path& file,
                                                   std::string name, const ClassRegistry& classes);
// The same, from text already read (`file` names it in messages).
std::shared_ptr<const PreparedScene> prepare_scene_text(std::string_view text,
                                                        const std::filesystem::path& file,
                                                        std::string name,
                                                        const ClassRegistry& classes);

struct SceneEntry {
  std::string name;
  std::filesystem::path file;
};

// The ordered scene list of a scenes folder ("scenes.json") and a cache of
// the prepared scenes. Safe to use from a preparing thread.
class SceneLibrary {
 public:
  SceneLibrary(std::filesystem::path dir, const ClassRegistry& classes);

  [[nodiscard]] int size() const { return static_cast<int>(entries_.size()); }
  [[nodiscard]] const SceneEntry& entry(int index) const { return entries_.at(index); }
  [[nodiscard]] std::optional<int> index_of(std::string_view name) const;
  [[nodiscard]] const std::filesystem::path& dir() const { return dir_; }

  // Throws SceneError for a bad file.
  std::shared_ptr<const PreparedScene> prepare(int index);
  // Prepares every scene, so that a bad file is refused before the app runs.
  void prepare_all();

 private:
  std::filesystem::path dir_;
  const ClassRegistry& classes_;
  std::vector<SceneEntry> entries_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<const PreparedScene>> cache_;
};

}  // namespace zamrosa
