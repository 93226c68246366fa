#pragma once

#include <span>

#include "platform/behaviour.hpp"

namespace zamrosa {

// The outreach subsystem's behaviour classes.
std::span<const ClassInfo* const> outreach_behaviours();

}  // namespace zamrosa
