// Where the paths of scene files lead: content may read nothing outside its
// own folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zamrosa {

// Picture paths as a scene file writes them (relative to its folder), each
// resolved and checked against the content folder. Scenes name many pictures
// in few folders: each folder is resolved once, and each picture in it costs
// one look at the file itself.
class PicturePaths {
 public:
  // `content` is canonical.
  PicturePaths(std::filesystem::path scene_folder, const std::filesystem::path& content)
      : scene_folder_(std::move(scene_folder)), content_(content) {}

  enum class Problem { none, outside, missing };
  struct Found {
    std::filesystem::path path;  // its links followed
    Problem problem = Problem::none;
  };
  // `written` must outlive this: the folders are kept by their texts.
  [[nodiscard]] Found find(std::string_view written);

 private:
  struct Folder {
    std::filesystem::path path;  // its links followed
    bool inside = false;
  };
  [[nodiscard]] Found find_slowly(std::string_view written) const;

  std::filesystem::path scene_folder_;
  const std::filesystem::path& content_;
  std::unordered_map<std::string_view, Folder> folders_;  // by the folder as written
};

}  // namespace zamrosa
