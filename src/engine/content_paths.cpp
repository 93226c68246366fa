#include "engine/content_paths.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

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
  const auto path = std::filesystem::weakly_canonical(scene_folder_ / written, ec);
  Found found{path.native(), path.lexically_relative(content_).generic_string()};
  if (ec) {
    found.problem = Problem::unresolved;
    found.reason = ec.message();
  } else if (!inside_folder(content_, path))
    found.problem = Problem::outside;
  else if (!std::filesystem::is_regular_file(path, ec))
    found.problem = Problem::missing;
  return found;
}

namespace {

// "FOLDER/NAME", made in one piece.
std::string joined(const std::string& folder, std::string_view name) {
  std::string out;
  out.reserve(folder.size() + 1 + name.size());
  out += folder;
  out += '/';
  out += name;
  return out;
}

}  // namespace

void PicturePaths::list(Folder& folder) {
  // Past this many entries a look at each picture costs less.
  constexpr std::size_t kMostEntries = 4096;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.path.c_str()), ::closedir);
  if (!dir) return;
  std::vector<std::size_t> ends;
  for (std::size_t entries = 0; const dirent* entry = ::readdir(dir.get()); ++entries) {
    // A file system that does not tell the kind in the listing.
    if (entry->d_type == DT_UNKNOWN || entries == kMostEntries) return;
    if (entry->d_type != DT_REG) continue;
    folder.listing += entry->d_name;
    ends.push_back(folder.listing.size());
  }
  // Views only once the listing no longer grows.
  std::size_t start = 0;
  for (const std::size_t end : ends) {
    folder.files.push_back(std::string_view(folder.listing).substr(start, end - start));
    start = end;
  }
  std::sort(folder.files.begin(), folder.files.end());
  folder.listed = true;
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
    const auto path = std::filesystem::weakly_canonical(scene_folder_ / folder_text, ec);
    at = folders_.try_emplace(folder_text).first;
    Folder& folder = at->second;
    folder.path = path.native();
    folder.inside =
        !ec && inside_folder(content_, path) && !folder.path.empty() && folder.path.back() != '/';
    if (folder.inside && path != content_)
      folder.name = path.lexically_relative(content_).generic_string();
    // In place: the views of the listing would not survive a move.
    if (folder.inside) list(folder);
  }
  const Folder& folder = at->second;
  if (!folder.inside) return find_slowly(written);
  if (folder.listed && !std::binary_search(folder.files.begin(), folder.files.end(), name))
    return find_slowly(written);
  Found found{joined(folder.path, name),
              folder.name.empty() ? std::string(name) : joined(folder.name, name)};
  struct stat status {};
  if (!folder.listed && (::lstat(found.path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)))
    return find_slowly(written);
  return found;
}

}  // namespace zamrosa
