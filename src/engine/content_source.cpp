/*
 * Reads content from a folder on disk or from a zip behind one interface, with open_content()
 * choosing between them. The folder source follows links and checks where they lead, while the zip
 * source works on path text alone. In a zip, entry() turns a path into an entry name or refuses
 * it, and locate(), read() and the picture finder all go through it. The entry names are listed
 * and sorted once at opening, so lookups need no lock; read() takes one because it uses the shared
 * archive.
 */
#include "engine/content_source.hpp"

#include <zip.h>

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
  // Only the error matters here. A file that does not exist still resolves, and is told apart as
  // missing below.
  if ((void)std::filesystem::weakly_canonical(file, ec); ec)
    return {Place::unresolved, ec.message()};
  if (!inside_folder(root_, file)) return {Place::outside};
  return {std::filesystem::is_regular_file(file, ec) ? Place::file : Place::missing};
}

std::unique_ptr<PictureFinder> FolderContent::pictures(
    const std::filesystem::path& scene_folder) const {
  return std::make_unique<PicturePaths>(scene_folder, root_);
}

// Defined here so that the header needs no zip.h. Discarding closes the archive without writing
// anything back.
struct ZipContent::Archive {
  zip_t* zip = nullptr;
  ~Archive() {
    if (zip != nullptr) zip_discard(zip);
  }
};

namespace {

std::string zip_problem(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  // Copied before zip_error_fini(), which may free the text.
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// The pictures of one scene in a zip: the written path joined to the scene
// file's folder, taken lexically.
class ZipPictures final : public PictureFinder {
 public:
  ZipPictures(const ZipContent& zip, std::filesystem::path folder)
      : zip_(zip), folder_(std::move(folder)) {}
  Found find(std::string_view written) override {
    // With the folder "game.apk!/assets/scenes", "../assets/x.png" becomes
    // "game.apk!/assets/assets/x.png": the entry is "assets/assets/x.png" and the name
    // "assets/x.png".
    const auto path = (folder_ / written).lexically_normal();
    Found found{path.generic_string(), {}};
    // A path such as "/x" or one with a NUL is not content's.
    const std::string entry = written.front() == '/' || written.find('\0') != written.npos
                                  ? std::string()
                                  : zip_.entry(path);
    if (entry.empty()) {
      found.problem = Problem::outside;
      return found;
    }
    found.name =
        std::filesystem::path(entry).lexically_relative(zip_.entry(zip_.root())).generic_string();
    if (!zip_.has(entry)) found.problem = Problem::missing;
    return found;
  }

 private:
  const ZipContent& zip_;
  std::filesystem::path folder_;
};

}  // namespace

ZipContent::ZipContent(const std::filesystem::path& zip, std::string folder)
    : archive_(std::make_unique<Archive>()), folder_(std::move(folder)) {
  int code = 0;
  // The archive is already owned by a member, so a throw further down still closes it.
  archive_->zip = zip_open(zip.c_str(), ZIP_RDONLY, &code);
  if (archive_->zip == nullptr)
    throw ContentError(zip.string() + ": cannot be read as a zip: " + zip_problem(code));
  label_ = zip.string() + "!/";
  root_ = label_ + folder_;
  scenes_ = root_ / "scenes";
  const zip_int64_t count = zip_get_num_entries(archive_->zip, 0);
  // An entry whose name cannot be had gives null and is left out, so has() does not find it.
  for (zip_int64_t i = 0; i < count; ++i)
    if (const char* name = zip_get_name(archive_->zip, static_cast<zip_uint64_t>(i), 0))
      entries_.emplace_back(name);
  // has() searches by halves, so this must come before the check for the scene list.
  std::sort(entries_.begin(), entries_.end());
  if (!has(folder_ + "/scenes/scenes.json"))
    throw ContentError(zip.string() + ": holds no " + folder_ +
                       "/scenes/scenes.json (a package's content lies in " + folder_ + "/)");
}

// Here rather than in the header, because destroying the unique_ptr needs Archive complete.
ZipContent::~ZipContent() = default;

std::string ZipContent::entry(const std::filesystem::path& file) const {
  // Normalised before the prefix tests, so that ".." cannot slip past them:
  // "game.apk!/assets/../lib/x" becomes "game.apk!/lib/x" and is refused.
  const std::string text = file.lexically_normal().generic_string();
  if (!text.starts_with(label_)) return {};
  std::string name = text.substr(label_.size());
  // Inside the folder, or the folder itself.
  if (name != folder_ && !name.starts_with(folder_ + "/")) return {};
  return name;
}

bool ZipContent::has(std::string_view name) const {
  return std::binary_search(entries_.begin(), entries_.end(), name, std::less<>());
}

ContentSource::Located ZipContent::locate(const std::filesystem::path& file) const {
  // A zip has no links: every path resolves.
  const std::string name = entry(file);
  if (name.empty()) return {Place::outside};
  return {has(name) ? Place::file : Place::missing};
}

FileText ZipContent::read(const std::filesystem::path& file, std::size_t spare) const {
  const std::string name = entry(file);
  if (name.empty()) return {std::nullopt, "it lies outside " + root_.string()};
  // Held to the end, since the opened entry and the error texts belong to the shared archive too.
  const std::lock_guard lock(mutex_);
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat(archive_->zip, name.c_str(), 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0)
    return {std::nullopt, "no such entry in the zip"};
  zip_file_t* in = zip_fopen(archive_->zip, name.c_str(), 0);
  if (in == nullptr) return {std::nullopt, zip_strerror(archive_->zip)};
  std::string text;
  // Reserved before the resize, so that the spare bytes lie behind the text without a second
  // allocation.
  text.reserve(static_cast<std::size_t>(stat.size) + spare);
  text.resize(static_cast<std::size_t>(stat.size));
  const zip_int64_t got = zip_fread(in, text.data(), text.size());
  // The error text belongs to the open entry, so it is copied before the close.
  const std::string why = got < 0 ? zip_file_strerror(in) : std::string();
  zip_fclose(in);
  if (got < 0) return {std::nullopt, why};
  if (static_cast<std::size_t>(got) != text.size()) return {std::nullopt, "the entry is cut short"};
  return {std::move(text), {}};
}

std::unique_ptr<PictureFinder> ZipContent::pictures(
    const std::filesystem::path& scene_folder) const {
  return std::make_unique<ZipPictures>(*this, scene_folder);
}

std::shared_ptr<const ContentSource> open_content(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) return std::make_shared<ZipContent>(path);
  if (!std::filesystem::is_directory(path, ec))
    throw ContentError(path.string() + ": no such content folder or zip");
  // A content folder is tried first; any other folder is taken as the scenes folder itself,
  // without a look for its scenes.json.
  if (std::filesystem::is_regular_file(path / "scenes" / "scenes.json", ec))
    return std::make_shared<FolderContent>(path / "scenes");
  return std::make_shared<FolderContent>(path);
}

}  // namespace zamrosa
