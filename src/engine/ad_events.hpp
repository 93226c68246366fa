// Every ad event once: the word a script line and a recording give it, the
// callback an error report names, whether a banner has it, and the name the
// Java facade reports it by.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace zamrosa {

enum class AdEvent { loaded, failed, impression, clicked, closed, activity_destroyed };

struct AdEventRow {
  AdEvent event;
  std::string_view word;      // `ad banner WORD`, `ad interstitial #N WORD`
  std::string_view callback;  // "KIND error in OBJECT.CALLBACK: ..."
  bool banner_has;            // a banner is never closed and has no activity of its own
  std::string_view java;      // what AdFacade.nativeReport passes
};

// In the enum's order.
inline constexpr std::array<AdEventRow, 6> kAdEvents = {{
    {AdEvent::loaded, "loaded", "loaded callback", true, "loaded"},
    {AdEvent::failed, "failed", "failed callback", true, "failed"},
    {AdEvent::impression, "impression", "impression callback", true, "impression"},
    {AdEvent::clicked, "clicked", "clicked callback", true, "clicked"},
    {AdEvent::closed, "closed", "closed callback", false, "closed"},
    {AdEvent::activity_destroyed, "destroyed", "activity destroyed callback", false,
     "activityDestroyed"},
}};

[[nodiscard]] constexpr const AdEventRow& ad_event_row(AdEvent event) {
  return kAdEvents[static_cast<std::size_t>(event)];
}
[[nodiscard]] constexpr std::string_view ad_event_word(AdEvent event) {
  return ad_event_row(event).word;
}
[[nodiscard]] constexpr std::optional<AdEvent> ad_event_from_word(std::string_view word) {
  for (const auto& row : kAdEvents)
    if (row.word == word) return row.event;
  return std::nullopt;
}
[[nodiscard]] constexpr std::optional<AdEvent> ad_event_from_java(std::string_view name) {
  for (const auto& row : kAdEvents)
    if (row.java == name) return row.event;
  return std::nullopt;
}

namespace detail {
constexpr bool ad_events_in_order() {
  for (std::size_t i = 0; i < kAdEvents.size(); ++i)
    if (static_cast<std::size_t>(kAdEvents[i].event) != i) return false;
  return true;
}
}  // namespace detail
static_assert(detail::ad_events_in_order(), "kAdEvents is indexed by the enum");

}  // namespace zamrosa
