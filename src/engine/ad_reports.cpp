/*
 * Turns an SDK report into a call of the ad's own callback, chosen by the event and run through
 * the dispatcher under the owner's name.
 */
#include "engine/ad_reports.hpp"

#include <string>

#include "engine/dispatcher.hpp"

namespace zamrosa {

bool ad_reachable(const AdRecord& ad) { return !ad.disposed && ad.registered && ad.owner.valid(); }

bool deliver_ad_event(Dispatcher& engine, const AdRecord& ad, AdEvent event,
                      std::string_view error) {
  if (!ad_reachable(ad)) return false;
  const AdCallbacks& c = ad.callbacks;
  std::function<void()> call;
  switch (event) {
    case AdEvent::loaded:
      call = c.loaded;
      break;
    case AdEvent::failed:
      // Tested before wrapping: a lambda always makes `call` non-empty, so an unset callback would
      // pass the check below and throw when run.
      if (c.failed) call = [f = c.failed, text = std::string(error)] { f(text); };
      break;
    case AdEvent::impression:
      call = c.impression;
      break;
    case AdEvent::clicked:
      call = c.clicked;
      break;
    case AdEvent::closed:
      call = c.closed;
      break;
    case AdEvent::activity_destroyed:
      call = c.activity_destroyed;
      break;
  }
  if (!call) return false;
  engine.guarded_call(ad.owner.name(), ad_event_row(event).callback, call);
  return true;
}

}  // namespace zamrosa
