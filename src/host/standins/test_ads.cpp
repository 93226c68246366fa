#include "host/standins/test_ads.hpp"

#include <algorithm>
#include <utility>

#include "engine/dispatcher.hpp"

namespace zamrosa {
// Numbers only grow and erasing keeps the order, so a binary search works, while an index would
// not once ads have been dropped. With ads 1, 4 and 5 left, asking for 2 lands on 4, whose handle
// differs, and gives null.
TestAd* TestAdNetwork::find(AdHandle ad) {
  // In the order made; ads that have ended are gone from the list.
  const auto it =
      std::lower_bound(ads_.begin(), ads_.end(), ad.id,
                       [](const TestAd& a, std::uint32_t id) { return a.handle.id < id; });
  return ad && it != ads_.end() && it->handle == ad ? &*it : nullptr;
}

const TestAd* TestAdNetwork::lookup(AdHandle handle) const {
  return const_cast<TestAdNetwork*>(this)->find(handle);
}

void TestAdNetwork::release_ended() {
  // A disposed ad answers nothing more: only the newest few of each kind
  // are kept, for a look at how they ended, so a long run holds a bounded
  // list and the newest ad of a kind stays the newest.
  std::size_t ended[2] = {0, 0};
  for (const TestAd& ad : ads_) ended[ad.banner ? 1 : 0] += ad.disposed ? 1 : 0;
  std::erase_if(ads_, [&](const TestAd& ad) {
    // The count starts at all disposed ads of the kind and falls with each one dropped, so the
    // oldest go first. With a limit of 3 and 4 disposed, the first is erased and the other three
    // stay.
    std::size_t& count = ended[ad.banner ? 1 : 0];
    if (!ad.disposed || count <= kKeptEnded) return false;
    --count;
    return true;
  });
}

AdHandle TestAdNetwork::create_banner(std::string_view placement, AdSize size) {
  // Growing the list may move the ads in memory, so a pointer from lookup or newest must not be
  // kept across a create call; the handle stays good.
  TestAd& ad = ads_.emplace_back();
  ad.handle = {++made_};
  ad.banner = true;
  ad.placement = std::string(placement);
  ad.size = size;
  return ad.handle;
}

AdHandle TestAdNetwork::create_interstitial(std::string_view placement) {
  TestAd& ad = ads_.emplace_back();
  ad.handle = {++made_};
  ad.placement = std::string(placement);
  return ad.handle;
}

void TestAdNetwork::register_with(AdHandle handle, ObjectRef object) {
  if (TestAd* ad = find(handle)) {
    ad->owner = object;
    ad->registered = true;
  }
}

void TestAdNetwork::set_callbacks(AdHandle handle, AdCallbacks callbacks) {
  if (TestAd* ad = find(handle)) ad->callbacks = std::move(callbacks);
}

void TestAdNetwork::load(AdHandle handle) {
  if (TestAd* ad = find(handle); ad != nullptr && !ad->disposed) ad->loading = true;
}

void TestAdNetwork::show_banner(AdHandle handle, AdPosition position) {
  if (TestAd* ad = find(handle); ad != nullptr && !ad->disposed && ad->banner) {
    ad->position = position;
    ad->shown = true;
  }
}

void TestAdNetwork::show_interstitial(AdHandle handle) {
  // An interstitial that has not loaded shows nothing.
  if (TestAd* ad = find(handle); ad != nullptr && !ad->disposed && ad->loaded) ad->shown = true;
}

void TestAdNetwork::dispose(AdHandle handle) {
  if (TestAd* ad = find(handle)) {
    ad->disposed = true;
    ad->shown = false;
    ad->callbacks = {};
    // This may erase or move the ad just marked, so its pointer is not to be used afterwards.
    release_ended();
  }
}

const TestAd* TestAdNetwork::newest(bool banner) const {
  for (auto it = ads_.rbegin(); it != ads_.rend(); ++it)
    if (it->banner == banner) return &*it;
  return nullptr;
}

const TestAd* TestAdNetwork::newest_shown(bool banner) const {
  for (auto it = ads_.rbegin(); it != ads_.rend(); ++it)
    if (it->banner == banner && it->shown && !it->disposed) return &*it;
  return nullptr;
}

const TestAd* TestAdNetwork::recipient(bool banner, AdEvent event) const {
  const bool display_event = event != AdEvent::loaded && event != AdEvent::failed;
  // With interstitial 1 on screen and 2 loading, a click goes to 1 and a loaded event to 2. The
  // newest may be a disposed ad; deliver_to then turns the event away.
  return display_event && newest_shown(banner) ? newest_shown(banner) : newest(banner);
}

bool TestAdNetwork::deliver(Dispatcher& engine, bool banner, AdEvent event,
                            std::string_view error) {
  const TestAd* ad = recipient(banner, event);
  return ad != nullptr && deliver_to(engine, ad->handle, event, error);
}

bool TestAdNetwork::deliver_to(Dispatcher& engine, AdHandle handle, AdEvent event,
                               std::string_view error) {
  TestAd* ad = find(handle);
  if (ad == nullptr || !ad_reachable(*ad)) return false;
  // The SDK's own bookkeeping first, then the app's callback.
  switch (event) {
    case AdEvent::loaded:
      ad->loading = false;
      ad->loaded = true;
      break;
    case AdEvent::failed:
      ad->loading = false;
      break;
    case AdEvent::closed:
      ad->shown = false;
      break;
    default:
      break;
  }
  return deliver_ad_event(engine, *ad, event, error);
}

}  // namespace zamrosa
