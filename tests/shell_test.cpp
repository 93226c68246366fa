// Start-up and scene flow, and the home menu with its panels.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support.hpp"

namespace zamrosa::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds small scenes as text, loads them into a Harness, then steps frames or calls handlers by
// name and checks the trace along with which objects are active. Trace lines start with the frame
// number, so most expectations fix when a thing happened as well as what. Each h.call takes up one
// frame, which is why a test that first runs one frame sees its first call at frame 1. The
// start-up tests lean on scene order: the first scene given is index 0 and the next is index 1.
const std::string kMenuScene = scene({Obj("menu")});

// With units false the two ad objects are left out, so a send to either of them by name finds no
// object.
std::string start(const std::string& behaviour, bool units) {
  std::vector<Obj> objects;
  if (units) objects = {interstitial_unit(), banner_unit()};
  objects.push_back(Obj("splash").with(behaviour));
  objects.push_back(Obj("leaver").with("Recorder", {{"label", "leaver"}}));
  return scene(objects);
}

struct StartCase {
  const char* behaviour;
  bool units;
  std::uint64_t menu_frame;  // the first frame of scene index 1
  friend void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.behaviour << (c.units ? " with the units" : " without the units");
  }
};

// The parameterised suite registers as Cases/StartUp, so the plain tests below can use the name
// StartUp without two fixture classes meeting in one suite, which gtest refuses.
class StartUp : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartUp, SceneOneReplacesTheStartSceneThreeSecondsAfterLaunch) {
  const StartCase& c = GetParam();
  Harness h({{"Start", start(c.behaviour, c.units)}, {"Menu", kMenuScene}});
  // Far more than the 182 frames needed, so that a second scene change would also show in the
  // trace.
  h.frames(400);
  EXPECT_THAT(h.trace().of("scene"),
              ElementsAre("0 Start 0", std::to_string(c.menu_frame) + " Menu 1"));
}

// At 60 frames a second, three seconds end at frame 180, and the new scene's first frame is the
// one after; the background load takes one frame more. The printed case text has spaces, which
// gtest does not accept in a test name, so it goes through case_name.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartUp,
    ::testing::Values(StartCase{"splashScreen", true, 181},  // at once, from frame 180
                      StartCase{"splashScreen", false, 181},
                      StartCase{"startscene", true, 182},  // in the background
                      StartCase{"startscene", false, 182}),
    [](const auto& row) { return case_name(::testing::PrintToString(row.param)); });

TEST(StartUp, SplashKeepsTheScreenAwakeAndAsksBothUnitsToLoad) {
  Harness h({{"Start", start("splashScreen", true)}, {"Menu", kMenuScene}});
  h.frames(200);
  EXPECT_THAT(h.trace().of("send"),
              ElementsAre("0 fbinterstitial LoadInterstitial", "0 adsview LoadBanner"));
  EXPECT_THAT(h.trace().of("sleep"), ElementsAre("0 -1"));
  EXPECT_EQ(h.host().system().sleep_timeout(), -1);  // leaving the scene never restores it
}

// The first send raises and ends the handler, so there is one error, for fbinterstitial, and none
// for adsview. The sleep timeout is set all the same.
TEST(StartUp, WithoutTheInterstitialUnitTheBannerRequestIsLostToo) {
  Harness h({{"Start", start("splashScreen", false)}, {"Menu", kMenuScene}});
  h.frames(1);
  EXPECT_THAT(h.trace().of("send"), IsEmpty());
  EXPECT_THAT(
      h.trace().of("error"),
      ElementsAre(
          "0 null-reference error in splashScreen.before_first_frame: no active object named "
          "\"fbinterstitial\""));
  EXPECT_THAT(h.trace().of("sleep"), ElementsAre("0 -1"));
}

TEST(StartUp, AStartSceneLeftEarlyNeverRunsItsScheduledHandler) {
  Harness h(SceneTexts{
      {"Start", start("splashScreen", true)}, {"Menu", kMenuScene}, {"Other", kMenuScene}});
  h.frames(10);
  // Ten frames are 0 to 9, so the posted load runs in frame 10 and Other starts at 11. The
  // remaining frames run well past 180, where the handler of the old scene would have loaded Menu.
  h.engine().post([&] { h.engine().load_scene("Other"); });
  h.frames(400);
  EXPECT_THAT(h.trace().of("scene"), ElementsAre("0 Start 0", "11 Other 2"));
}

TEST(MainMenu, StartLoadsTheLessonsAndTheSocialButtonsDoNothing) {
  Harness h(SceneTexts{{"Menu", scene({Obj("m").with("MainMenu")})}, {"level1", kMenuScene}});
  for (const char* social :
       {"facebook_menubutton", "tweeter_menubutton", "facebook_Runbutton", "tweeter_Runbutton"})
    h.call("m", social);
  EXPECT_EQ(h.trace().size(), 1U);  // only the scene line
  h.call("m", "Load");
  // The four social calls took frames 0 to 3, so Load falls in frame 4.
  EXPECT_THAT(h.trace().of("indicator"), ElementsAre("4 0"));
  h.call("m", "startbutton");
  EXPECT_EQ(h.scene().name(), "level1");
}

// --- the home menu ----------------------------------------------------------

// The home menu's panels and behaviours; `fields` are mainmenufirst's.
std::string home(const Json& fields, bool hub = true) {
  std::vector<Obj> objects;
  // Without this object a send to alladscallings raises and ends the handler that made it. The
  // tests that pass false use this to show which steps come before the request.
  if (hub) objects.push_back(Obj("alladscallings"));
  for (const Obj& o :
       {Obj("canvas").inactive(), Obj("second"), Obj("back").inactive(), Obj("exit").inactive(),
        Obj("info").inactive(),
        Obj("home")
            .with("mainmenufirst", fields)
            .with("pagesTexture")
            .with("backbtnss",
                  {{"backbtngm", "canvas"}, {"selectionBtns", "second"}, {"Backbtn", "back"}})
            .with("exitbtn", {{"exitTexture", "exit"}})
            .with("datainfoact", {{"datainfogm", "info"}}),
        Obj("panel").with("Destruct").child(Obj("inner"))})
    objects.push_back(o);
  return scene(objects);
}
// Complete set of fields for mainmenufirst; tests of an unassigned field pass a shorter set of
// their own.
const Json kAllFields = {{"menuCanvas", "canvas"}, {"SecondPannel", "second"}, {"bachbtn", "back"}};

// The scene is authored the other way round, canvas inactive and second active, so both checks
// fail unless the first frame switches them.
TEST(HomeMenu, OpensOnItsCanvasWhateverTheSceneAuthored) {
  Harness h({{"Menu", home(kAllFields)}});
  h.frames(1);
  EXPECT_TRUE(h.active("canvas"));
  EXPECT_FALSE(h.active("second"));
  EXPECT_THAT(h.trace().of("sleep"),
              ElementsAre("0 -1", "0 -1"));  // mainmenufirst and pagesTexture
}

TEST(HomeMenu, StartShowsTheSecondPanelAndAsksForOneAd) {
  Harness h({{"Menu", home(kAllFields)}});
  h.frames(1);
  h.call("home", "startbutton");
  EXPECT_FALSE(h.active("canvas"));
  EXPECT_TRUE(h.active("second"));
  EXPECT_TRUE(h.active("back"));
  EXPECT_THAT(h.trace().of("send"), ElementsAre("1 alladscallings admobads"));
}

// startbutton hides the canvas, shows the second panel, shows the back button and then sends. With
// bachbtn unassigned the third step raises, so the first two stand and the request is never made.
TEST(HomeMenu, UnassignedFieldsEndTheStepsWhereTheyAreUsed) {
  Harness h({{"Menu", home({{"menuCanvas", "canvas"}, {"SecondPannel", "second"}})}});
  h.frames(1);
  h.call("home", "startbutton");
  EXPECT_FALSE(h.active("canvas"));
  EXPECT_TRUE(h.active("second"));
  EXPECT_THAT(h.trace().of("send"), IsEmpty());
  EXPECT_EQ(h.trace().of("error").size(), 1U);

  // Here menuCanvas is the missing one, so the opening steps raise at once and the second panel is
  // never hidden.
  Harness h2({{"Menu", home({{"SecondPannel", "second"}, {"bachbtn", "back"}})}});
  h2.frames(1);
  EXPECT_TRUE(h2.active("second"));  // as authored: the first step raised
  EXPECT_NE(h2.trace().of("error").at(0).find("mainmenufirst.before_first_frame"),
            std::string::npos);
}

TEST(HomeMenu, WithoutTheHubTheOtherStepsStand) {
  Harness h({{"Menu", home(kAllFields, false)}});
  h.frames(1);
  h.call("home", "backbtn");
  EXPECT_TRUE(h.active("canvas"));
  EXPECT_FALSE(h.active("second"));
  EXPECT_NE(h.trace().of("error").at(0).find("null-reference error in backbtnss.backbtn"),
            std::string::npos);
  h.call(
      "home",
      "moreBtn");  // both menu behaviours have moreBtn: the link opens twice, one ad request fails
  // Each behaviour opens the link before it asks for an ad, and an error ends only the handler it
  // is raised in, so the failed request costs neither opening.
  EXPECT_EQ(h.trace().of("url").size(), 2U);
}

TEST(HomeMenu, BackTwiceRepeatsItselfAndAsksAgain) {
  Harness h({{"Menu", home(kAllFields)}});
  h.frames(1);
  h.call("home", "startbutton");
  h.call("home", "backbtn");
  h.call("home", "backbtn");
  EXPECT_TRUE(h.active("canvas"));
  EXPECT_FALSE(h.active("second"));
  EXPECT_FALSE(h.active("back"));
  // One request from startbutton and one from each backbtn: the second press is not skipped
  // although the panels are already in place.
  EXPECT_EQ(h.trace().of("send").size(), 3U);
}

TEST(HomeMenu, ShareButtonsOfBothMenusDoNothing) {
  Harness h({{"Menu", home(kAllFields)}});
  h.frames(1);
  const auto before = h.trace().size();
  h.call("home", "shareBtn");
  EXPECT_EQ(h.trace().size(), before);
}

TEST(HomeMenu, ExitAsksBeforeQuitting) {
  Harness h({{"Menu", home(kAllFields)}});
  h.frames(1);
  // Setting an object to the state it already has writes no trace line, so an unchanged count
  // shows that hiding the hidden panel did nothing.
  const auto before = h.trace().of("active").size();
  h.call("home", "nobtnnew");  // hidden already: nothing changes
  EXPECT_EQ(h.trace().of("active").size(), before);
  h.call("home", "exitbtnnew");
  EXPECT_TRUE(h.active("exit"));
  h.call("home", "nobtnnew");
  EXPECT_FALSE(h.active("exit"));
  h.call("home", "exitbtnnew");
  h.call("home", "yesbtnnew");
  EXPECT_TRUE(h.engine().quitting());
}

// Both lists must be in rising frame order, with at most one call to a frame. The test looks only
// at the next entry of each list, so an entry whose frame has passed would block those after it
// without any failure.
struct InfoCase {
  const char* what;
  std::vector<std::pair<int, const char*>> calls;  // frame, handler
  std::vector<std::pair<int, bool>> shown;         // frame, info panel active after it
  friend void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.what; }
};

class InfoPanel : public ::testing::TestWithParam<InfoCase> {};

TEST_P(InfoPanel, EachShowHidesItselfThreeSecondsLater) {
  const InfoCase& c = GetParam();
  Harness h({{"Menu", home(kAllFields)}});
  std::size_t next_call = 0;
  std::size_t next_check = 0;
  // Each pass runs exactly one frame, either inside h.call or by frames(1). Doing both in one pass
  // would put the loop's count out of step with the engine's frames.
  for (int frame = 0; frame <= 400; ++frame) {
    if (next_call < c.calls.size() && c.calls[next_call].first == frame) {
      h.call("home", c.calls[next_call++].second);
    } else {
      h.frames(1);
    }
    // A loop and not an if, so that several checks may name the same frame.
    while (next_check < c.shown.size() && c.shown[next_check].first == frame) {
      EXPECT_EQ(h.active("info"), c.shown[next_check].second) << "after frame " << frame;
      ++next_check;
    }
  }
}

// Each show schedules its own hide 180 frames later, and falseData does not cancel it. In the
// second case the show at frame 0 still hides the panel at 180, only 60 frames after it was shown
// again at 120.
INSTANTIATE_TEST_SUITE_P(
    Times, InfoPanel,
    ::testing::Values(
        // At 0 s and 2 s: hidden at 3 s; the call due at 5 s finds it hidden.
        InfoCase{"twice",
                 {{0, "datainfotrue"}, {120, "datainfotrue"}},
                 {{0, true}, {179, true}, {180, false}, {299, false}, {300, false}}},
        // At 0 s, falseData at 1 s, again at 2 s: hidden at 1, shown at 2, hidden at 3.
        InfoCase{"hidden directly",
                 {{0, "datainfotrue"}, {60, "falseData"}, {120, "datainfotrue"}},
                 {{59, true}, {60, false}, {120, true}, {179, true}, {180, false}, {300, false}}}),
    [](const auto& row) { return case_name(row.param.what); });

// The hub is left out to make the order visible: had the request come first, its error would have
// ended the handler and Teeth would not load.
TEST(HomeMenu, MenuButtonsAsksForTheLoadBeforeTheAdRequest) {
  Harness h({{"Menu", home(kAllFields, false)}, {"Teeth", kMenuScene}});
  h.frames(1);
  h.call("home", "MenuButtons");  // the request fails without a hub; the load was asked for first
  EXPECT_EQ(h.scene().name(), "Teeth");
  EXPECT_EQ(h.trace().of("error").size(), 1U);
}

TEST(HomeMenu, PagesMoreOpensTheLinkThenAsksForAnAd) {
  Harness h(SceneTexts{{"Menu", scene({Obj("alladscallings"), Obj("p").with("pagesTexture")})}});
  h.call("p", "moreBtn");
  const auto lines = h.trace().lines();
  // Guards the index below: with fewer than two lines, size() - 2 would wrap round to a huge
  // unsigned value.
  ASSERT_GE(lines.size(), 2U);
  EXPECT_EQ(
      lines[lines.size() - 2],
      (TraceLine{0, "url", "https://store.example.com/store/apps/developer?id=ZamrosaStudio"}));
  EXPECT_EQ(lines.back(), (TraceLine{0, "send", "alladscallings admobads"}));
}

TEST(HomeMenu, StoreLinksOpenTheirPages) {
  Harness h({{"Menu", home(kAllFields)}});
  h.frames(1);
  h.call("home", "likeBtn");
  h.call("home", "quorinBtn");
  h.call("home", "likeBtn");  // no press is ignored
  EXPECT_THAT(
      h.trace().of("url"),
      ElementsAre("1 https://store.example.com/store/apps/details?id=com.zamrosa.lessons",
                  "2 https://store.example.com/store/apps/details?id=com.zamrosa.stretching&hl=en",
                  "3 https://store.example.com/store/apps/details?id=com.zamrosa.lessons"));
}

TEST(HomeMenu, APanelDestroysItselfForTheRestOfItsScene) {
  Harness h({{"Menu", home(kAllFields)}});
  h.frames(1);
  // Destroying the panel takes its child with it, so inner must be gone as well.
  h.call("panel", "DestroyCurrentPanel");
  EXPECT_FALSE(h.scene().find_any("panel").has_value());
  EXPECT_FALSE(h.scene().find_any("inner").has_value());
  h.engine().post([&] { h.engine().load_scene(0); });
  // One frame runs the posted load and the next is the first of the reloaded scene.
  h.frames(2);
  EXPECT_TRUE(h.scene().find("panel").has_value());  // loaded again, as authored
}

}  // namespace
}  // namespace zamrosa::test
