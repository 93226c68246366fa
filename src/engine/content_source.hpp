// Where the app's content lies: the scenes folder and the pictures its
// scenes reach. On the desktop it is a folder; in a package it is inside a
// zip (the APK, whose assets/ holds scenes/ and assets/ as the folder does).
// Every scene, picture and asset read goes through one of these, so that the
// engine, the reader and the tools do not care which it is.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files.hpp"

namespace zamrosa {

// Finds the pictures one scene file names, relative to its folder.
class PictureFinder {
 public:
  virtual ~PictureFinder() = default;
  // `unresolved`: its links cannot be followed (a loop of links).
  enum class Problem { none, outside, missing, unresolved };
  struct Found {
    std::string path;  // as the source reads it (a folder's: its links followed)
    std::string name;  // relative to the content's root, as the trace names it
    Problem problem = Problem::none;
    std::string reason = {};  // why it is unresolved
  };
  // `written` must outlive the finder.
  [[nodiscard]] virtual Found find(std::string_view written) = 0;
};

class ContentSource {
 public:
  virtual ~ContentSource() = default;
  // The scenes folder; the scene list is "scenes.json" in it. Files are
  // named under it as messages name them.
  [[nodiscard]] virtual const std::filesystem::path& scenes() const = 0;
  // The content's root, as messages name it.
  [[nodiscard]] virtual const std::filesystem::path& root() const = 0;
  // The whole of a file, with `spare` bytes reserved behind it, or why not.
  [[nodiscard]] virtual FileText read(const std::filesystem::path& file,
                                      std::size_t spare = 0) const = 0;
  enum class Place { file, outside, missing, unresolved };
  struct Located {
    Place place = Place::file;
    std::string reason = {};  // why it is unresolved
  };
  // Whether `file` is a file inside the root.
  [[nodiscard]] virtual Located locate(const std::filesystem::path& file) const = 0;
  [[nodiscard]] virtual std::unique_ptr<PictureFinder> pictures(
      const std::filesystem::path& scene_folder) const = 0;
};

// A folder: the scenes folder given, the folder holding it as the root.
// Links are followed, and must lead inside the root.
class FolderContent final : public ContentSource {
 public:
  explicit FolderContent(std::filesystem::path scenes);
  // A root of its own (already canonical), for a scene file read alone.
  FolderContent(std::filesystem::path scenes, std::filesystem::path root)
      : scenes_(std::move(scenes)), root_(std::move(root)) {}

  [[nodiscard]] const std::filesystem::path& scenes() const override { return scenes_; }
  [[nodiscard]] const std::filesystem::path& root() const override { return root_; }
  [[nodiscard]] FileText read(const std::filesystem::path& file, std::size_t spare) const override;
  [[nodiscard]] Located locate(const std::filesystem::path& file) const override;
  [[nodiscard]] std::unique_ptr<PictureFinder> pictures(
      const std::filesystem::path& scene_folder) const override;

 private:
  std::filesystem::path scenes_;
  std::filesystem::path root_;  // canonical
};

// A zip whose `folder` (the APK's "assets") holds the content: scenes in
// FOLDER/scenes, pictures where the scenes' paths lead. Files are named
// "ZIP!/FOLDER/..." in messages. A zip has no links; paths are taken
// lexically, and one that climbs out of FOLDER is outside.
class ZipContent final : public ContentSource {
 public:
  // Throws ContentError when the zip cannot be opened or has no scene list.
  explicit ZipContent(const std::filesystem::path& zip, std::string folder = "assets");
  ~ZipContent() override;
  ZipContent(const ZipContent&) = delete;
  ZipContent& operator=(const ZipContent&) = delete;

  [[nodiscard]] const std::filesystem::path& scenes() const override { return scenes_; }
  [[nodiscard]] const std::filesystem::path& root() const override { return root_; }
  [[nodiscard]] FileText read(const std::filesystem::path& file, std::size_t spare) const override;
  [[nodiscard]] Located locate(const std::filesystem::path& file) const override;
  [[nodiscard]] std::unique_ptr<PictureFinder> pictures(
      const std::filesystem::path& scene_folder) const override;

  // The entry a path names, or "" when it lies outside the folder.
  [[nodiscard]] std::string entry(const std::filesystem::path& file) const;
  [[nodiscard]] bool has(std::string_view entry) const;

 private:
  struct Archive;
  std::unique_ptr<Archive> archive_;
  std::string folder_;
  std::string label_;  // "ZIP!/"
  std::filesystem::path root_;
  std::filesystem::path scenes_;
  std::vector<std::string> entries_;  // sorted
  mutable std::mutex mutex_;          // the archive reads one entry at a time
};

// Content that cannot be opened at all; the message names it and why.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A folder or a zip, by what `path` is: a zip file is read as a package's
// content; a folder is a content folder holding scenes/ (or, as --scenes
// takes it, the scenes folder itself, holding scenes.json).
std::shared_ptr<const ContentSource> open_content(const std::filesystem::path& path);

}  // namespace zamrosa
