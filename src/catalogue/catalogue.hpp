// Every behaviour class of the app, from the lists of the four subsystems.
#pragma once

#include "engine/registry.hpp"

namespace zamrosa {

ClassRegistry app_classes();

}  // namespace zamrosa
