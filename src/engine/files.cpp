#include "engine/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace zamrosa {

std::string errno_text(int error) { return std::strerror(error); }

void UniqueFd::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

std::filesystem::path folder_of(const std::filesystem::path& file) {
  return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

std::filesystem::path beside(const std::filesystem::path& file, std::string_view suffix) {
  const long limit = ::pathconf(folder_of(file).c_str(), _PC_NAME_MAX);
  const auto most = static_cast<std::size_t>(limit > 0 ? limit : NAME_MAX);
  std::string name = file.filename().string();
  if (name.size() + suffix.size() > most)
    name.resize(most > suffix.size() ? most - suffix.size() : 0);
  return file.parent_path() / (name + std::string(suffix));
}

FileText read_whole_file(const std::filesystem::path& file, std::size_t spare) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {std::nullopt, errno_text()};
  // Read into a string of the file's size: a string stream grows by copies
  // and copies once more at the end, and at start-up every page it touches
  // is a page fault.
  std::string text;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > 0) {
    text.reserve(static_cast<std::size_t>(size) + spare);
    text.resize(static_cast<std::size_t>(size));
    in.read(text.data(), size);
    text.resize(static_cast<std::size_t>(in.gcount()));
  }
  // Whatever is left (a file that grew, or one whose size cannot be told).
  if (in.good() && in.peek() != std::ifstream::traits_type::eof()) {
    std::ostringstream rest;
    rest << in.rdbuf();
    text += rest.str();
  }
  if (in.bad()) return {std::nullopt, errno_text()};
  text.reserve(text.size() + spare);
  return {std::move(text), {}};
}

int SaveCalls::make_temp(std::string& path) {
  const std::size_t at = path.size() - 6;
  for (int attempt = 0; attempt < 100; ++attempt) {
    path.replace(at, 6, temp_letters());
    // O_EXCL: a name already taken, by a file, a pipe or a link, is left be.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

std::string SaveCalls::temp_letters() {
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string out(6, ' ');
  for (char& c : out) c = kLetters[pick(random)];
  return out;
}
ssize_t SaveCalls::write(int fd, const char* data, std::size_t size) {
  return ::write(fd, data, size);
}
int SaveCalls::fsync(int fd) { return ::fsync(fd); }
int SaveCalls::close(int fd) { return ::close(fd); }
int SaveCalls::rename(const char* from, const char* to) { return ::rename(from, to); }
int SaveCalls::unlink(const char* path) { return ::unlink(path); }
int SaveCalls::open_folder(const char* path) {
  return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

SaveCalls& system_calls() {
  static SaveCalls calls;
  return calls;
}

std::optional<std::string> write_atomically(const std::filesystem::path& file,
                                            std::string_view text, SaveCalls& calls) {
  std::string temp = beside(file, kTempSuffix).string();
  const int fd = calls.make_temp(temp);
  if (fd < 0) return errno_text();
  const auto give_up = [&](bool open) {
    const std::string why = errno_text();
    if (open) calls.close(fd);
    calls.unlink(temp.c_str());
    return why;
  };
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = calls.write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return give_up(true);
    }
    written += static_cast<std::size_t>(n);
  }
  if (calls.fsync(fd) != 0) return give_up(true);
  if (calls.close(fd) != 0) return give_up(false);
  if (calls.rename(temp.c_str(), file.c_str()) != 0) return give_up(false);
  // The rename itself must reach the disk too. A file system that cannot
  // flush a folder says EINVAL; it has nothing more to lose.
  const int dir_fd = calls.open_folder(folder_of(file).c_str());
  if (dir_fd < 0) return "cannot open the folder to flush it: " + errno_text();
  const bool flushed = calls.fsync(dir_fd) == 0 || errno == EINVAL;
  const std::string why = errno_text();
  calls.close(dir_fd);
  if (!flushed) return "the folder could not be flushed: " + why;
  return std::nullopt;
}

}  // namespace zamrosa
