/*
 * Walks the entries of a PATH value in order, stopping at the first that holds the opener, and
 * otherwise builds the reason.
 */
#include "host/window/url_opener.hpp"

#include <unistd.h>

#include <filesystem>

namespace zamrosa {

std::optional<std::string> why_url_cannot_open(std::string_view url, std::string_view search_path) {
  // `<=` lets a trailing colon or an empty search_path still yield an empty entry.
  for (std::size_t start = 0; start <= search_path.size();) {
    const std::size_t end = std::min(search_path.find(':', start), search_path.size());
    // An empty entry is the current folder, as for the shell.
    const std::filesystem::path folder(
        end == start ? std::string(".") : std::string(search_path.substr(start, end - start)));
    const std::filesystem::path program = folder / kUrlOpener;
    std::error_code error;
    // Folders can pass X_OK too, hence the file test; with error_code, a missing path gives false
    // instead of throwing.
    if (std::filesystem::is_regular_file(program, error) && ::access(program.c_str(), X_OK) == 0)
      return std::nullopt;
    start = end + 1;
  }
  return "cannot open " + std::string(url) + ": no " + std::string(kUrlOpener) +
         " on PATH to open addresses with (Debian's xdg-utils package has it)";
}

}  // namespace zamrosa
