// Where the paths of scene files lead: content may read nothing outside its
// own folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content_source.hpp"

namespace zamrosa {

// A folder of pictures as the scene reader sees it: where it leads, whether
// it lies inside the content folder, and its plain files. Looked up on disk
// once per process (the seven scene files share one folder of pictures) and
// kept while a look at the folder (one stat) finds it as it was; the one
// place that lists a folder is list_folder().
struct PictureFolder {
  std::string path;  // its links followed
  std::string name;  // relative to the content folder, empty for that folder
  bool inside = false;
  // Its plain files (no links), sorted: views of `listing`. Not listed
  // when it cannot be, or holds too many entries to be worth it.
  bool listed = false;
  std::string listing;
  std::vector<std::string_view> files;
  // What stat() said of the folder when it was looked up.
  std::uint64_t device = 0, inode = 0;
  std::int64_t changed_ns = 0, modified_ns = 0;
};

// `folder` resolved from `written` (relative to `scene_folder`) and listed,
// or the same one again when nothing about it changed; `content` is canonical.
std::shared_ptr<const PictureFolder> picture_folder(const std::filesystem::path& scene_folder,
                                                    std::string_view written,
                                                    const std::filesystem::path& content);

// Picture paths as a scene file writes them (relative to its folder), each
// resolved and checked against the content folder. Scenes name many pictures
// in few folders (level1: 166 in two), and a look at each file on disk took
// a fifth of preparing level1: each folder is resolved and listed once, and
// a picture that is a plain file in the listing needs no look of its own.
class PicturePaths final : public PictureFinder {
 public:
  // `content` is canonical.
  PicturePaths(std::filesystem::path scene_folder, const std::filesystem::path& content)
      : scene_folder_(std::move(scene_folder)), content_(content) {}

  // `written` must outlive this: the folders are kept by their texts.
  [[nodiscard]] Found find(std::string_view written) override;

 private:
  [[nodiscard]] Found find_slowly(std::string_view written) const;

  std::filesystem::path scene_folder_;
  const std::filesystem::path& content_;
  // By the folder as written, for this reader.
  std::unordered_map<std::string_view, std::shared_ptr<const PictureFolder>> folders_;
};

}  // namespace zamrosa
