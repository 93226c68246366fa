#pragma once

#include <span>

#include "platform/behaviour.hpp"

namespace zamrosa {

// The app shell's behaviour classes.
std::span<const ClassInfo* const> shell_behaviours();

}  // namespace zamrosa
