#pragma once

#include <span>

#include "platform/behaviour.hpp"

namespace zamrosa {

// The lessons' behaviour classes: the 47 series controllers, the selector,
// the unlocking and the category markers.
std::span<const ClassInfo* const> lessons_behaviours();

}  // namespace zamrosa
