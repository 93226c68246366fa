/*
 * Plays an ad network and a share sheet over the scene, on a clock the caller passes in.
 * after_frame queues an outcome for a newest ad that is loading, post_due hands over those that
 * have fallen due, and hit followed by click turns a press into an event. Events leave through
 * engine_.deliver and come back through apply, which passes them to the ad network or closes the
 * sheet. Ads may change in between, so ad events carry the ad's number.
 */
#include "host/window/window_standins.hpp"

#include <algorithm>
#include <string>

#include "engine/engine.hpp"

namespace zamrosa {
namespace {

// A test ad answers its load after 0.5 to 1.5 s, like a network would.
constexpr double kLoadMinSeconds = 0.5;
constexpr double kLoadSpreadSeconds = 1.0;
constexpr char kNoFill[] = "No fill from the test network";

bool inside(const Rect& r, float x, float y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

}  // namespace

InterstitialLayout interstitial_layout(ScreenSize screen) {
  const auto w = static_cast<float>(screen.width);
  const auto h = static_cast<float>(screen.height);
  // Scales with the shorter side, but never below 32 pixels: at 1080 by 1920 the side is 129.6 and
  // the margin 32.4, so the left edge is at 918.
  const float side = std::max(32.0F, 0.12F * std::min(w, h));
  const float margin = 0.03F * std::min(w, h);
  return {.close = {w - side - margin, margin, side, side},
          .title = {0.08F * w, 0.40F * h, 0.84F * w, 0.07F * h},
          .hint = {0.08F * w, 0.48F * h, 0.84F * w, 0.04F * h}};
}

SheetLayout sheet_layout(ScreenSize screen) {
  const auto w = static_cast<float>(screen.width);
  const auto h = static_cast<float>(screen.height);
  return {.panel = {0, 0.58F * h, w, 0.42F * h},
          .title = {0.06F * w, 0.60F * h, 0.88F * w, 0.06F * h},
          .text = {0.06F * w, 0.67F * h, 0.88F * w, 0.17F * h},
          .copy = {0.06F * w, 0.86F * h, 0.42F * w, 0.08F * h},
          .cancel = {0.52F * w, 0.86F * h, 0.42F * w, 0.08F * h}};
}

Rect banner_layout(const TestAd& banner, ScreenSize screen) {
  auto w = static_cast<float>(banner.size.width);
  auto h = static_cast<float>(banner.size.height);
  const auto screen_w = static_cast<float>(screen.width);
  if (w > screen_w) {
    // Height goes first because it needs the width before it is cut: 728 by 90 on a screen 364
    // wide becomes 364 by 45.
    h *= screen_w / w;
    w = screen_w;
  }
  const float y = banner.position == AdPosition::bottom ? static_cast<float>(screen.height) - h : 0;
  return {(screen_w - w) / 2, y, w, h};
}

StandIns::StandIns(Engine& engine, TestAdNetwork& ads, DesktopJavaBridge& java,
                   double failure_share, HostInputs* next)
    : engine_(engine),
      next_(next != nullptr ? next : engine.host_inputs()),
      ads_(ads),
      java_(java),
      failure_share_(failure_share) {
  // Must follow the reading of host_inputs() into next_: the other way round, a null `next` would
  // leave next_ pointing here and apply would call itself without end.
  engine.set_host_inputs(this);
}

std::optional<Input> StandIns::apply(Engine& engine, const Input& in) {
  // The sheet comes down here, when the input runs, not at the click; clearing sheet_closing_ lets
  // a later sheet show.
  if (std::holds_alternative<input::Share>(in)) {
    java_.close_sheet();
    sheet_closing_ = false;
    return in;
  }
  if (std::holds_alternative<input::Ad>(in) || std::holds_alternative<input::NumberedAd>(in))
    return apply_ad(in);
  return next_ != nullptr ? next_->apply(engine, in) : std::nullopt;
}

const TestAd* StandIns::newest_live(bool banner) const {
  const TestAd* ad = ads_.newest(banner);
  return ad != nullptr && !ad->disposed ? ad : nullptr;
}

// Searches from the back for the newest. dismissed_ hides a closed ad at once, while its closed
// event is still on the way.
const TestAd* StandIns::shown_interstitial() const {
  const auto& ads = ads_.ads();
  for (auto it = ads.rbegin(); it != ads.rend(); ++it)
    if (!it->banner && it->shown && !it->disposed && !dismissed_.contains(it->handle.id))
      return &*it;
  return nullptr;
}

void StandIns::after_frame(double now) {
  for (const bool banner : {true, false}) {
    const TestAd* ad = newest_live(banner);
    if (ad == nullptr) continue;
    const AdHandle handle = ad->handle;
    const bool waiting = std::any_of(pending_.begin(), pending_.end(),
                                     [&](const PendingLoad& p) { return p.handle == handle; });
    // A load gets one outcome: a queued handle is left alone, and an abandoned one, still loading,
    // would otherwise be queued again and again.
    if (ad->loading && !waiting && !abandoned_.contains(handle.id)) {
      // Delay is drawn first, then failure: a draw of 0.25 gives 0.75 s. Draws stay below 1, so a
      // share of 0 fails none and 1 fails all.
      const double delay = kLoadMinSeconds + kLoadSpreadSeconds * next_random();
      pending_.push_back({banner, handle, now + delay, next_random() < failure_share_});
    }
  }
  // A banner is seen once it is placed and filled; an interstitial once
  // displayed (which needs it loaded), even while a newer one loads.
  if (const TestAd* banner = newest_live(true); banner != nullptr && banner->shown &&
                                                banner->loaded &&
                                                impressed_.insert(banner->handle.id).second)
    deliver(true, AdEvent::impression);
  // The insert comes last, so an ad is marked only once it is shown, and succeeds only the first
  // time. The event goes by handle, as a newer interstitial may exist.
  if (const TestAd* shown = shown_interstitial();
      shown != nullptr && impressed_.insert(shown->handle.id).second)
    deliver_to(shown->handle, AdEvent::impression);
  update_focus();
}

void StandIns::post_due(double now) {
  std::erase_if(pending_, [&](const PendingLoad& p) {
    if (p.due > now) return false;
    // An ad replaced or disposed meanwhile has nobody left to answer.
    const TestAd* ad = newest_live(p.banner);
    if (ad != nullptr && ad->handle == p.handle && ad->loading)
      deliver(p.banner, p.fails ? AdEvent::failed : AdEvent::loaded, p.fails ? kNoFill : "");
    return true;
  });
}

std::optional<double> StandIns::next_due() const {
  std::optional<double> due;
  for (const auto& p : pending_) due = due ? std::min(*due, p.due) : p.due;
  return due;
}

// Stamps the event with the ad's number, so that apply_ad can drop it if another ad has become the
// newest by then. With no live ad, nothing is posted.
void StandIns::deliver(bool banner, AdEvent event, std::string error) {
  const TestAd* ad = newest_live(banner);
  if (ad == nullptr) return;
  engine_.deliver(input::Ad{banner, event, std::move(error), ad->handle.id});
}

void StandIns::deliver_to(AdHandle handle, AdEvent event) {
  const TestAd* ad = ads_.lookup(handle);
  engine_.deliver(input::NumberedAd{
      ad != nullptr && ad->banner, handle.id, "#" + std::to_string(handle.id), event, {}});
}

std::optional<Input> StandIns::apply_ad(const Input& in) {
  if (const auto* ad = std::get_if<input::Ad>(&in)) {
    // The network delivers to the newest ad of the kind: if an input
    // before this one made another, this event has lost its ad.
    const TestAd* target = newest_live(ad->banner);
    // A meant_for of 0 accepts whichever ad is newest; an event meant for ad 3 is dropped if ad 4
    // is now the newest of its kind.
    if (target == nullptr || (ad->meant_for != 0 && target->handle.id != ad->meant_for))
      return std::nullopt;
    const AdHandle handle = target->handle;
    std::optional<Input> took;
    if (const TestAd* to = ads_.recipient(ad->banner, ad->event))
      took = input::NumberedAd{to->banner, to->handle.id, "#" + std::to_string(to->handle.id),
                               ad->event, ad->error};
    const bool taken = ads_.deliver(engine_, ad->banner, ad->event, ad->error);
    const TestAd* after = newest_live(ad->banner);  // the callback may have made ads
    // Still loading after an event nobody took: the mark stops after_frame from queueing another
    // outcome for it.
    if (!taken && after != nullptr && after->handle == handle && after->loading)
      abandoned_.insert(handle.id);  // never registered, or its object ended
    return took;
  }
  if (const auto* ad = std::get_if<input::NumberedAd>(&in)) {
    // An ad released since has nobody left to answer: nothing to record.
    std::optional<Input> took;
    if (const TestAd* known = ads_.lookup({ad->number}))
      took = input::NumberedAd{known->banner, ad->number, ad->number_word, ad->event, {}};
    ads_.deliver_to(engine_, {ad->number}, ad->event);
    return took;
  }
  return std::nullopt;
}

void StandIns::set_window_focus(bool focus) {
  window_focus_ = focus;
  update_focus();
}

void StandIns::update_focus() {
  // Asks java_ rather than sheet_on_screen, so focus returns only after the close has run, though
  // the sheet leaves the screen at the click.
  const bool focus = window_focus_ && !java_.sheet().has_value();
  if (focus == reported_focus_) return;
  reported_focus_ = focus;
  engine_.deliver(input::Focus{focus});
}

const TestAd* StandIns::banner_on_screen() const {
  const TestAd* ad = newest_live(true);
  return ad != nullptr && ad->shown ? ad : nullptr;
}

bool StandIns::interstitial_on_screen() const { return shown_interstitial() != nullptr; }

const ShareSheet* StandIns::sheet_on_screen() const {
  return java_.sheet() && !sheet_closing_ ? &*java_.sheet() : nullptr;
}

// The sheet and the interstitial take every press while they are up, even outside their buttons; a
// press beside the banner still reaches the scene.
StandIns::Part StandIns::hit(float x, float y, ScreenSize screen) const {
  if (sheet_on_screen() != nullptr) {
    const SheetLayout sheet = sheet_layout(screen);
    if (inside(sheet.copy, x, y)) return Part::sheet_copy;
    if (inside(sheet.cancel, x, y)) return Part::sheet_cancel;
    return inside(sheet.panel, x, y) ? Part::sheet_panel : Part::sheet_outside;
  }
  if (interstitial_on_screen())
    return inside(interstitial_layout(screen).close, x, y) ? Part::interstitial_close
                                                           : Part::interstitial_body;
  if (const TestAd* banner = banner_on_screen();
      banner != nullptr && inside(banner_layout(*banner, screen), x, y))
    return Part::banner;
  return Part::scene;
}

void StandIns::click(Part part) {
  switch (part) {
    case Part::banner:
      deliver(true, AdEvent::clicked);
      break;
    case Part::interstitial_close:
      if (const TestAd* ad = shown_interstitial()) {
        // Hidden at once; the app hears of it in the next frame.
        const AdHandle handle = ad->handle;
        // From here shown_interstitial skips this ad, so a second click before the events are
        // applied cannot close it twice.
        dismissed_.insert(handle.id);
        deliver_to(handle, AdEvent::closed);
        deliver_to(handle, AdEvent::activity_destroyed);
      }
      break;
    case Part::interstitial_body:
      if (const TestAd* ad = shown_interstitial()) deliver_to(ad->handle, AdEvent::clicked);
      break;
    case Part::sheet_copy:
      close_sheet(true);
      break;
    case Part::sheet_cancel:
    case Part::sheet_outside:
      close_sheet(false);
      break;
    case Part::sheet_panel:
    case Part::scene:
      break;
  }
}

bool StandIns::back() {
  if (sheet_on_screen() != nullptr) {
    close_sheet(false);
    return true;
  }
  if (interstitial_on_screen()) {
    click(Part::interstitial_close);
    return true;
  }
  return false;
}

void StandIns::close_sheet(bool chosen) {
  // Once a close is posted sheet_on_screen gives null, so a double click sends a single Share
  // input.
  if (sheet_on_screen() == nullptr) return;
  sheet_closing_ = true;
  engine_.deliver(input::Share{chosen});
}

double StandIns::next_random() {
  // splitmix64: small, and the same sequence on every run.
  std::uint64_t z = (random_state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  // The top 53 bits fit a double exactly; scaled by 2 to the power of -53 they give a value from 0
  // up to, but not including, 1.
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

}  // namespace zamrosa
