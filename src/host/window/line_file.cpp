#include "host/window/line_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace zamrosa {
namespace {

// Why `path` cannot take lines, from what is there.
std::string unwritable(const std::string& path, int error) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode))
      return "is a symbolic link in a folder others can write to, which is not followed";
    if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
    if (S_ISFIFO(st.st_mode)) return "is a named pipe, not a file";
    if (!S_ISREG(st.st_mode)) return "is not a regular file";
  }
  return "cannot be written (" + errno_text(error) + ")";
}

}  // namespace

LineFile::LineFile(const std::filesystem::path& file, std::string what,
                   std::function<void(std::string_view)> told)
    : std::ostream(&buf_) {
  buf_.path = file.string();
  buf_.what = std::move(what);
  buf_.told = std::move(told);
  const auto fail = [&](const std::string& problem) {
    throw std::runtime_error(buf_.path + ": " + problem + "; " + buf_.what + " is not written");
  };
  const auto folder = folder_of(file);
  struct stat dir {};
  if (::stat(folder.c_str(), &dir) != 0) fail("the folder " + folder.string() + " does not exist");
  if (!S_ISDIR(dir.st_mode)) fail(folder.string() + " is not a folder");
  // In a folder others can write to (/tmp), a link there may be someone
  // else's, planted to make this write over a file of ours.
  int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC;
  if ((dir.st_mode & S_IWOTH) != 0) flags |= O_NOFOLLOW;
  buf_.fd.reset(::open(buf_.path.c_str(), flags, 0644));
  if (!buf_.fd) fail(unwritable(buf_.path, errno));
  struct stat st {};
  if (::fstat(buf_.fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) fail(unwritable(buf_.path, EINVAL));
  // Emptied only once it is known to be a file.
  if (::ftruncate(buf_.fd.get(), 0) != 0) fail(unwritable(buf_.path, errno));
}

LineFile::~LineFile() = default;  // an unended last line is not written

LineFile::Buffer::int_type LineFile::Buffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  pending += traits_type::to_char_type(c);
  if (c == '\n') line_ended();
  return c;
}

std::streamsize LineFile::Buffer::xsputn(const char* s, std::streamsize n) {
  std::string_view text(s, static_cast<std::size_t>(n));
  for (auto end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
    pending.append(text.substr(0, end + 1));
    line_ended();
    text.remove_prefix(end + 1);
  }
  pending.append(text);
  return n;
}

void LineFile::Buffer::line_ended() {
  std::string line;
  line.swap(pending);
  if (error) return;  // a later line would leave a gap: the file ends before it
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::pwrite(fd.get(), line.data() + done, line.size() - done,
                               whole + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int code = n < 0 ? errno : ENOSPC;
      // Back to the last whole line: half a line would not replay.
      (void)!::ftruncate(fd.get(), whole);
      error = path + ": " + what + " cannot be written (" + errno_text(code) +
              "); it ends at its last whole line, and nothing more is written";
      if (told) told(*error);
      return;
    }
    done += static_cast<std::size_t>(n);
  }
  whole += static_cast<off_t>(line.size());
}

}  // namespace zamrosa
