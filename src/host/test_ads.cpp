#include "host/test_ads.hpp"

#include "engine/engine.hpp"

namespace zamrosa {

// Number 1 is at index 0. This holds only while nothing is erased from the list or reordered; a
// null handle or a number past the end gives null.
TestAd* TestAdNetwork::find(AdHandle ad) {
  if (!ad || ad.id > ads_.size()) return nullptr;
  return &ads_[ad.id - 1];
}

AdHandle TestAdNetwork::create_banner(std::string_view placement, AdSize size) {
  TestAd& ad = ads_.emplace_back();
  ad.handle = {static_cast<std::uint32_t>(ads_.size())};
  ad.banner = true;
  ad.placement = std::string(placement);
  ad.size = size;
  return ad.handle;
}

AdHandle TestAdNetwork::create_interstitial(std::string_view placement) {
  TestAd& ad = ads_.emplace_back();
  ad.handle = {static_cast<std::uint32_t>(ads_.size())};
  ad.placement = std::string(placement);
  return ad.handle;
}

void TestAdNetwork::register_with(AdHandle handle, ObjectRef object) {
  if (TestAd* ad = find(handle)) {
    ad->owner = object;
    ad->registered = true;
  }
}

void TestAdNetwork::set_callbacks(AdHandle handle, BannerCallbacks callbacks) {
  if (TestAd* ad = find(handle)) ad->banner_callbacks = std::move(callbacks);
}

void TestAdNetwork::set_callbacks(AdHandle handle, InterstitialCallbacks callbacks) {
  if (TestAd* ad = find(handle)) ad->interstitial_callbacks = std::move(callbacks);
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
  // The record stays in the list, so later handles keep their numbers and newest may still return
  // this ad. Its callbacks are emptied, which also lets go of whatever they captured.
  if (TestAd* ad = find(handle)) {
    ad->disposed = true;
    ad->shown = false;
    ad->banner_callbacks = {};
    ad->interstitial_callbacks = {};
  }
}

const TestAd* TestAdNetwork::newest(bool banner) const {
  for (auto it = ads_.rbegin(); it != ads_.rend(); ++it)
    if (it->banner == banner) return &*it;
  return nullptr;
}

bool TestAdNetwork::deliver(Engine& engine, bool banner, AdEvent event, std::string_view error) {
  const TestAd* ad = newest(banner);
  return ad != nullptr && deliver_to(engine, ad->handle, event, error);
}

bool TestAdNetwork::deliver_to(Engine& engine, AdHandle handle, AdEvent event,
                               std::string_view error) {
  TestAd* ad = find(handle);
  // An ad that cannot be reached is turned away before its state changes, so a late loaded event
  // does not mark a disposed ad as loaded.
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
