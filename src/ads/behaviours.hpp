#pragma once

#include <span>

#include "platform/behaviour.hpp"

namespace zamrosa {

// The advertising subsystem's behaviour classes.
std::span<const ClassInfo* const> ads_behaviours();

}  // namespace zamrosa
