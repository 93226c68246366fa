/*
 * Reads the scene list into an ordered table of entries, then turns entries into prepared scenes
 * on demand and caches them. The constructors fill the table through read_list and differ in
 * whether entry problems are thrown together or handed to the caller. After that the table stays
 * fixed, so prepare reads it without the mutex, which guards the cache slots alone.
 */
#include <mutex>

#include "engine/scene_file.hpp"
#include "engine/scene_json.hpp"

namespace zamrosa {

using nlohmann::json;

SceneLibrary::SceneLibrary(std::filesystem::path dir, const ClassRegistry& classes)
    : SceneLibrary(std::make_shared<FolderContent>(std::move(dir)), classes) {}

// source_ is declared before dir_ and so is initialised first; dir_ is computed from it.
SceneLibrary::SceneLibrary(std::shared_ptr<const ContentSource> content,
                           const ClassRegistry& classes)
    : source_(std::move(content)), dir_(source_->scenes()), classes_(classes) {
  std::vector<std::string> problems;
  read_list(problems);
  if (!problems.empty()) throw SceneError(std::move(problems));
}

SceneLibrary::SceneLibrary(std::filesystem::path dir, const ClassRegistry& classes,
                           std::vector<std::string>& problems)
    : source_(std::make_shared<FolderContent>(std::move(dir))),
      dir_(source_->scenes()),
      classes_(classes) {
  read_list(problems);
}

void SceneLibrary::read_list(std::vector<std::string>& problems) {
  const auto list_file = dir_ / "scenes.json";
  const json root = scene_json::parse_list(scene_json::read_file(*source_, list_file), list_file);
  const auto message = [&](const std::string& place, const std::string& problem) {
    return list_file.string() + ": " + place + ": " + problem;
  };
  // The checks run left to right: on a const json, operator[] needs the key to exist, so contains
  // must come first.
  if (!root.is_object() || !root.contains("scenes") || !root["scenes"].is_array())
    throw SceneError(
        message("the top level", "must be {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}"));
  const json& scenes = root["scenes"];
  if (scenes.empty()) throw SceneError(message("\"scenes\"", "must list at least the start scene"));
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    // The place counts positions in the file, not in entries_: if scenes[0] is skipped, scenes[1]
    // gets index 0.
    const std::string place = "scenes[" + std::to_string(i) + "]";
    const json& s = scenes[i];
    // An entry with no name cannot be kept, even as unusable: nothing
    // could load it by name.
    if (!s.is_object() || !s.contains("name") || !s.contains("file") || !s["name"].is_string() ||
        !s["file"].is_string()) {
      problems.push_back(message(place, "needs a \"name\" and a \"file\" text"));
      continue;
    }
    const auto file = s["file"].get<std::string>();
    SceneEntry entry{s["name"].get<std::string>(), dir_ / file, {}};
    // Only entries kept so far are searched, so the first use of a name wins, even if its file
    // turned out unusable.
    if (index_of(entry.name)) {
      problems.push_back(message(place, "scene name \"" + entry.name + "\" is used twice"));
      continue;
    }
    const auto where = source_->locate(entry.file);
    if (where.place == ContentSource::Place::unresolved)
      entry.problem =
          message(place, "scene file \"" + file + "\" cannot be found (" + where.reason + ")");
    else if (where.place == ContentSource::Place::outside)
      entry.problem =
          message(place, "scene file \"" + file + "\" lies outside the content folder " +
                             content().string());
    else if (where.place == ContentSource::Place::missing)
      entry.problem = message(place, "scene file \"" + file + "\" does not exist");
    if (!entry.problem.empty()) problems.push_back(entry.problem);
    entries_.push_back(std::move(entry));
  }
  // One empty slot for each kept entry, so the same index serves both vectors.
  cache_.resize(entries_.size());
}

std::optional<int> SceneLibrary::index_of(std::string_view name) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<int>(i);
  return std::nullopt;
}

// The lock is not held while the file is parsed, so two threads may prepare the same scene at
// once; the later result replaces the cached one, and shared ownership keeps the earlier one alive
// for its holder. A failure is not cached, so the next call tries again.
std::shared_ptr<const PreparedScene> SceneLibrary::prepare(int index) {
  {
    std::lock_guard lock(mutex_);
    if (cache_.at(index)) return cache_[index];
  }
  if (!entries_.at(index).problem.empty()) throw SceneError(entries_[index].problem);
  auto scene = prepare_scene(*source_, entries_[index].file, entries_[index].name, classes_);
  std::lock_guard lock(mutex_);
  cache_[index] = scene;
  return scene;
}

void SceneLibrary::prepare_all() {
  // The first scene that throws ends the loop; those before it stay cached.
  for (int i = 0; i < size(); ++i) prepare(i);
}

}  // namespace zamrosa
