// Where the command finds its content and its window module: relative to
// its own file, as installed (<prefix>/bin/zamrosa beside
// <prefix>/share/zamrosa and <prefix>/lib/zamrosa) or as built (the build
// folder holds the module and a `content` folder linking to the sources'
// and holding the compiled Java classes).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/window/window_module.hpp"

namespace zamrosa {

// The folders the content is looked for in, in order.
std::vector<std::filesystem::path> content_candidates();

// The `scenes` folder of the first of those that holds one, without links;
// none when none does.
std::optional<std::filesystem::path> find_scenes();

// The folder of the Java classes `--java jvm` runs (its `app` and
// `standins` folders) in the first of those that holds one; none when none
// does.
std::optional<std::filesystem::path> find_java_classes();

// The window module, opened; null with `problem` set when it is missing or
// does not load.
const WindowModule* open_window_module(std::string& problem);

}  // namespace zamrosa
