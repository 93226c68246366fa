#include "engine/content_paths.hpp"

#include "engine/scene_file.hpp"

namespace zamrosa {

bool inside_folder(const std::filesystem::path& folder, const std::filesystem::path& path) {
  std::error_code ec;
  const auto resolved = std::filesystem::weakly_canonical(path, ec);
  if (ec) return false;
  auto f = folder.begin();
  auto p = resolved.begin();
  for (; f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing separator
    if (p == resolved.end() || *p != *f) return false;
  }
  return true;
}

std::filesystem::path content_folder(const std::filesystem::path& scenes_dir) {
  std::error_code ec;
  auto dir = std::filesystem::weakly_canonical(std::filesystem::absolute(scenes_dir, ec), ec);
  if (dir.filename().empty()) dir = dir.parent_path();  // "scenes/" is "scenes"
  return dir.has_parent_path() ? dir.parent_path() : dir;
}

PicturePaths::Found PicturePaths::find_slowly(std::string_view written) const {
  std::error_code ec;
  Found found{std::filesystem::weakly_canonical(scene_folder_ / written, ec)};
  if (ec || !inside_folder(content_, found.path))
    found.problem = Problem::outside;
  else if (!std::filesystem::is_regular_file(found.path, ec))
    found.problem = Problem::missing;
  return found;
}

PicturePaths::Found PicturePaths::find(std::string_view written) {
  // A plain file (no link) in a folder already resolved is that folder's
  // path and its name; anything else (a link, no file, a name such as "..",
  // a NUL that the system would end the path at) is resolved in full.
  const std::size_t slash = written.rfind('/');
  const std::string_view name =
      slash == std::string_view::npos ? written : written.substr(slash + 1);
  if (name.empty() || name == "." || name == ".." || written.front() == '/' ||
      written.find('\0') != std::string_view::npos)
    return find_slowly(written);
  const std::string_view folder_text =
      slash == std::string_view::npos ? std::string_view{} : written.substr(0, slash);
  auto at = folders_.find(folder_text);
  if (at == folders_.end()) {
    std::error_code ec;
    Folder folder{std::filesystem::weakly_canonical(scene_folder_ / folder_text, ec)};
    folder.inside = !ec && inside_folder(content_, folder.path);
    at = folders_.emplace(folder_text, std::move(folder)).first;
  }
  if (!at->second.inside) return find_slowly(written);
  std::error_code ec;
  Found found{at->second.path / name};
  if (std::filesystem::symlink_status(found.path, ec).type() != std::filesystem::file_type::regular)
    return find_slowly(written);
  return found;
}

}  // namespace zamrosa
