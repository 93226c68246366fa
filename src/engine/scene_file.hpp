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

#include "engine/content_source.hpp"
#include "engine/registry.hpp"
#include "platform/runtime.hpp"

namespace zamrosa {

// A scene file or scene list that cannot be used; the message names the
// file, the place in it and the problem.
struct PreparedScene;

// A file with several problems gives them all, one line each.
class SceneError : public std::runtime_error {
 public:
  // What could be read of a scene file despite its problems, for
  // `zamrosa check` to look further into; never run. `troubled` are the
  // objects a problem was found in.
  struct Partial {
    std::shared_ptr<const PreparedScene> scene;
    std::vector<std::uint32_t> troubled;
  };

  explicit SceneError(const std::string& problem)
      : std::runtime_error(problem), problems_{problem} {}
  explicit SceneError(std::vector<std::string> problems)
      : std::runtime_error(joined(problems)), problems_(std::move(problems)) {}

  [[nodiscard]] const std::vector<std::string>& problems() const { return problems_; }
  [[nodiscard]] const Partial& partial() const { return partial_; }
  void set_partial(Partial partial) { partial_ = std::move(partial); }

 private:
  static std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += (out.empty() ? "" : "\n") + line;
    return out;
  }
  std::vector<std::string> problems_;
  Partial partial_;
};

// Whether `path`, once its links are followed, lies inside `folder` (which
// is already canonical). Content may read nothing outside its own folder.
bool inside_folder(const std::filesystem::path& folder, const std::filesystem::path& path);

// The content folder of a scenes folder: the folder holding it, since the
// scenes reach their pictures in "../assets".
std::filesystem::path content_folder(const std::filesystem::path& scenes_dir);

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
  std::vector<std::string> pictures;    // paths of the pictures used, resolved
  // The same pictures as the trace names them: relative to the content
  // folder, so that a trace reads the same wherever the content lies.
  std::vector<std::string> picture_names;
  // Indices of `objects` sorted by name, equal names in scene order: made
  // once here, not at every load of the scene.
  std::vector<std::uint32_t> by_name;
};

// Reads and checks one scene file; its pictures must lie inside `content`
// (by default the content folder of the file's own folder). Throws a
// SceneError with every problem the file has.
std::shared_ptr<const PreparedScene> prepare_scene(const std::filesystem::path& file,
                                                   std::string name, const ClassRegistry& classes,
                                                   const std::filesystem::path& content = {});
// The same, read from `content`, whose root its pictures must lie in.
std::shared_ptr<const PreparedScene> prepare_scene(const ContentSource& content,
                                                   const std::filesystem::path& file,
                                                   std::string name, const ClassRegistry& classes);
// The same, from text already read (`file` names it in messages).
std::shared_ptr<const PreparedScene> prepare_scene_text(std::string_view text,
                                                        const std::filesystem::path& file,
                                                        std::string name,
                                                        const ClassRegistry& classes,
                                                        const std::filesystem::path& content = {});

struct SceneEntry {
  std::string name;
  std::filesystem::path file;
  std::string problem;  // why the entry cannot be used; empty when it can
};

// The ordered scene list of a scenes folder ("scenes.json") and a cache of
// the prepared scenes. Safe to use from a preparing thread.
class SceneLibrary {
 public:
  // Throws a SceneError with every problem of the list.
  SceneLibrary(std::filesystem::path dir, const ClassRegistry& classes);
  // Keeps the problems of the list's entries in `problems` instead, and
  // the entries with them, unusable (for `zamrosa check`, which goes on to
  // the other files). A list that cannot be read at all still throws.
  SceneLibrary(std::filesystem::path dir, const ClassRegistry& classes,
               std::vector<std::string>& problems);
  // The scenes of `content` (a folder or a zip).
  SceneLibrary(std::shared_ptr<const ContentSource> content, const ClassRegistry& classes);

  [[nodiscard]] int size() const { return static_cast<int>(entries_.size()); }
  [[nodiscard]] const SceneEntry& entry(int index) const { return entries_.at(index); }
  [[nodiscard]] std::optional<int> index_of(std::string_view name) const;
  [[nodiscard]] const std::filesystem::path& dir() const { return dir_; }
  [[nodiscard]] const std::filesystem::path& content() const { return source_->root(); }
  [[nodiscard]] const ContentSource& source() const { return *source_; }

  // Throws SceneError for a bad file.
  std::shared_ptr<const PreparedScene> prepare(int index);
  // Prepares every scene, so that a bad file is refused before the app runs.
  void prepare_all();

 private:
  void read_list(std::vector<std::string>& problems);

  std::shared_ptr<const ContentSource> source_;
  std::filesystem::path dir_;
  const ClassRegistry& classes_;
  std::vector<SceneEntry> entries_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<const PreparedScene>> cache_;
};

}  // namespace zamrosa
