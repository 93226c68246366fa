// The window's stand-ins driven on the headless host with the shipped
// scenes, frame by frame as the window runs them: due events posted, the
// frame, then what the stand-ins notice. The app clock is the headless
// one (frame k at k/60 s), so every outcome is exact.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "../trace.hpp"
#include "catalogue/catalogue.hpp"
#include "host/headless/headless.hpp"
#include "host/window/ticks.hpp"
#include "host/window/window_standins.hpp"

namespace zamrosa {
namespace {

using test::Trace;

constexpr ScreenSize kScreen{405, 720};

class Rig {
  std::ostringstream trace_;
  HeadlessHost host_;

 public:
  explicit Rig(double failure_share)
      : host_(options(), app_classes(), &trace_),
        standins(host_.engine(), host_.ads(), host_.java(), failure_share) {}

  void frame() {
    const double now = static_cast<double>(host_.engine().frame()) / host_.fps();
    standins.post_due(now);
    host_.run_frame();
    standins.after_frame(now);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Frames until `line` (a trace detail, "KIND DETAIL") has been written
  // in frame `from` or later, at most `limit`; the frame it was written
  // in, or -1.
  int until(const std::string& line, int limit, int from = 0) {
    for (int i = 0; i < limit; ++i) {
      if (const int at = first(line, from); at >= 0) return at;
      frame();
    }
    return first(line, from);
  }
  [[nodiscard]] Trace trace() const { return Trace(trace_.str()); }
  // The frame of the first trace line "FRAME " + line from frame `from`, or -1.
  [[nodiscard]] int first(const std::string& line, int from = 0) const {
    return static_cast<int>(trace().first(line, static_cast<std::uint64_t>(from)));
  }
  [[nodiscard]] int count(const std::string& line) const { return trace().count(line); }
  // The lines of the Java bridge that hold `part`.
  [[nodiscard]] int count_java(const std::string& part) const {
    int n = 0;
    for (const auto& detail : trace().details("java"))
      n += detail.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  // A click on a button of the current scene, as the window posts it.
  void click(const std::string& name) {
    const auto ref = host_.engine().scene()->find(name);
    ASSERT_TRUE(ref) << name;
    host_.engine().post_press([this, r = *ref] { host_.engine().click(r); });
    frame();
  }
  // The home menu, past its first frame (which sets up its buttons); the
  // frame it opened in.
  int to_menu() {
    const int menu = until("scene Menu 1", 600);
    frames(2);
    return menu;
  }

  StandIns standins;

 private:
  static HeadlessOptions options() {
    HeadlessOptions o;
    o.scenes = ZAMROSA_TEST_SCENES;
    o.screen = kScreen;
    return o;
  }
};

TEST(StandIns, AdsLoadAfterAShortDelayOnce) {
  Rig rig(0);
  // Both units ask in frame 0; the splash lasts 3 s (frame 180).
  const int banner = rig.until("log Banner loaded", 170);
  const int interstitial = rig.until("log Interstitial ad loaded.", 170);
  EXPECT_GE(banner, 30);
  EXPECT_LE(banner, 91);
  EXPECT_GE(interstitial, 30);
  EXPECT_LE(interstitial, 91);
  rig.frames(170 - std::max(banner, interstitial));
  EXPECT_EQ(rig.count("log Banner loaded"), 1);
  EXPECT_EQ(rig.count("log Interstitial ad loaded."), 1);
  // The banner is on screen from 1.5 s, filled: one impression, not one a frame.
  EXPECT_EQ(rig.count("log Banner logged impression."), 1);
  EXPECT_NE(rig.standins.banner_on_screen(), nullptr);
}

TEST(StandIns, FailureShareOneFailsEveryLoad) {
  Rig rig(1);
  EXPECT_GE(rig.until("log Banner failed to load with error: No fill from the test network", 170),
            30);
  EXPECT_GE(
      rig.until("log Interstitial ad failed to load with error: No fill from the test network",
                170),
      30);
  rig.frames(60);
  EXPECT_EQ(rig.first("log Banner loaded"), -1);
  EXPECT_EQ(rig.first("log Banner logged impression."), -1);
}

TEST(StandIns, TheInterstitialCoversTheAppUntilClosed) {
  Rig rig(0);
  const int menu = rig.to_menu();
  ASSERT_GE(menu, 0);
  ASSERT_GE(rig.until("log Interstitial ad loaded.", 120, menu), 0);
  rig.click("Start");  // asks the hub for an ad: shown nine frames on
  ASSERT_GE(rig.until("ad interstitial show", 30, menu), 0);
  rig.frame();
  ASSERT_TRUE(rig.standins.interstitial_on_screen());
  EXPECT_EQ(rig.count("log Interstitial ad logged impression."), 1);

  // Nothing under it can be pressed: the body is the ad's, the corner closes it.
  const Rect close = interstitial_layout(kScreen).close;
  EXPECT_EQ(rig.standins.hit(200, 400, kScreen), StandIns::Part::interstitial_body);
  EXPECT_EQ(rig.standins.hit(close.x + 1, close.y + 1, kScreen),
            StandIns::Part::interstitial_close);

  rig.standins.click(StandIns::Part::interstitial_body);
  rig.frame();
  EXPECT_EQ(rig.count("log Interstitial ad clicked."), 1);
  ASSERT_TRUE(rig.standins.interstitial_on_screen());

  rig.standins.click(StandIns::Part::interstitial_close);
  EXPECT_FALSE(rig.standins.interstitial_on_screen());  // at once, before the app hears of it
  rig.frame();
  EXPECT_EQ(rig.count("log Interstitial ad did close."), 1);
  EXPECT_EQ(rig.standins.hit(200, 400, kScreen), StandIns::Part::scene);
}

// The network releases ads that have ended; an event for the ad on screen
// still finds it by its handle, not by its place in the list.
TEST(StandIns, TheAdOnScreenIsClosedAfterManyEndedAdsAreReleased) {
  Rig rig(0);
  const int menu = rig.to_menu();
  rig.click("Start");  // the second panel, with its "More from us"
  // Each request 10 frames after the last, before any load can answer (0.5 s
  // at the soonest): every show finds nothing ready and replaces the pending ad.
  for (std::size_t i = 0; i < TestAdNetwork::kKeptEnded + 4; ++i) {
    rig.click("More from us");
    rig.frames(9);
  }
  const int loaded = rig.until("log Interstitial ad loaded.", 120, menu + 1);
  ASSERT_GT(loaded, menu);
  rig.click("More from us");
  ASSERT_GE(rig.until("ad interstitial show", 30, loaded), loaded);
  rig.frame();
  ASSERT_TRUE(rig.standins.interstitial_on_screen());
  rig.standins.click(StandIns::Part::interstitial_close);
  EXPECT_GE(rig.until("log Interstitial ad did close.", 3, loaded), loaded);
}

// A request while an ad is on screen loads the next one behind it; the one
// on screen stays until the user closes it, and its close disposes it alone.
TEST(StandIns, TheInterstitialOnScreenStaysWhileTheNextOneLoads) {
  Rig rig(0);
  const int menu = rig.to_menu();
  ASSERT_GE(rig.until("log Interstitial ad loaded.", 120, menu), 0);
  rig.click("Start");
  const int shown = rig.until("ad interstitial show", 30, menu);
  ASSERT_GE(shown, 0);
  rig.click("More from us");  // the next request: its show finds nothing ready and loads
  const int next = rig.until("ad interstitial load", 30, shown + 1);
  ASSERT_GE(next, 0);
  rig.frame();
  EXPECT_TRUE(rig.standins.interstitial_on_screen());
  EXPECT_EQ(rig.first("ad interstitial dispose", menu), -1);
  ASSERT_GE(rig.until("log Interstitial ad loaded.", 120, next), 0);
  EXPECT_TRUE(rig.standins.interstitial_on_screen());

  rig.standins.click(StandIns::Part::interstitial_close);
  const int closed = rig.until("log Interstitial ad did close.", 2, next);
  ASSERT_GE(closed, 0);
  EXPECT_EQ(rig.first("ad interstitial dispose", menu), closed);
  rig.frame();
  EXPECT_FALSE(rig.standins.interstitial_on_screen());
  // The newer one is still the unit's, loaded: the next request shows it.
  rig.click("More from us");
  EXPECT_GT(rig.until("ad interstitial show", 30, closed), closed);
  EXPECT_EQ(rig.first("ad interstitial dispose", closed + 1), -1);
}

TEST(StandIns, TheShareSheetHoldsTheFocusUntilClosed) {
  Rig rig(0);
  ASSERT_GE(rig.to_menu(), 0);
  rig.click("Share");
  rig.frame();
  const ShareSheet* sheet = rig.standins.sheet_on_screen();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->title, "Share your high score");
  EXPECT_NE(sheet->text.find("Zamrosa"), std::string::npos);

  // While it is open nothing reaches the scene.
  const SheetLayout layout = sheet_layout(kScreen);
  EXPECT_EQ(rig.standins.hit(200, 50, kScreen), StandIns::Part::sheet_outside);
  EXPECT_EQ(rig.standins.hit(layout.copy.x + 1, layout.copy.y + 1, kScreen),
            StandIns::Part::sheet_copy);
  EXPECT_EQ(rig.standins.hit(layout.cancel.x + 1, layout.cancel.y + 1, kScreen),
            StandIns::Part::sheet_cancel);

  rig.standins.click(StandIns::Part::sheet_copy);
  EXPECT_EQ(rig.standins.sheet_on_screen(), nullptr);
  rig.frames(3);
  EXPECT_EQ(rig.count("share choose"), 1);

  // The share waits for the focus to come back before it can run again:
  // that needs the loss reported when the sheet opened and the return
  // when it closed.
  EXPECT_EQ(rig.count_java(".startActivity("), 1);
  rig.click("Share");
  rig.frame();
  EXPECT_EQ(rig.count_java(".startActivity("), 2);
  ASSERT_NE(rig.standins.sheet_on_screen(), nullptr);

  // The back key dismisses it.
  EXPECT_TRUE(rig.standins.back());
  rig.frame();
  EXPECT_EQ(rig.count("share dismiss"), 1);
  EXPECT_FALSE(rig.standins.back());
}

// A delayed call asked for in tick f, S seconds later, is due at
// tick_time(f) + S, as the engine reckons it: the headless host runs it in
// frame f + 60 S, and an idle window must wake for that very tick.
TEST(WindowClock, ADelayedCallIsDueInTheTickTheHeadlessHostRunsItIn) {
  struct Delay {
    double seconds;
    std::uint64_t ticks;
  };
  // 0.1 s is 6 ticks, 0.5 s 30, 3 s (the info panel's hide) 180.
  for (const Delay d : {Delay{0.1, 6}, Delay{0.5, 30}, Delay{3.0, 180}, Delay{1.0 / 60, 1}})
    for (std::uint64_t f = 0; f < 20000; ++f)
      ASSERT_EQ(first_tick_at(tick_time(f) + d.seconds, 1e-9), f + d.ticks)
          << d.seconds << " s after tick " << f;
}

}  // namespace
}  // namespace zamrosa
