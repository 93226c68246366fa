#include "engine/content_paths.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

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

// The folder's plain files, sorted, when it can be listed and is not too
// large to be worth it.
void list_folder(PictureFolder& folder) {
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

struct FolderStat {
  std::uint64_t device = 0, inode = 0;
  std::int64_t changed_ns = 0, modified_ns = 0;
  bool operator==(const FolderStat&) const = default;
};

// What stat() says of the folder, its links followed: a folder whose
// entries change, or a link that leads elsewhere, says something else.
std::optional<FolderStat> stat_folder(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  const auto ns = [](const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
  };
  return FolderStat{status.st_dev, status.st_ino, ns(status.st_ctim), ns(status.st_mtim)};
}

}  // namespace

std::shared_ptr<const PictureFolder> picture_folder(const std::filesystem::path& scene_folder,
                                                    std::string_view written,
                                                    const std::filesystem::path& content) {
  // Scene files are prepared on more than one thread.
  static std::mutex mutex;
  static std::map<std::pair<std::string, std::string>, std::shared_ptr<const PictureFolder>>
      known;  // by the content folder and the folder as the scene reaches it
  const std::filesystem::path asked = scene_folder / written;
  const std::optional<FolderStat> now = stat_folder(asked);
  std::pair<std::string, std::string> key{content.native(), asked.native()};
  {
    const std::lock_guard lock(mutex);
    if (auto at = known.find(key); at != known.end() && now) {
      const PictureFolder& f = *at->second;
      if (FolderStat{f.device, f.inode, f.changed_ns, f.modified_ns} == *now) return at->second;
    }
  }
  auto folder = std::make_shared<PictureFolder>();
  std::error_code ec;
  const auto path = std::filesystem::weakly_canonical(asked, ec);
  folder->path = path.native();
  folder->inside =
      !ec && inside_folder(content, path) && !folder->path.empty() && folder->path.back() != '/';
  if (folder->inside && path != content)
    folder->name = path.lexically_relative(content).generic_string();
  if (folder->inside) list_folder(*folder);
  // Kept only when it can be known to be the same later.
  if (!now) return folder;
  folder->device = now->device;
  folder->inode = now->inode;
  folder->changed_ns = now->changed_ns;
  folder->modified_ns = now->modified_ns;
  const std::lock_guard lock(mutex);
  // A folder may be written many ways ("a/../a"): the table is kept small.
  constexpr std::size_t kMostFolders = 64;
  if (known.size() >= kMostFolders) known.clear();
  known[std::move(key)] = folder;
  return folder;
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
  if (at == folders_.end())
    at = folders_.emplace(folder_text, picture_folder(scene_folder_, folder_text, content_)).first;
  const PictureFolder& folder = *at->second;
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
