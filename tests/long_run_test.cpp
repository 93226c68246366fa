// Long runs: what the app holds stays bounded. The same rounds are run on the
// shipped scenes N times and ten times N, and the heap in use at its highest
// must not grow by more than a small margin: an ended ad, a share's Java
// objects or a log line nobody reads must not add up.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <sstream>

#include "catalogue/catalogue.hpp"
#include "host/headless/headless.hpp"
#include "host/headless/script.hpp"

namespace zamrosa::test {
namespace {

// The rounds of a run, and what one may keep for good: the bounded windows
// (the last log lines, the newest ended ads) fill within the shorter run.
constexpr int kRounds = 100;
constexpr std::size_t kMarginBytes = 32 * 1024;

Script script_of(const std::string& text) {
  std::istringstream in(text);
  return read_script(in, "round");
}

// In the home menu: a share opened and a target chosen, push messages.
const char* kMenuRound = R"(
press @SHAREIT.shareButton
focus off
share choose
focus on
push message sender-one
push message sender-two
push message sender-three
)";

// From the home menu to the lessons.
const char* kToLessons = R"(
ad interstitial loaded
ad banner loaded
call @mainmenufirst startbutton
frames 3
call @pagesTexture MenuButtons
frames 1
expect scene Teeth
call @MainMenu startbutton
frames 1
)";

// Two lessons, every ad event, the settings and banner scenes and back.
const char* kLessonsRound = R"(
expect scene level1
call @ActivateButtons three
frames 4
ad interstitial loaded
call @First BallkSathStart
call @First nextbutton
call @First nextbutton
call @First nextbutton
frames 10
ad interstitial impression
ad interstitial clicked
ad interstitial closed
ad interstitial destroyed
ad banner failed no fill
ad banner impression
ad banner clicked
call @Eight kursiksathStart
call @Eight nextbutton
call @Eight nextbutton
call @Eight nextbutton
push message lessons
call @ActivateButtons eight
call @InterstitialAdScene LoadSettingsScene
frames 1
expect scene SettingsScene
ad banner loaded
call @InterstitialAdScene NextScene
frames 1
expect scene AdViewScene
call @AdViewScene ChangeBannerSize
call @AdViewScene LoadBanner
ad banner loaded
screen 1920 1080
screen 1080 1920
call @MainMenu startbutton
frames 1
)";

std::size_t heap_in_use() { return mallinfo2().uordblks; }

// The highest heap in use, above what was in use before the host, over a
// run of `rounds` rounds in each scene.
std::size_t peak_of_run(int rounds) {
  const Script start = script_of("seconds 3.1\nexpect scene Menu\n");
  const Script menu = script_of(kMenuRound);
  const Script to_lessons = script_of(kToLessons);
  const Script lessons = script_of(kLessonsRound);
  const Script end = script_of("expect errors 0\n");
  const std::size_t base = heap_in_use();
  std::size_t peak = 0;
  {
    HeadlessOptions options;
    options.scenes = std::filesystem::path(ZAMROSA_SOURCE_DIR) / "scenes";
    HeadlessHost host(options, app_classes(), nullptr);
    run_script(start, host);
    for (int i = 0; i < rounds; ++i) {
      run_script(menu, host);
      peak = std::max(peak, heap_in_use());
    }
    run_script(to_lessons, host);
    for (int i = 0; i < rounds; ++i) {
      run_script(lessons, host);
      peak = std::max(peak, heap_in_use());
    }
    run_script(end, host);
  }
  return peak > base ? peak - base : 0;
}

TEST(LongRun, PeakHeapOfARunTenTimesAsLongStaysWithinASmallMargin) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "under the address sanitizer malloc is the sanitizer's own, so glibc's "
                  "mallinfo2, which this test reads, sees none of the app's memory; the default "
                  "build runs it";
#endif
  // A first run settles what is made once for good (the scenes' statics,
  // the allocator's own tables); only what comes after is compared.
  (void)peak_of_run(kRounds);
  const std::size_t shorter = peak_of_run(kRounds);
  const std::size_t longer = peak_of_run(10 * kRounds);
  RecordProperty("peak_short_bytes", std::to_string(shorter));
  RecordProperty("peak_long_bytes", std::to_string(longer));
  EXPECT_LE(longer, shorter + kMarginBytes)
      << "peak heap " << shorter << " bytes over " << kRounds << " rounds, " << longer << " over "
      << 10 * kRounds << ": "
      << (static_cast<double>(longer) - static_cast<double>(shorter)) / (9 * kRounds)
      << " bytes a round are kept";
}

// What each stand-in keeps once a thing has ended.
TEST(LongRun, DisposedTestAdsAreReleasedButTheNewestFewOfEachKind) {
  TestAdNetwork ads;
  const AdHandle live = ads.create_banner("banner", kBannerSizes[0]);
  for (int i = 0; i < 20; ++i) ads.dispose(ads.create_interstitial("interstitial"));
  const AdHandle newest = ads.create_interstitial("interstitial");
  std::size_t disposed = 0;
  for (const TestAd& ad : ads.ads()) disposed += ad.disposed ? 1 : 0;
  EXPECT_EQ(disposed, 8U);
  EXPECT_EQ(ads.ads().size(), 10U);  // the live banner, 8 ended, the newest
  EXPECT_EQ(ads.newest(true)->handle, live);
  EXPECT_EQ(ads.newest(false)->handle, newest);
  ads.load(newest);  // still found by its handle among the rest
  EXPECT_TRUE(ads.newest(false)->loading);
}

TEST(LongRun, JavaHandlesEndWithTheirStepAndAreNeverGivenAgain) {
  DesktopJavaBridge java;
  const JavaObject intent = java.new_object("android.content.Intent", {});
  const JavaObject activity = java.current_activity();
  java.end_step();
  EXPECT_EQ(java.objects_held(), 1U) << "the activity outlives the step";
  const std::array<JavaArg, 1> type{std::string("text/plain")};
  EXPECT_THROW(java.call_object(intent, "setType", type), JavaError);
  const JavaObject next = java.new_object("android.content.Intent", {});
  EXPECT_NE(next.id, intent.id);
  EXPECT_NE(next.id, activity.id);
  EXPECT_EQ(java.current_activity().id, activity.id);
  EXPECT_EQ(java.call_object(next, "setType", type).id, next.id);
}

TEST(LongRun, TheTraceKeepsAWindowOfLogLines) {
  TracePrinter trace(nullptr);
  for (int i = 0; i < 1500; ++i) trace.event("log", "line " + std::to_string(i));
  const auto kept = trace.take_logs();
  ASSERT_EQ(kept.size(), 1000U);
  EXPECT_EQ(kept.front(), "line 500");
  EXPECT_EQ(kept.back(), "line 1499");
  trace.keep_logs(0);  // a host where nothing reads them
  trace.event("log", "unread");
  EXPECT_TRUE(trace.take_logs().empty());
}

}  // namespace
}  // namespace zamrosa::test
