// The shipped scenes: every lesson is complete and reachable, and the whole
// app runs from the start scene through every lesson as the family table says.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "catalogue/catalogue.hpp"
#include "engine/scene_file.hpp"
#include "host/headless/script.hpp"
#include "lessons/family.hpp"
#include "series_cases.hpp"
#include "support.hpp"

namespace zamrosa::test {
namespace {

using ::testing::IsEmpty;

const std::filesystem::path kScenes = std::filesystem::path(ZAMROSA_SOURCE_DIR) / "scenes";

// The index of the first object carrying `cls`, or -1.
int carrier(const PreparedScene& scene, std::string_view cls) {
  for (std::size_t i = 0; i < scene.objects.size(); ++i)
    for (const auto& b : scene.objects[i].behaviours)
      if (b.cls->name == cls) return static_cast<int>(i);
  return -1;
}

bool inside(const PreparedScene& scene, int object, int ancestor) {
  for (int i = object; i >= 0; i = scene.objects[static_cast<std::size_t>(i)].parent)
    if (i == ancestor) return true;
  return false;
}

TEST(ShippedContent, EveryControllerHoldsExactlyItsPagesAndOpensFromTheSelector) {
  const ClassRegistry classes = app_classes();
  SceneLibrary library(kScenes, classes);
  const auto level1 = library.prepare(*library.index_of("level1"));
  const int selector = carrier(*level1, "ActivateButtons");
  ASSERT_GE(selector, 0);
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.cls);
    const int controller = carrier(*level1, row.cls);
    ASSERT_GE(controller, 0);
    const PreparedBehaviour* b = nullptr;
    for (const auto& pb : level1->objects[static_cast<std::size_t>(controller)].behaviours)
      if (pb.cls->name == row.cls) b = &pb;
    std::vector<std::int32_t> pages;
    for (const auto& f : b->fields)
      if (f.field->name == "pages") pages = std::get<std::vector<std::int32_t>>(f.value);
    EXPECT_EQ(pages.size(), static_cast<std::size_t>(row.n));
    EXPECT_EQ(std::set<std::int32_t>(pages.begin(), pages.end()).size(), pages.size());
    EXPECT_EQ(std::count(pages.begin(), pages.end(), -1), 0);

    bool opens = false;
    for (std::size_t i = 0; i < level1->objects.size(); ++i)
      for (const auto& binding : level1->objects[i].on_click)
        opens = opens || (binding.object == static_cast<std::uint32_t>(controller) &&
                          binding.cls->name == row.cls && binding.handler->name == row.entry &&
                          inside(*level1, static_cast<int>(i), selector));
    EXPECT_TRUE(opens) << "no button of the selector opens it";
  }
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every page of every lesson teaches its own step: a picture that no other
// page shows (compared by content, not by file name) and an instruction of
// its own, both inside the page so that they show and hide with it.
TEST(ShippedContent, EveryPageHasAPictureAndAnInstructionOfItsOwn) {
  const ClassRegistry classes = app_classes();
  SceneLibrary library(kScenes, classes);
  const auto level1 = library.prepare(*library.index_of("level1"));
  std::map<std::string, std::string> picture_owner;
  std::map<std::string, std::string> instruction_owner;
  int pages_seen = 0;
  for (const auto& row : kCases) {
    const int controller = carrier(*level1, row.cls);
    ASSERT_GE(controller, 0) << row.cls;
    std::vector<std::int32_t> pages;
    for (const auto& pb : level1->objects[static_cast<std::size_t>(controller)].behaviours)
      for (const auto& f : pb.fields)
        if (pb.cls->name == row.cls && f.field->name == "pages")
          pages = std::get<std::vector<std::int32_t>>(f.value);
    ASSERT_EQ(pages.size(), static_cast<std::size_t>(row.n)) << row.cls;
    for (int k = 0; k < row.n; ++k) {
      const std::string where = std::string(row.cls) + " page " + std::to_string(k + 1);
      SCOPED_TRACE(where);
      const auto page = pages[static_cast<std::size_t>(k)];
      std::vector<std::string> pictures;
      std::vector<std::string> instructions;
      for (std::size_t i = 0; i < level1->objects.size(); ++i) {
        const PreparedObject& o = level1->objects[i];
        if (!inside(*level1, static_cast<int>(i), page)) continue;
        if (o.picture >= 0)
          pictures.push_back(file_text(level1->pictures[static_cast<std::size_t>(o.picture)]));
        // The title and the page count are captions too; the instruction
        // is the one so named, and says something.
        if (o.name.ends_with(" instruction")) instructions.push_back(o.text);
      }
      ASSERT_EQ(pictures.size(), 1U);
      ASSERT_EQ(instructions.size(), 1U);
      EXPECT_GT(pictures[0].size(), 0U);
      EXPECT_NE(instructions[0].find('.'), std::string::npos) << "no sentence: " << instructions[0];
      const auto [p, fresh_picture] = picture_owner.emplace(pictures[0], where);
      EXPECT_TRUE(fresh_picture) << "shows the same picture as " << p->second;
      const auto [t, fresh_text] = instruction_owner.emplace(instructions[0], where);
      EXPECT_TRUE(fresh_text) << "says the same as " << t->second;
      ++pages_seen;
    }
  }
  // The family table's page counts add up to 164.
  EXPECT_EQ(pages_seen, 164);
}

// A headless run of the shipped app with its trace kept.
struct ShippedApp {
  explicit ShippedApp(bool android = false) : host(options(android), app_classes(), &out) {}
  static HeadlessOptions options(bool android = false) {
    HeadlessOptions o;
    o.scenes = kScenes;
    o.android = android;
    return o;
  }
  // Runs one frame calling `handler` on the first behaviour of class `cls`,
  // as `call @cls handler` does.
  void call(std::string_view cls, const std::string& handler) {
    try {
      host.engine().deliver(input::Call{{std::string(cls), true, {}, {}}, handler});
    } catch (const TargetError& e) {
      ADD_FAILURE() << e.what();
      return;
    }
    host.run_frame();
  }
  [[nodiscard]] Trace trace() const { return Trace(out.str()); }
  std::ostringstream out;
  HeadlessHost host;
};

// The app from launch: the menu after 3 s, then level1, then every lesson
// opened, stepped through and finished by its handlers.
TEST(ShippedContent, EveryLessonRunsAsTheFamilyTableSays) {
  ShippedApp app;
  auto& host = app.host;
  host.run_frames(181);
  ASSERT_EQ(host.engine().scene()->name(), "Menu");
  app.call("MainMenu", "startbutton");
  ASSERT_EQ(host.engine().scene()->name(), "level1");

  for (const auto& row : kCases) {
    SCOPED_TRACE(row.cls);
    app.call(row.cls, row.entry);
    for (int page = 0; page < row.n; ++page) {
      const auto from = app.trace().size();
      app.call(row.cls, "nextbutton");
      const Trace press = app.trace().since(from);
      std::vector<std::string> sent;
      const std::string to = "alladscallings ";
      for (const auto& detail : press.details("send"))
        if (detail.starts_with(to)) sent.push_back(detail.substr(to.size()));
      std::vector<std::string> want;
      for (const auto& s : row.next)
        if (s.page == page) want.emplace_back(s.message);
      EXPECT_EQ(sent, want) << "next on page " << page;
      if (page == row.n - 1 && row.key != nullptr) {
        EXPECT_GT(press.count("pref " + std::string(row.key) + " 5"), 0);
      }
    }
  }
  EXPECT_EQ(host.trace().errors(), 0) << app.trace().text();
}

TEST(ShippedContent, TheEightPressEndToEnd) {
  ShippedApp app;
  auto& host = app.host;
  // The splash's 3 s call runs in frame 180 (3 s at 60 fps) and loads the
  // menu at once: it is current from 181. Its start button loads level1,
  // current from 182, where the lesson opens; the next presses fall in 183,
  // 184 and 185, the last one finishing the lesson.
  host.run_frames(181);
  app.call("MainMenu", "startbutton");
  app.call("Eight", "kursiksathStart");
  const auto first_request = host.engine().frame();
  EXPECT_EQ(first_request, 183U);
  app.call("Eight", "nextbutton");
  app.call("Eight", "nextbutton");
  const auto press = host.engine().frame();
  EXPECT_EQ(press, 185U);
  app.call("Eight", "nextbutton");
  EXPECT_EQ(host.prefs().get_int("nine"), 5);
  // The key is stored in the press's frame; the unlock pass of the next frame
  // hides overlays 0 to 7 (Lock 1 to Lock 8), and nothing is hidden before.
  EXPECT_TRUE(app.trace().has(press, "pref nine 5"));
  EXPECT_THAT(app.trace().frames("active", "Lock "), IsEmpty());
  host.run_frame();
  const Trace unlocked = app.trace();
  for (int k = 1; k <= 8; ++k)
    EXPECT_TRUE(unlocked.has(press + 1, "active Lock " + std::to_string(k) + " off")) << k;
  EXPECT_EQ(unlocked.count("active Lock 9 off"), 0);
  host.run_frames(60);
  const Trace after = app.trace();
  EXPECT_TRUE(after.has(press + 9, "send fbinterstitial ShowInterstitial"));
  // Every press of Eight asks for an ad: the veil clears 61 frames after the
  // first of them, once.
  EXPECT_TRUE(after.has(first_request + 61, "gui"));
  EXPECT_FALSE(after.has(press + 61, "gui"));
}

// The menu's first frame: its first-frame step shows the canvas and hides the
// second panel, and a press in that same frame acts on what the step left.
TEST(ShippedContent, APressInTheMenusFirstFrameActsAfterItsFirstFrameStep) {
  ShippedApp app;
  app.host.run_frames(181);
  ASSERT_EQ(app.host.engine().scene()->name(), "Menu");
  Scene& menu = *app.host.engine().scene();
  const ObjectRef start = *menu.find("Start");
  app.host.engine().post_press([&] { app.host.engine().click(start); });
  app.host.run_frame();
  const auto active = [&](const char* name) { return menu.find_any(name)->active_self(); };
  EXPECT_FALSE(active("Menu canvas"));
  EXPECT_TRUE(active("Second panel"));
  EXPECT_TRUE(active("Back"));
  EXPECT_TRUE(app.trace().has(181, "send alladscallings admobads"));
}

// A held key is state: the units' per-frame check reads it in the frame it
// went down.
TEST(ShippedContent, TheBackKeyHeldOnAndroidQuitsInTheFrameItGoesDown) {
  ShippedApp app(true);
  app.host.run_frames(190);
  const auto down = app.host.engine().frame();
  app.host.engine().post([&] { app.host.system().set_key(kEscapeKey, true); });
  app.host.run_frame();
  EXPECT_TRUE(app.host.engine().quitting());
  EXPECT_TRUE(app.trace().has(down, "quit")) << app.trace().text();
}

}  // namespace
}  // namespace zamrosa::test

namespace zamrosa::test {
namespace {

class IdleFrames : public ::testing::TestWithParam<const char*> {};

// The same script with every frame run and with the frames in which nothing
// could change skipped: the app does the same things in the same order.
TEST_P(IdleFrames, SkippingThemChangesNothingTheAppDoes) {
  const auto script_file =
      std::filesystem::path(ZAMROSA_SOURCE_DIR) / "tests" / "scripts" / GetParam();
  std::string traces[2];
  std::uint64_t frames_run[2] = {};
  for (int idle = 0; idle < 2; ++idle) {
    std::ifstream in(script_file);
    const Script script = read_script(in, script_file.string());
    std::ostringstream out;
    HeadlessOptions options = ShippedApp::options();
    options.idle = idle == 1;
    HeadlessHost host(options, app_classes(), &out);
    run_script(script, host);
    host.run_frames(600);  // and ten seconds left alone
    traces[idle] = out.str();
    frames_run[idle] = host.engine().frame();
  }
  // Not only the same events: each at the same frame time.
  EXPECT_EQ(traces[1], traces[0]);
  EXPECT_LT(frames_run[1], frames_run[0] / 2) << "the idle run skipped too little to show anything";
}

INSTANTIATE_TEST_SUITE_P(Scripts, IdleFrames,
                         ::testing::Values("home_menu.script", "lessons.script",
                                           "interstitial.script"),
                         [](const auto& row) { return case_name(row.param); });

}  // namespace
}  // namespace zamrosa::test

namespace zamrosa::test {
namespace {

TEST(ShippedContent, APanelRequestInLevel1ShowsAfterNineFramesAndClearsAfterSixtyOne) {
  ShippedApp app;
  app.host.run_frames(181);
  app.call("MainMenu", "startbutton");
  app.host.run_frames(70);  // the scene's own requests are over
  const auto request = app.host.engine().frame();
  app.call("ActivateButtons", "three");
  app.host.run_frames(70);
  const Trace trace = app.trace();
  EXPECT_TRUE(trace.has(request + 9, "send fbinterstitial ShowInterstitial"));
  EXPECT_TRUE(trace.has(request + 61, "gui"));

  // With an interstitial loaded, the next request shows it.
  app.host.engine().post(
      [&] { app.host.ads().deliver(app.host.engine(), false, AdEvent::loaded); });
  app.host.run_frame();
  const auto second = app.host.engine().frame();
  app.call("ActivateButtons", "four");
  app.host.run_frames(10);
  EXPECT_TRUE(app.trace().has(second + 9, "ad interstitial show"));
}

TEST(ShippedContent, TheMenuSharesOnceAtATimeAndLogsPushEventsWithoutTheToken) {
  ShippedApp app;
  app.host.run_frames(181);
  Scene* menu = app.host.engine().scene();
  ASSERT_EQ(menu->name(), "Menu");
  const ObjectRef share_button =
      app.host.engine().resolve({"SHAREIT", true, "shareButton", {}}, false).object;
  for (int press = 0; press < 2; ++press) {
    app.host.engine().post_press([&] { app.host.engine().click(share_button); });
    app.host.run_frame();
  }
  EXPECT_EQ(app.trace().lines("java").size(), 12U);  // one share's calls, the second press none
  EXPECT_TRUE(app.host.java().sheet().has_value());

  const std::string secret = "SECRET-0123456789-abcdef-token";
  app.host.engine().post([&] { app.host.push().report_token(app.host.engine(), {secret}); });
  app.host.engine().post([&] { app.host.push().report_message(app.host.engine(), {"S", ""}); });
  app.host.run_frame();
  EXPECT_FALSE(app.trace().contains(secret));
  const auto logs = app.trace().details("log");
  ASSERT_GE(logs.size(), 2U);
  EXPECT_TRUE(logs[logs.size() - 2].starts_with("Received Registration Token: [redacted"))
      << logs[logs.size() - 2];
  EXPECT_TRUE(logs.back().starts_with("Received a new message from: S")) << logs.back();
  EXPECT_EQ(app.host.trace().errors(), 0);
}

}  // namespace
}  // namespace zamrosa::test
