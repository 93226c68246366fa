// The advertising SDK as the ad units use it: a banner view and an
// interstitial, each created, registered with a scene object, given its
// callbacks, loaded, shown and disposed. Once an ad is registered with an
// object its callbacks arrive on the main thread, in the input stage of a
// frame, and stop when the ad is disposed or the object ends.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/refs.hpp"

namespace zamrosa {

struct AdSize {
  int width = 0;
  int height = 0;
};

// Every banner size the SDK defines, in its order.
inline constexpr std::array<AdSize, 3> kBannerSizes = {{{320, 50}, {728, 90}, {300, 250}}};

enum class AdPosition { custom = -1, top = 0, bottom = 1 };

struct AdHandle {
  std::uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const AdHandle&) const = default;
};

// What an ad reports. A banner is never closed and has no display activity
// of its own, so it leaves the last two empty.
struct AdCallbacks {
  std::function<void()> loaded = {};
  std::function<void(std::string_view error)> failed = {};
  std::function<void()> impression = {};
  std::function<void()> clicked = {};
  std::function<void()> closed = {};
  std::function<void()> activity_destroyed = {};
};

class AdSdk {
 public:
  virtual ~AdSdk() = default;

  virtual void start() = 0;  // may be called more than once
  virtual void set_url_prefix(std::string_view prefix) = 0;
  virtual AdHandle create_banner(std::string_view placement, AdSize size) = 0;
  virtual AdHandle create_interstitial(std::string_view placement) = 0;
  virtual void register_with(AdHandle ad, ObjectRef object) = 0;
  virtual void set_callbacks(AdHandle ad, AdCallbacks callbacks) = 0;
  virtual void load(AdHandle ad) = 0;  // returns at once; the outcome comes by callback
  virtual void show_banner(AdHandle banner, AdPosition position) = 0;
  virtual void show_interstitial(AdHandle interstitial) = 0;
  virtual void dispose(AdHandle ad) = 0;
};

}  // namespace zamrosa
