// The ad hub's frame arithmetic, the interstitial unit's state table, the
// banner unit and the back key.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support.hpp"

namespace zamrosa::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The hub with its veil down. Its name has to stay as it is, since request() finds the hub by it,
// and loadingtex has to match the file name in kVeil.
Obj hub() {
  return Obj("alladscallings")
      .with("loadingpagess", {{"loadingtex", "veil.svg"}, {"loadingbool", false}});
}
const SceneTexts kVeil = {{"veil.svg", "<svg/>"}};

// The two units and the hub.
std::string units_and_hub() { return scene({interstitial_unit(), banner_unit(), hub()}); }

// Returns the number of the frame in which the requests arrive: the counter is read first, and the
// posted task runs in the frame that h.frames(1) then steps. After h.frames(5) that is 5, because
// frames count from 0. The broadcasts go out in one task and so share a frame.
std::uint64_t request(Harness& h, int count = 1) {
  const auto frame = h.engine().frame();
  h.engine().post([&h, count] {
    for (int i = 0; i < count; ++i)
      h.engine().broadcast(h.engine().find("alladscallings"), "vireoadsCall");
  });
  h.frames(1);
  return frame;
}

// With f = 5 the show is due in frame 14 and the veil goes in frame 66, well inside the frames
// run. The gui trace gains a line when the drawing changes, not for each frame, so the whole rise
// and fall is two lines.
TEST(AdHub, OneRequestShowsNineFramesLaterAndClearsTheVeilAfterSixtyOne) {
  Harness h({{"s", units_and_hub()}}, {}, kVeil);
  h.frames(5);
  const auto f = request(h);
  h.frames(100);
  EXPECT_THAT(h.trace().frames("send", "fbinterstitial ShowInterstitial"), ElementsAre(f + 9));
  const auto gui = h.trace().of("gui");
  ASSERT_EQ(gui.size(), 2U);
  EXPECT_NE(gui[0].find(std::to_string(f) + " "), std::string::npos);
  EXPECT_NE(gui[0].find("veil.svg 0 0 1080 1920"), std::string::npos) << gui[0];
  EXPECT_EQ(gui[1], std::to_string(f + 61));  // drawn nothing from then on
}

// The second request lands in f + 30, after frame f and the 29 that follow it. With f = 2 the
// shows come in 11 and 41, but the veil falls in 63, on the first request's count; the second
// request's own end, 93, finds it already gone.
TEST(AdHub, ASecondRequestThirtyFramesLaterShowsTwiceAndClearsOnce) {
  Harness h({{"s", units_and_hub()}}, {}, kVeil);
  h.frames(2);
  const auto f = request(h);
  h.frames(29);
  request(h);
  h.frames(100);
  EXPECT_THAT(h.trace().frames("send", "fbinterstitial ShowInterstitial"),
              ElementsAre(f + 9, f + 39));
  EXPECT_THAT(h.trace().frames("gui"), ElementsAre(f, f + 61));
}

// The requests do not merge: each brings its own show in f + 9, while the veil they share rises
// and falls once.
TEST(AdHub, TwoRequestsInOneFrameRunSideBySide) {
  Harness h({{"s", units_and_hub()}}, {}, kVeil);
  h.frames(2);
  const auto f = request(h, 2);
  h.frames(100);
  EXPECT_THAT(h.trace().frames("send", "fbinterstitial ShowInterstitial"),
              ElementsAre(f + 9, f + 9));
  EXPECT_THAT(h.trace().frames("gui"), ElementsAre(f, f + 61));
}

TEST(AdHub, ARequestBeforeItsFirstFrameLosesTheVeilButStillShows) {
  Harness h({{"s", units_and_hub()}}, {}, kVeil);
  const auto f = request(h);  // frame 0: after creation, before the first-frame reset
  EXPECT_EQ(f, 0U);
  // Runs past frames 9 and 61, so an empty gui trace means that the veil was not drawn at all.
  h.frames(70);
  EXPECT_THAT(h.trace().of("gui"), IsEmpty());
  EXPECT_THAT(h.trace().frames("send", "fbinterstitial ShowInterstitial"), ElementsAre(9U));
}

// A sender whose creation step runs after the hub's, or whose first-frame
// step runs before the hub's, reaches the hub between its creation and its
// first frame: the reset clears the veil at once, the show still goes out.
TEST(AdHub, ARequestFromASendersCreationOrFirstFrameStepLosesTheVeilButStillShows) {
  // Steps run in scene order, so the sender's place picks the moment: behind the hub for the
  // creation step, ahead of it for the first-frame step.
  const struct {
    const char* step;
    bool sender_first;  // the sender's object before the hub's in the scene
  } kCases[] = {{"created", false}, {"start", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.step);
    const Obj sender = Obj("sender").with("Recorder", {{"request_on", c.step}});
    Harness h({{"s", c.sender_first ? scene({interstitial_unit(), banner_unit(), sender, hub()})
                                    : scene({interstitial_unit(), banner_unit(), hub(), sender})}},
              {}, kVeil);
    h.frames(70);
    // Proves that the request went out in frame 0; without this an empty gui trace could just mean
    // that nothing was asked.
    EXPECT_THAT(h.trace().frames("send", "alladscallings admobads"), ElementsAre(0U));
    EXPECT_THAT(h.trace().of("gui"), IsEmpty());
    EXPECT_THAT(h.trace().frames("send", "fbinterstitial ShowInterstitial"), ElementsAre(9U));
  }
}

TEST(AdHub, CreationAsksBothUnitsToLoadAndKeepsTheScreenAwake) {
  Harness h({{"s", units_and_hub()}}, {}, kVeil);
  h.frames(1);
  // Trace lines lead with the frame number, so "0 -1" is a timeout of -1 set in frame 0.
  EXPECT_THAT(h.trace().of("sleep"), ElementsAre("0 -1"));
  // The order counts too: the interstitial is asked first, which is why a scene without that unit
  // gets no LoadBanner either.
  EXPECT_THAT(h.trace().of("send"),
              ElementsAre("0 fbinterstitial LoadInterstitial", "0 adsview LoadBanner"));
}

TEST(AdHub, ARequestJustBeforeASceneChangeShowsNothingAndCarriesNoVeil) {
  const std::string menu =
      scene({interstitial_unit(), banner_unit(), hub(), Obj("menu").with("pagesTexture")});
  // "Teeth" has an interstitial unit but no hub, so a show that outlived the old scene would still
  // have a receiver and turn up in the trace.
  Harness h({{"s", menu}, {"Teeth", scene({interstitial_unit(), banner_unit()})}}, {}, kVeil);
  h.frames(2);
  h.call("menu", "MenuButtons");
  // The call ran in frame 2, so a surviving task would have shown in frame 11, far inside these 80
  // frames.
  h.frames(80);
  EXPECT_EQ(h.scene().name(), "Teeth");
  EXPECT_THAT(h.trace().frames("send", "fbinterstitial ShowInterstitial"), IsEmpty());
  EXPECT_THAT(h.trace().frames("gui"),
              ElementsAre(2U, 3U));  // drawn in frame 2, gone with its scene
  EXPECT_TRUE(h.trace().of("error").empty());
}

TEST(AdHub, WithoutAnInterstitialUnitEachTaskErrsAndTheVeilStillRisesAndFalls) {
  Harness h({{"s", scene({banner_unit(), hub()})}}, {}, kVeil);
  h.frames(2);
  // The two requests run in frames 2 and 3 and err separately; with the error from creation that
  // makes three.
  const auto f = request(h);
  request(h);
  h.frames(80);
  // Creation ended at the first lookup: no LoadBanner.
  EXPECT_THAT(h.trace().frames("send", "adsview"), IsEmpty());
  const auto errors = h.trace().of("error");
  ASSERT_EQ(errors.size(), 3U);
  EXPECT_NE(errors[0].find("0 null-reference error in loadingpagess.created"), std::string::npos)
      << errors[0];
  EXPECT_NE(
      errors[1].find(std::to_string(f + 9) + " null-reference error in loadingpagess.admobsadss"),
      std::string::npos);
  // The veil's fall does not hang on the show: it comes in f + 61 although the lookup failed in f
  // + 9. The second request, one frame later, adds no line of its own.
  EXPECT_THAT(h.trace().frames("gui"), ElementsAre(f, f + 61));
}

// --- the interstitial unit ----------------------------------------------------

class Interstitial : public ::testing::Test {
 protected:
  // One frame takes the units through creation. The scene has no hub to ask for an ad, so the
  // tests start with no interstitial made.
  Interstitial() : h({{"s", scene({interstitial_unit(), banner_unit()})}}) { h.frames(1); }

  void message(const std::string& m) { h.call("fbinterstitial", m); }
  // The false picks the interstitial, where Banner::banner passes true. The error is captured as a
  // view, so its text must last until h.frames(1) has run the task.
  void callback(AdEvent e, std::string_view error = {}) {
    h.engine().post([this, e, error] { h.host().ads().deliver(h.engine(), false, e, error); });
    h.frames(1);
  }
  // The interstitial's ad lines and the log lines from the `from`th line
  // of the trace on, without frame numbers.
  std::vector<std::string> since(std::size_t from) {
    std::vector<std::string> out;
    // Held by name so that the slice outlives the loop over its lines.
    const Trace later = h.trace().since(from);
    for (const TraceLine& line : later.lines())
      if ((line.kind == "ad" && line.detail.starts_with("interstitial")) || line.kind == "log")
        out.push_back(line.event());
    return out;
  }
  // The unit's two flags are its own; they are read by what they do, and
  // reading them acts, so last. isLoaded: a request shows the ad held.
  bool shows_when_asked() {
    // With the flag clear the same message loads a new interstitial instead, and no show line
    // follows this point.
    const auto from = h.trace().size();
    message("ShowInterstitial");
    return h.trace().since(from).count("ad interstitial show") == 1;
  }
  // didClose: a display ended with no close (on a fresh interstitial, which
  // leaves both flags as they are) says so only while the flag is clear.
  bool says_it_was_closed() {
    // The load gives the event an interstitial to arrive at, even where a close has left none.
    message("LoadInterstitial");
    const auto from = h.trace().size();
    callback(AdEvent::activity_destroyed);
    return h.trace().since(from).count(
               "log Interstitial activity destroyed without being closed first.") == 0;
  }
  Harness h;
};

// What one load adds to the trace. Registration and callbacks come before the load itself, so its
// outcome has somewhere to arrive.
const std::vector<std::string> kNewLoad = {
    "ad interstitial create 1234567890123456_0000000000000002",
    "ad interstitial register fbinterstitial", "ad interstitial callbacks", "ad interstitial load"};

// Takes the lines by value, so kNewLoad stays as it is for the other rows. The dispose leads
// because the old interstitial goes before its successor is created.
std::vector<std::string> with_dispose_first(std::vector<std::string> lines) {
  lines.insert(lines.begin(), "ad interstitial dispose");
  return lines;
}

// One thing done to the unit. A message uses message_name and ignores event; a callback uses event
// and leaves the name empty.
struct Step {
  enum Kind { message, callback } kind;
  std::string message_name;
  AdEvent event = AdEvent::loaded;
};

// One transition: setup brings the unit to a state, event is the step under test, lines is what
// that step alone should trace, and the remaining members are the state it should leave.
struct StateRow {
  const char* what;
  std::vector<Step> setup;
  Step event;
  std::vector<std::string> lines;
  bool is_loaded;
  bool did_close;
  int live;        // interstitials not disposed
  bool on_screen;  // one of them shown and not closed
  // GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its
  // raw bytes.
  friend void PrintTo(const StateRow& row, std::ostream* os) { *os << row.what; }
};

const Step kLoad{Step::message, "LoadInterstitial"};
const Step kShow{Step::message, "ShowInterstitial"};
const Step kLoaded{Step::callback, "", AdEvent::loaded};
const Step kFailed{Step::callback, "", AdEvent::failed};
const Step kClosed{Step::callback, "", AdEvent::closed};
const Step kDestroyed{Step::callback, "", AdEvent::activity_destroyed};

class StateTable : public Interstitial, public ::testing::WithParamInterface<StateRow> {
 protected:
  // The callbacks carry "no fill" whatever the event, but just the failed row shows it, in the log
  // line that quotes the error.
  void apply(const Step& s) {
    if (s.kind == Step::message)
      message(s.message_name);
    else
      callback(s.event, "no fill");
  }
};

TEST_P(StateTable, Row) {
  const StateRow& row = GetParam();
  for (const auto& s : row.setup) apply(s);
  // Taken after the setup, so the lines of the steps leading up to the event are left out.
  const auto from = h.trace().size();
  apply(row.event);
  EXPECT_EQ(since(from), row.lines);
  const auto& ads = h.host().ads().ads();
  // Disposed ads stay in the list and have to be filtered out. This count and the on-screen check
  // go before the two flag readings, which load and show ads themselves.
  EXPECT_EQ(std::count_if(ads.begin(), ads.end(),
                          [](const TestAd& ad) { return !ad.banner && !ad.disposed; }),
            row.live);
  EXPECT_EQ(h.host().ads().newest_shown(false) != nullptr, row.on_screen);
  // Asking for a show leaves didClose as it was, so the reading after this one still sees what the
  // row produced.
  EXPECT_EQ(shows_when_asked(), row.is_loaded) << "isLoaded";
  EXPECT_EQ(says_it_was_closed(), row.did_close) << "didClose";
}

// The close is logged first and the ad disposed after it.
const std::vector<std::string> kCloseLines = {"log Interstitial ad did close.",
                                              "ad interstitial dispose"};

// A row's name gives the state that setup builds, then the event. In "showing and replaced,
// closed" the second show request finds the loaded flag spent and loads a second interstitial; the
// close then disposes the first, so live drops from 2 to 1 and nothing is on screen.
INSTANTIATE_TEST_SUITE_P(
    Rows, StateTable,
    ::testing::Values(
        StateRow{"empty, load", {}, kLoad, kNewLoad, false, false, 1, false},
        StateRow{"empty, show", {}, kShow, kNewLoad, false, false, 1, false},
        StateRow{"loading, loaded",
                 {kLoad},
                 kLoaded,
                 {"log Interstitial ad loaded."},
                 true,
                 false,
                 1,
                 false},
        StateRow{"loading, failed",
                 {kLoad},
                 kFailed,
                 {"log Interstitial ad failed to load with error: no fill"},
                 false,
                 false,
                 1,
                 false},
        StateRow{"loading, load replaces",
                 {kLoad},
                 kLoad,
                 with_dispose_first(kNewLoad),
                 false,
                 false,
                 1,
                 false},
        StateRow{"loading, show replaces",
                 {kLoad},
                 kShow,
                 with_dispose_first(kNewLoad),
                 false,
                 false,
                 1,
                 false},
        StateRow{"failed, show",
                 {kLoad, kFailed},
                 kShow,
                 with_dispose_first(kNewLoad),
                 false,
                 false,
                 1,
                 false},
        StateRow{"ready, show",
                 {kLoad, kLoaded},
                 kShow,
                 {"ad interstitial show"},
                 false,
                 false,
                 1,
                 true},
        StateRow{"ready, load keeps the flag",
                 {kLoad, kLoaded},
                 kLoad,
                 with_dispose_first(kNewLoad),
                 true,
                 false,
                 1,
                 false},
        StateRow{"showing, closed",
                 {kLoad, kLoaded, kShow},
                 kClosed,
                 kCloseLines,
                 false,
                 true,
                 0,
                 false},
        StateRow{"showing, destroyed",
                 {kLoad, kLoaded, kShow},
                 kDestroyed,
                 {"log Interstitial activity destroyed without being closed first.",
                  "log Game should resume."},
                 false,
                 false,
                 1,
                 true},
        // A request while an ad shows loads the next one; the one on screen
        // stays until the user closes it.
        StateRow{"showing, show", {kLoad, kLoaded, kShow}, kShow, kNewLoad, false, false, 2, true},
        StateRow{"showing, load", {kLoad, kLoaded, kShow}, kLoad, kNewLoad, false, false, 2, true},
        StateRow{"showing and replaced, the newer loads",
                 {kLoad, kLoaded, kShow, kShow},
                 kLoaded,
                 {"log Interstitial ad loaded."},
                 true,
                 false,
                 2,
                 true},
        // The close disposes the ad that closed, not the newer one.
        StateRow{"showing and replaced, closed",
                 {kLoad, kLoaded, kShow, kShow},
                 kClosed,
                 kCloseLines,
                 false,
                 true,
                 1,
                 false},
        StateRow{"showing, replaced and closed, show shows the newer",
                 {kLoad, kLoaded, kShow, kShow, kLoaded, kClosed},
                 kShow,
                 {"ad interstitial show"},
                 false,
                 true,
                 1,
                 true},
        StateRow{"closed, show",
                 {kLoad, kLoaded, kShow, kClosed},
                 kShow,
                 kNewLoad,
                 false,
                 true,
                 1,
                 false},
        StateRow{"closed, destroyed says nothing",
                 {kLoad, kLoaded, kShow, kClosed},
                 kDestroyed,
                 {},
                 false,
                 true,
                 0,
                 false}),
    [](const auto& row) { return case_name(row.param.what); });

TEST_F(Interstitial, DestroyingTheUnitDisposesTheAdOnScreenAndTheNewerOne) {
  message("LoadInterstitial");
  callback(AdEvent::loaded);
  message("ShowInterstitial");
  message("ShowInterstitial");  // the next one loads while the first is on screen
  h.engine().post([&] { h.object("fbinterstitial").destroy(); });
  h.frames(1);
  const auto& ads = h.host().ads().ads();
  // Both interstitials are still listed after disposal; the count also keeps the loop below from
  // passing on an empty list.
  ASSERT_EQ(ads.size(), 2U);  // the banner unit made none: it was never asked
  for (const auto& ad : ads) EXPECT_TRUE(ad.banner || ad.disposed) << ad.handle.id;
}

TEST_F(Interstitial, AReplacedAdsLateCallbackNeverReachesTheUnit) {
  message("LoadInterstitial");
  // Taken before the replacement, because newest(false) gives the newer interstitial afterwards.
  const AdHandle old = h.host().ads().newest(false)->handle;
  message("ShowInterstitial");  // nothing ready: a new interstitial replaces the pending one
  // Starts true, so the check below also fails if the posted task did not run.
  bool delivered = true;
  // deliver_to aims at one handle, whereas callback() chooses by kind and could not reach the
  // replaced ad.
  h.engine().post([&] { delivered = h.host().ads().deliver_to(h.engine(), old, AdEvent::loaded); });
  h.frames(1);
  EXPECT_FALSE(delivered);
  EXPECT_EQ(h.trace().count("log Interstitial ad loaded."), 0);  // nor the flag it sets
  callback(AdEvent::loaded);                                     // the newer one loads
  message("ShowInterstitial");
  EXPECT_TRUE(h.host().ads().newest(false)->shown);
}

TEST_F(Interstitial, IsDisposedAndSaysSoWhenItsSceneEnds) {
  message("LoadInterstitial");
  // Scene 0 is the one already running, so this ends it and opens it afresh. The new units are
  // asked for nothing, so back() is still the old scene's interstitial.
  h.engine().load_scene(0);
  h.frames(1);
  EXPECT_TRUE(h.host().ads().ads().back().disposed);
  // frame() is the next frame to run, so lines logged in the frame just stepped carry frame() - 1.
  EXPECT_THAT(
      h.trace().of("log"),
      ElementsAre(std::to_string(h.engine().frame() - 1) + " InterstitialAdTest was destroyed!",
                  std::to_string(h.engine().frame() - 1) + " AdViewTest was destroyed!"));
}

// --- the banner unit ------------------------------------------------------------

class Banner : public Interstitial {
 protected:
  void banner(AdEvent e) {
    h.engine().post([this, e] { h.host().ads().deliver(h.engine(), true, e); });
    h.frames(1);
  }
  // Reads the whole trace, without frame numbers, rather than the lines since some point.
  std::vector<std::string> banner_lines() {
    std::vector<std::string> out;
    for (const auto& detail : h.trace().details("ad"))
      if (detail.starts_with("banner ")) out.push_back(detail);
    return out;
  }
};

// The order of the lines is the point: one banner at a time. No ChangeBannerSize is sent between
// the loads, so both are 320x50.
TEST_F(Banner, ASecondLoadDisposesTheFirstBeforeCreatingAnother) {
  h.call("adsview", "LoadBanner");
  h.call("adsview", "LoadBanner");
  EXPECT_THAT(
      banner_lines(),
      ElementsAre("banner create 1234567890123456_0000000000000001 320x50",
                  "banner register adsview", "banner callbacks", "banner load", "banner dispose",
                  "banner create 1234567890123456_0000000000000001 320x50",
                  "banner register adsview", "banner callbacks", "banner load"));
}

TEST_F(Banner, SizesCycleAndApplyFromTheNextLoad) {
  std::vector<std::string> sizes;
  for (int i = 0; i < 4; ++i) {
    h.call("adsview", "LoadBanner");
    sizes.push_back(h.host().ads().newest(true)->size.height == 50   ? "50"
                    : h.host().ads().newest(true)->size.height == 90 ? "90"
                                                                     : "250");
    // Comes after the size is read, so it affects the next turn's load: three changes lead from 50
    // through 90 and 250 back to 50 on the fourth.
    h.call("adsview", "ChangeBannerSize");
  }
  EXPECT_THAT(sizes, ElementsAre("50", "90", "250", "50"));
}

TEST_F(Banner, LoadedShowsAtTheTopAndARotationPlacesItAgain) {
  h.call("adsview", "LoadBanner");
  banner(AdEvent::loaded);
  EXPECT_THAT(h.trace().of("log"),
              ElementsAre(std::to_string(h.engine().frame() - 1) + " Banner loaded"));
  // Counts afresh over the whole trace, so the totals add up: one after the load, two after the
  // rotation, still two after the resize.
  const auto shows = [&] { return h.trace().frames("ad", "banner show top").size(); };
  EXPECT_EQ(shows(), 1U);
  h.engine().post([&] {
    h.host().system().set_screen({1080, 1000});  // wider than high: landscape
    h.engine().screen_changed();
  });
  h.frames(1);
  EXPECT_EQ(shows(), 2U);
  h.engine().post([&] {
    h.host().system().set_screen({1200, 1000});  // resized, orientation unchanged
    h.engine().screen_changed();
  });
  h.frames(1);
  EXPECT_EQ(shows(), 2U);
}

TEST_F(Banner, ThePlacementCallAfterCreationDoesNothingWithoutABanner) {
  // No LoadBanner is sent, so the placement call finds nothing to place; neither a show nor an
  // error may follow.
  h.frames(120);
  EXPECT_TRUE(h.trace().frames("ad", "banner show").empty());
  EXPECT_TRUE(h.trace().of("error").empty());
}

TEST_F(Banner, CallbacksLogTheirLines) {
  h.call("adsview", "LoadBanner");
  // Delivered directly, as banner() has no parameter for the error text.
  h.engine().post([&] { h.host().ads().deliver(h.engine(), true, AdEvent::failed, "timeout"); });
  h.frames(1);
  banner(AdEvent::impression);
  banner(AdEvent::clicked);
  EXPECT_THAT(h.trace().details("log"),
              ElementsAre("Banner failed to load with error: timeout", "Banner logged impression.",
                          "Banner clicked."));
}

TEST(AdUnits, TheUrlPrefixComesFromThePreferences) {
  // Declared before the harness and so destroyed after it, which keeps the preferences file's
  // directory in place while the harness lives.
  TempDir dir;
  const auto prefs = dir.path() / "prefs.json";
  // The value has to be written before the harness is built, since the units apply the prefix in
  // frame 0.
  PrefsStore(prefs, nullptr, {}).set_text("URL_PREFIX", "https://ads.example/");
  HeadlessOptions options;
  options.prefs = prefs;
  Harness h({{"s", scene({interstitial_unit(), banner_unit()})}}, options);
  h.frames(1);
  // Two lines in frame 0, one for each unit in the scene.
  EXPECT_THAT(h.trace().frames("ad", "url-prefix https://ads.example/"), ElementsAre(0U, 0U));
}

// --- the back key -----------------------------------------------------------------

struct BackKeyCase {
  const char* what;
  bool android;
  std::string scene;
  bool quits;
  // Prints the case by name in failure messages.
  friend void PrintTo(const BackKeyCase& c, std::ostream* os) { *os << c.what; }
};

class BackKey : public ::testing::TestWithParam<BackKeyCase> {};

TEST_P(BackKey, QuitsOnAndroidInAScenesWithAUnit) {
  const BackKeyCase& c = GetParam();
  HeadlessOptions options;
  options.android = c.android;
  Harness h({{"s", c.scene}}, options);
  // Uses up frames 0 and 1, so the key goes down in frame 2, the number the quit line must carry.
  h.frames(2);
  h.engine().post([&] { h.host().system().set_key(27, true); });
  // The key is not released during these three frames, yet a single quit line is expected.
  h.frames(3);
  EXPECT_EQ(h.engine().quitting(), c.quits);
  if (c.quits) {
    EXPECT_THAT(h.trace().of("quit"), ElementsAre("2"));
  }
}

// Either unit alone is enough to quit. The other two cases take away one condition each: Android,
// then the units.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackKey,
    ::testing::Values(BackKeyCase{"banner unit", true, scene({banner_unit()}), true},
                      BackKeyCase{"interstitial unit", true, scene({interstitial_unit()}), true},
                      BackKeyCase{"not android", false, scene({banner_unit()}), false},
                      BackKeyCase{"no unit", true, scene({Obj("x")}), false}),
    [](const auto& row) { return case_name(row.param.what); });

}  // namespace
}  // namespace zamrosa::test
