/*
 * Maps behaviour class names to ClassInfo pointers that must outlive the registry.
 */
#include "engine/registry.hpp"

#include <stdexcept>

namespace zamrosa {

void ClassRegistry::add(std::span<const ClassInfo* const> classes) {
  for (const ClassInfo* info : classes) {
    // On a duplicate the first entry stays, as do classes added before the throw.
    auto [it, inserted] = classes_.emplace(std::string(info->name), info);
    if (!inserted) throw std::logic_error("behaviour class registered twice: " + it->first);
  }
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : it->second;
}

}  // namespace zamrosa
