// What every ad SDK implementation does with an SDK report: hand it to the
// app's callback on the main thread, or drop it when the ad is disposed,
// was never registered with an object, or its object has ended.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/ad_events.hpp"
#include "platform/ads.hpp"

namespace zamrosa {

class Dispatcher;

// The app's side of one ad: who it belongs to and what to call.
struct AdRecord {
  bool banner = false;
  ObjectRef owner;
  bool registered = false;
  bool disposed = false;
  AdCallbacks callbacks;
};

// A disposed ad answers nothing more: an SDK keeps only the newest few of
// each kind, for a look at how they ended, so that a long run holds a
// bounded list.
inline constexpr std::size_t kKeptEndedAds = 8;

// Whether a report of `ad` would reach anybody now.
[[nodiscard]] bool ad_reachable(const AdRecord& ad);

// Runs the callback for `event` under the engine's dispatcher, named after
// the ad's object. Returns whether a callback ran.
bool deliver_ad_event(Dispatcher& engine, const AdRecord& ad, AdEvent event,
                      std::string_view error);

}  // namespace zamrosa
