// The folder a fuzzer works in for its whole run, removed when it ends.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace zamrosa::fuzz {

struct TempFolder {
  std::filesystem::path root;

  TempFolder(const std::filesystem::path& base, const char* fuzzer) {
    std::string templ = (base / ("zamrosa-" + std::string(fuzzer) + "-XXXXXX")).string();
    if (::mkdtemp(templ.data()) == nullptr) {
      std::perror(fuzzer);
      std::abort();
    }
    root = templ;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

}  // namespace zamrosa::fuzz
