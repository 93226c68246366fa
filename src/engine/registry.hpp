// Every behaviour class the scenes may name, looked up by class name.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "platform/behaviour.hpp"

namespace zamrosa {

class ClassRegistry {
 public:
  ClassRegistry() = default;
  // Adds a subsystem's list; a class name given twice is a programming error.
  void add(std::span<const ClassInfo* const> classes);
  [[nodiscard]] const ClassInfo* find(std::string_view name) const;
  [[nodiscard]] std::size_t size() const { return classes_.size(); }
  // Every class, in name order (for a message naming the closest one).
  template <class Visit>
  void each(const Visit& visit) const {
    for (const auto& [name, info] : classes_) visit(*info);
  }

 private:
  std::map<std::string, const ClassInfo*, std::less<>> classes_;
};

}  // namespace zamrosa
