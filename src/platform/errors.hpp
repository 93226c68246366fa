// The two error kinds that app code raises at the point of use. The engine's
// dispatcher catches them in one place, reports them and goes on.
#pragma once

#include <stdexcept>
#include <string>

namespace zamrosa {

// An unassigned or destroyed reference, an unassigned list entry, or a lookup
// by name that found no active object.
class NullReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An index past the end of a list.
class IndexError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zamrosa
