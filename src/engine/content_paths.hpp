// Where the paths of scene files lead: content may read nothing outside its
// own folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zamrosa {

// Picture paths as a scene file writes them (relative to its folder), each
// resolved and checked against the content folder. Scenes name many pictures
// in few folders (level1: 166 in two), and a look at each file on disk took
// a fifth of preparing level1: each folder is resolved and listed once, and
// a picture that is a plain file in the listing needs no look of its own.
class PicturePaths {
 public:
  // `content` is canonical.
  PicturePaths(std::filesystem::path scene_folder, const std::filesystem::path& content)
      : scene_folder_(std::move(scene_folder)), content_(content) {}

  // `unresolved`: its links cannot be followed (a loop of links).
  enum class Problem { none, outside, missing, unresolved };
  struct Found {
    std::string path;  // its links followed
    std::string name;  // relative to the content folder, as the trace names it
    Problem problem = Problem::none;
    std::string reason = {};  // why it is unresolved
  };
  // `written` must outlive this: the folders are kept by their texts.
  [[nodiscard]] Found find(std::string_view written);

 private:
  struct Folder {
    std::string path;  // its links followed
    std::string name;  // relative to the content folder, empty for that folder
    bool inside = false;
    // Its plain files (no links), sorted: views of `listing`. Not listed
    // when it cannot be, or holds too many entries to be worth it.
    bool listed = false;
    std::string listing;
    std::vector<std::string_view> files;
  };
  [[nodiscard]] Found find_slowly(std::string_view written) const;
  static void list(Folder& folder);

  std::filesystem::path scene_folder_;
  const std::filesystem::path& content_;
  std::unordered_map<std::string_view, Folder> folders_;  // by the folder as written
};

}  // namespace zamrosa
