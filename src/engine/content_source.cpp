#include "engine/content_source.hpp"

#include <algorithm>

#include "engine/content_paths.hpp"
#include "engine/scene_file.hpp"

namespace zamrosa {

FolderContent::FolderContent(std::filesystem::path scenes)
    : scenes_(std::move(scenes)), root_(content_folder(scenes_)) {}

FileText FolderContent::read(const std::filesystem::path& file, std::size_t spare) const {
  return read_whole_file(file, spare);
}

ContentSource::Located FolderContent::locate(const std::filesystem::path& file) const {
  std::error_code ec;
  if ((void)std::filesystem::weakly_canonical(file, ec); ec)
    return {Place::unresolved, ec.message()};
  if (!inside_folder(root_, file)) return {Place::outside};
  return {std::filesystem::is_regular_file(file, ec) ? Place::file : Place::missing};
}

std::unique_ptr<PictureFinder> FolderContent::pictures(
    const std::filesystem::path& scene_folder) const {
  return std::make_unique<PicturePaths>(scene_folder, root_);
}

}  // namespace zamrosa
