// The share sheet through the Java bridge, and the push-message hook.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "outreach/notifications.hpp"
#include "share_calls.hpp"
#include "support.hpp"

namespace zamrosa::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

const std::string kShareScene = scene(
    {Obj("sharebutton").button(), Obj("sharer").with("SHAREIT", {{"shareButton", "sharebutton"}})});

class Share : public ::testing::Test {
 protected:
  explicit Share(bool editor = false) : h(SceneTexts{{"s", kShareScene}}, options(editor)) {
    h.frames(1);
  }
  static HeadlessOptions options(bool editor) {
    HeadlessOptions o;
    o.editor = editor;
    return o;
  }
  void focus(bool on) {
    h.engine().post([this, on] { h.engine().focus_changed(on); });
    h.frames(1);
  }
  std::vector<std::string> java() { return h.trace().details("java"); }
  // Whether a share is under way, read as the class reads its own guard:
  // a press in the next frame is ignored. One that is not starts a share.
  bool press_is_ignored() {
    const auto calls = java().size();
    h.press("sharebutton");
    return java().size() == calls;
  }
  Harness h;
};

TEST_F(Share, APressMakesTheBridgeCallsInOrderAndOpensTheSheet) {
  h.press("sharebutton");
  EXPECT_THAT(java(), ElementsAreArray(kCalls));
  const auto& sheet = h.host().java().sheet();
  ASSERT_TRUE(sheet.has_value());
  EXPECT_EQ(sheet->title, "Share your high score");
  EXPECT_EQ(sheet->subject, "Zamrosa");
  EXPECT_EQ(sheet->text,
            "Zamrosa\n\nhttps://store.example.com/store/apps/details?id=com.zamrosa.lessons");
  EXPECT_TRUE(press_is_ignored());
}

TEST_F(Share, ASecondPressDuringAShareDoesNothing) {
  h.press("sharebutton");
  const auto calls = java().size();
  h.press("sharebutton");
  EXPECT_EQ(java().size(), calls);
}

TEST_F(Share, TheShareEndsAtTheFirstCheckThatFindsFocus) {
  focus(true);
  h.press("sharebutton");  // focus was never lost: the next frame's check ends it
  // That next frame's press comes before its check, and is ignored.
  EXPECT_TRUE(press_is_ignored());
  EXPECT_FALSE(press_is_ignored());  // the second share
  focus(false);                      // the sheet takes focus
  h.frames(5);
  EXPECT_TRUE(press_is_ignored());
  focus(true);
  EXPECT_FALSE(press_is_ignored());  // the third share
  EXPECT_EQ(java().size(), 36U);     // three shares
}

TEST_F(Share, APressBeforeAnyFocusReportWaitsForFocus) {
  h.press("sharebutton");
  h.frames(10);
  EXPECT_TRUE(press_is_ignored());
  focus(true);
  EXPECT_FALSE(press_is_ignored());
}

TEST_F(Share, AFailedCallIsReportedAndTheButtonWorksAgain) {
  h.host().java().fail_next("setType");
  h.press("sharebutton");
  ASSERT_EQ(h.trace().of("error").size(), 1U);
  EXPECT_NE(h.trace().of("error")[0].find(
                "java error in SHAREIT.ShareTextInAnroid: java.lang.RuntimeException: setType"),
            std::string::npos)
      << h.trace().of("error")[0];
  EXPECT_FALSE(press_is_ignored());
  EXPECT_TRUE(h.host().java().sheet().has_value());
}

class ShareInEditor : public Share {
 protected:
  ShareInEditor() : Share(true) {}
};

TEST_F(ShareInEditor, MakesNoBridgeCallAndStillWaitsForFocus) {
  h.press("sharebutton");
  EXPECT_THAT(java(), IsEmpty());
  // Here a share shows nothing at all; that one is under way is seen in the
  // engine, which needs frames while its task waits for the focus.
  h.frames(1);
  EXPECT_TRUE(h.engine().frame_needed());
  focus(true);
  h.frames(1);  // the frame after the task's last step
  EXPECT_FALSE(h.engine().frame_needed());
}

TEST(ShareWithoutButton, BindsNoListener) {
  Harness h(SceneTexts{{"s", scene({Obj("sharer").with("SHAREIT")})}});
  h.frames(1);
  EXPECT_NE(h.trace().of("error").at(0).find("null-reference error in SHAREIT.before_first_frame"),
            std::string::npos);
}

// --- push messages ------------------------------------------------------------

const std::string kHookScene = scene({Obj("hook").with("NotificationManager")});

void token(Harness& h, const std::string& t) {
  h.engine().post([&h, t] { h.host().push().report_token(h.engine(), {t}); });
  h.frames(1);
}

void message(Harness& h, const std::string& sender) {
  h.engine().post([&h, sender] {
    h.host().push().report_message(h.engine(), {sender, "body text"});
  });
  h.frames(1);
}

std::vector<std::string> logs(const Harness& h) { return h.trace().details("log"); }

TEST(PushHook, SubscribesTokenFirstAndLogsOneLinePerEvent) {
  Harness h(SceneTexts{{"s", kHookScene}});
  h.frames(1);
  EXPECT_THAT(h.host().push().subscriptions(), ElementsAre("token", "message"));
  const std::string secret = "f3c9a1d27b4e8c6a0d5f1e2b3c4d5e6f7a8b9c0d";
  token(h, secret);
  token(h, "");
  message(h, "news-service");
  message(h, "");
  EXPECT_THAT(
      logs(h),
      ElementsAre("Received Registration Token: [redacted, 40 characters, ending \"9c0d\"]",
                  "Received Registration Token: ", "Received a new message from: news-service",
                  "Received a new message from: "));
  EXPECT_FALSE(h.trace().contains(secret));
  EXPECT_FALSE(h.trace().contains("body text"));
}

TEST(PushHook, ASecondInstanceDoublesEveryLine) {
  Harness h(SceneTexts{{"s", kHookScene}});
  h.frames(1);
  h.engine().post([&] { h.engine().load_scene(0); });
  h.frames(2);
  message(h, "a");
  EXPECT_THAT(logs(h),
              ElementsAre("Received a new message from: a", "Received a new message from: a"));
}

TEST(PushHook, ATokenShowsItsLengthAndFromSixteenCharactersOnItsLastFour) {
  const struct {
    std::string token;
    const char* shown;
  } rows[] = {
      {"", ""},
      {"abc123", "[redacted, 6 characters]"},
      {"abcdefgh", "[redacted, 8 characters]"},
      {"abcdefghijklmno", "[redacted, 15 characters]"},
      {"abcdefghijklmnop", "[redacted, 16 characters, ending \"mnop\"]"},
      {"abcdefghijklmnopq", "[redacted, 17 characters, ending \"nopq\"]"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.token.size()) + " characters");
    EXPECT_EQ(redact_token(row.token), row.shown);
  }
}

}  // namespace
}  // namespace zamrosa::test
