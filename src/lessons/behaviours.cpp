/*
 * Joins the lesson classes into one static array built at compile time, so the returned span stays
 * valid.
 */
#include "lessons/behaviours.hpp"

#include "lessons/markers.hpp"
#include "lessons/selector.hpp"
#include "lessons/series.hpp"
#include "lessons/unlock.hpp"

namespace zamrosa {

std::span<const ClassInfo* const> lessons_behaviours() {
  static constexpr auto kClasses = [] {
    // The 2 counts the selector and the unlocking, giving 47 + 2 + 15 = 64 entries; one write too
    // many fails to compile.
    std::array<const ClassInfo*, kSeriesClasses.size() + 2 + kCategoryMarkers.size()> all{};
    std::size_t n = 0;
    for (const ClassInfo* c : kSeriesClasses) all[n++] = c;
    all[n++] = &ActivateButtons_info;
    all[n++] = &unlockLocked_info;
    for (const ClassInfo& c : kCategoryMarkers) all[n++] = &c;
    return all;
  }();
  return kClasses;
}

}  // namespace zamrosa
