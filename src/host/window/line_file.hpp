// A file the window writes line by line as it runs: its trace and its
// recording. Each line reaches the file whole or not at all, so a reader
// (a replay of the recording) never meets half a line; the first write that
// fails is said once, and nothing is written after it, so the file is what
// the session did up to a line.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "engine/files.hpp"

namespace zamrosa {

class LineFile final : public std::ostream {
 public:
  // Makes or empties `file`; std::runtime_error naming it and the problem
  // when it cannot be written (a missing folder, a folder, a pipe, a final
  // link in a folder others can write to, which is not followed). `what`
  // names it in messages ("the trace"); `told` hears the first write error.
  LineFile(const std::filesystem::path& file, std::string what,
           std::function<void(std::string_view)> told);
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;
  ~LineFile() override;

  // The first write error, as told.
  [[nodiscard]] const std::optional<std::string>& error() const { return buf_.error; }

 private:
  struct Buffer final : std::streambuf {
    UniqueFd fd;
    std::string path;
    std::string what;
    std::function<void(std::string_view)> told;
    std::string pending;  // the line not ended yet
    off_t whole = 0;      // where the last whole line ends
    std::optional<std::string> error;

    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    void line_ended();
  };
  Buffer buf_;
};

}  // namespace zamrosa
