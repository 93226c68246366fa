// The file pieces the preferences store, the push channel and the readers
// share: an owning descriptor, the text of errno, names beside a file, a
// whole file read, and a file replaced atomically.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zamrosa {

// The system's text for an error number.
[[nodiscard]] std::string errno_text(int error = errno);

// An owning file descriptor: closed when it goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  [[nodiscard]] int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

// The folder a file is in ("." for a bare name).
[[nodiscard]] std::filesystem::path folder_of(const std::filesystem::path& file);

// FILE with `suffix`, its name cut where the whole would be longer than the
// folder allows, so that a long name still has its lock, its temporary files
// and its set-aside copy.
[[nodiscard]] std::filesystem::path beside(const std::filesystem::path& file,
                                           std::string_view suffix);

// The whole of a file, or the reason it could not be read. `spare` bytes
// more are reserved behind the text (a parser that reads past the end).
struct FileText {
  std::optional<std::string> text;
  std::string error;  // set when `text` is not
};
[[nodiscard]] FileText read_whole_file(const std::filesystem::path& file, std::size_t spare = 0);

// The system calls an atomic write makes, one each, so that a test can log
// their order or make one fail. Each returns what the system call returns
// (-1 with errno set on failure); the defaults make the calls.
class SaveCalls {
 public:
  virtual ~SaveCalls() = default;
  // Creates a fresh file from `path`, whose name ends in XXXXXX, replaced
  // in place by temp_letters() until a name is free: exclusive, mode 0600,
  // never through a link. Returns its fd.
  virtual int make_temp(std::string& path);
  // Six letters for a temporary name: random.
  virtual std::string temp_letters();
  virtual ssize_t write(int fd, const char* data, std::size_t size);
  virtual int fsync(int fd);
  virtual int close(int fd);
  virtual int rename(const char* from, const char* to);
  virtual int unlink(const char* path);
  virtual int open_folder(const char* path);
};

// The real calls.
[[nodiscard]] SaveCalls& system_calls();

// The suffix of the temporary files an atomic write makes beside its file.
inline constexpr std::string_view kTempSuffix = ".tmp.XXXXXX";

// Replaces `file` with `text` so that a crash or a power cut at any moment
// leaves the old file or the new one: a fresh temporary file beside it is
// written, flushed to disk, renamed over the file, and the folder flushed.
// The old file is never removed first. Returns the reason on failure, with
// no temporary file left behind.
[[nodiscard]] std::optional<std::string> write_atomically(const std::filesystem::path& file,
                                                          std::string_view text,
                                                          SaveCalls& calls = system_calls());

}  // namespace zamrosa
