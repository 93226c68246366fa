// `zamrosa check`: finds in scene content, before it runs, what would
// otherwise surface as errors in the log.
#pragma once

#include <filesystem>
#include <ostream>

#include "engine/registry.hpp"

namespace zamrosa {

// Writes one line per finding, naming the file and the place; returns how
// many there were.
int check_scenes(const std::filesystem::path& dir, const ClassRegistry& classes, std::ostream& out);

}  // namespace zamrosa
