// The desktop stand-ins as a phone would show them: the test network's ads
// load after a short delay, a shown ad logs one impression, the full-screen
// interstitial closes by its button, and the share sheet takes the app's
// focus while it is open. Every event reaches the app through
// Engine::post(), so it arrives in a frame's input stage like any input.
// Nothing here uses SDL: the window draws and clicks what this decides, and
// the tests drive it on the headless host.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/input.hpp"
#include "host/standins/desktop_java.hpp"
#include "host/standins/test_ads.hpp"
#include "platform/runtime.hpp"
#include "platform/system.hpp"

namespace zamrosa {

class Engine;

// Where the stand-ins sit on a screen, in pixels.
struct InterstitialLayout {
  Rect close;
  Rect title;
  Rect hint;
};
struct SheetLayout {
  Rect panel;
  Rect title;
  Rect text;
  Rect copy;
  Rect cancel;
};
InterstitialLayout interstitial_layout(ScreenSize screen);
SheetLayout sheet_layout(ScreenSize screen);
// The banner as a bar of its size at its edge, narrowed to the screen.
Rect banner_layout(const TestAd& banner, ScreenSize screen);

class StandIns final : private HostInputs {
 public:
  // `failure_share` (0 to 1) of the ad loads fail, picked by a fixed
  // pseudo-random sequence so that a run can be repeated. The stand-ins
  // carry out the ad events and the sheet's close they deliver, and hand
  // every other input to `next` (null: the engine's host inputs as they
  // are now).
  StandIns(Engine& engine, TestAdNetwork& ads, DesktopJavaBridge& java, double failure_share,
           HostInputs* next = nullptr);

  // After each frame: notices loads the app asked for, ads that came on
  // screen (one impression each) and the share sheet opening or closing.
  void after_frame(double now);
  // Posts the load outcomes due by `now`.
  void post_due(double now);
  // The app time of the next load outcome, if one is waiting.
  [[nodiscard]] std::optional<double> next_due() const;

  // The app has focus while the window has it and no share sheet is open;
  // each change is posted as a focus report.
  void set_window_focus(bool focus);

  // What is on screen.
  [[nodiscard]] const TestAd* banner_on_screen() const;
  [[nodiscard]] bool interstitial_on_screen() const;
  [[nodiscard]] const ShareSheet* sheet_on_screen() const;

  // The stand-in under a press, from the top: the sheet, then the
  // interstitial, then the banner. `scene` means none of them is there.
  enum class Part {
    scene,
    banner,
    interstitial_close,
    interstitial_body,
    sheet_copy,
    sheet_cancel,
    sheet_panel,
    sheet_outside
  };
  [[nodiscard]] Part hit(float x, float y, ScreenSize screen) const;
  // A click on `part`. For sheet_copy the window has put the text on the
  // clipboard first.
  void click(Part part);
  // The back key closes the top stand-in; false when none is open.
  bool back();

 private:
  // HostInputs, in the input stage: an ad event reaches its ad (returned as
  // it took effect, numbered by that ad, or nothing when it lost its ad); a
  // close of the sheet takes it off the screen.
  std::optional<Input> apply(Engine& engine, const Input& in) override;
  std::optional<Input> apply_ad(const Input& in);

  struct PendingLoad {
    bool banner;
    AdHandle handle;
    double due;
    bool fails;
  };
  [[nodiscard]] const TestAd* newest_live(bool banner) const;
  // The interstitial drawn on screen: the newest shown and not yet closed.
  [[nodiscard]] const TestAd* shown_interstitial() const;
  // Posts `event` for the newest ad of the kind, or for one given ad.
  void deliver(bool banner, AdEvent event, std::string error = {});
  void deliver_to(AdHandle handle, AdEvent event);
  void close_sheet(bool chosen);
  void update_focus();
  double next_random();

  Engine& engine_;
  HostInputs* next_;
  TestAdNetwork& ads_;
  DesktopJavaBridge& java_;
  double failure_share_;
  std::uint64_t random_state_ = 0x9E3779B97F4A7C15ULL;

  std::vector<PendingLoad> pending_;
  std::set<std::uint32_t> impressed_;  // ads that have had their impression
  std::set<std::uint32_t> dismissed_;  // interstitials the user closed
  std::set<std::uint32_t> abandoned_;  // loads whose outcome nobody could take
  bool sheet_closing_ = false;         // a close is posted, not yet run
  // The app starts with focus, as an app the user just opened does; only
  // changes from there are reported.
  bool window_focus_ = true;
  bool reported_focus_ = true;
};

}  // namespace zamrosa
