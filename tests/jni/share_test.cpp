// The share through the real JVM: its calls, a Java exception at each step,
// and the JVM's reference tables after many shares.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "jvm_support.hpp"
#include "share_calls.hpp"
#include "support.hpp"

namespace zamrosa::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

const std::string kShareScene = scene(
    {Obj("sharebutton").button(), Obj("sharer").with("SHAREIT", {{"shareButton", "sharebutton"}})});

class JvmShare : public JvmTest {
 protected:
  void SetUp() override {
    JvmTest::SetUp();
    HeadlessOptions options;
    options.services = jvm.get();
    h = std::make_unique<Harness>(SceneTexts{{"s", kShareScene}}, options);
    h->frames(1);
  }
  void TearDown() override {
    h.reset();
    JvmTest::TearDown();
  }
  void focus(bool on) {
    h->engine().post([this, on] { h->engine().focus_changed(on); });
    h->frames(1);
  }
  // One share to its end: the press, the sheet taking focus and giving it back.
  void share() {
    h->press("sharebutton");
    focus(false);
    focus(true);
  }
  std::vector<std::string> java() { return h->trace().details("java"); }
  // Whether a share is under way, read as the class reads its own guard:
  // a press in the next frame is ignored. One that is not starts a share.
  bool press_is_ignored() {
    const auto calls = java().size();
    h->press("sharebutton");
    return java().size() == calls;
  }
  std::unique_ptr<Harness> h;
};

TEST_F(JvmShare, APressMakesTheTwelveCallsOnTheJvmAndTheActivityGetsTheSheet) {
  h->press("sharebutton");
  EXPECT_THAT(java(), ElementsAreArray(kCalls));
  EXPECT_EQ(activity_started(), 1);
  EXPECT_EQ(activity_text("sheetTitle"), "Share your high score");
  // The plain-text overload of putExtra was chosen, not CharSequence's.
  EXPECT_EQ(activity_text("sheetSubject"), "Zamrosa");
  EXPECT_EQ(activity_text("sheetText"), kText);
  EXPECT_TRUE(h->trace().lines("error").empty());
  EXPECT_TRUE(press_is_ignored());
}

TEST_F(JvmShare, ASecondShareKeepsTheActivityIdAndNumbersNewObjectsOn) {
  share();
  h->press("sharebutton");
  const auto calls = java();
  ASSERT_EQ(calls.size(), 24U);
  // As the desktop stand-ins number them: the activity is the same object.
  EXPECT_EQ(calls[13], "new-object android.content.Intent() -> #4");
  EXPECT_EQ(calls[21], "current-activity -> #2");
  EXPECT_EQ(calls[23], "call-void #2.startActivity(#5)");
  EXPECT_EQ(activity_started(), 2);
}

struct StepCase {
  const char* what;
  std::string name;  // what the stand-ins fail by
  int nth;           // the how-manieth call naming it
  std::size_t step;  // the call that fails, from 0
  friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.what; }
};

class JvmShareStep : public JvmShare, public ::testing::WithParamInterface<StepCase> {};

// Each step that runs Java code, failing in turn. (A static field read runs
// none, so no stand-in can make one of those throw.)
TEST_P(JvmShareStep, AJavaExceptionEndsTheStepReportedAndTheButtonWorksAgain) {
  const StepCase& c = GetParam();
  fail_at(c.name, c.nth);
  h->press("sharebutton");
  const std::string error = "java.lang.RuntimeException: " + c.name + " failed (as asked)";
  std::vector<std::string> expected(kCalls.begin(), kCalls.begin() + static_cast<long>(c.step));
  const std::string& failing = kCalls[c.step];
  expected.push_back(failing.substr(0, failing.find(" -> ")) + " -> error: " + error);
  EXPECT_THAT(java(), ElementsAreArray(expected));
  EXPECT_THAT(h->trace().details("error"),
              ElementsAre("java error in SHAREIT.ShareTextInAnroid: " + error));
  EXPECT_EQ(activity_started(), 0);

  // The guard was lifted and the exception cleared: the next press is not
  // ignored, and its share goes through whole.
  EXPECT_FALSE(press_is_ignored());
  const auto calls = java();
  ASSERT_EQ(calls.size(), expected.size() + kCalls.size());
  for (std::size_t i = expected.size(); i < calls.size(); ++i)
    EXPECT_EQ(calls[i].find("error"), std::string::npos) << calls[i];
  EXPECT_EQ(activity_started(), 1);
  EXPECT_EQ(h->trace().of("error").size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Steps, JvmShareStep,
                         ::testing::Values(StepCase{"find class", "android.content.Intent", 1, 0},
                                           StepCase{"new object", "android.content.Intent", 2, 1},
                                           StepCase{"set action", "setAction", 1, 3},
                                           StepCase{"set type", "setType", 1, 4},
                                           StepCase{"subject extra", "putExtra", 1, 6},
                                           StepCase{"text extra", "putExtra", 2, 8},
                                           StepCase{"chooser", "createChooser", 1, 10},
                                           StepCase{"start activity", "startActivity", 1, 11}),
                         [](const auto& row) { return case_name(row.param.what); });

TEST_F(JvmShare, NoActivityInTheForegroundEndsTheStepWithAClearReport) {
  no_activity();
  h->press("sharebutton");
  ASSERT_EQ(java().size(), 10U);
  EXPECT_EQ(java()[9],
            "current-activity -> error: java.lang.IllegalStateException: no activity is in the "
            "foreground");
  ASSERT_EQ(h->trace().lines("error").size(), 1U);
  EXPECT_FALSE(press_is_ignored());
}

TEST_F(JvmShare, TenThousandSharesLeaveTheReferenceTablesAsTheyWere) {
  share();  // the first share fills the bridge's caches of classes and members
  const JniRefs before = count_jni_refs(jvm->vm());
  constexpr int kShares = 10000;
  for (int i = 0; i < kShares; ++i) share();
  const JniRefs after = count_jni_refs(jvm->vm());
  EXPECT_EQ(activity_started(), kShares + 1);
  EXPECT_EQ(after.globals, before.globals);
  EXPECT_EQ(after.locals, before.locals);
  EXPECT_TRUE(h->trace().of("error").empty());
}

TEST_F(JvmShare, ALeakedReferenceWouldBeCounted) {
  // The count above can see a leak: one global and one local more are seen.
  const JniRefs before = count_jni_refs(jvm->vm());
  JNIEnv* e = env();
  jclass cls = e->FindClass("java/lang/Object");
  jobject global = e->NewGlobalRef(cls);
  const JniRefs during = count_jni_refs(jvm->vm());
  e->DeleteGlobalRef(global);
  e->DeleteLocalRef(cls);
  EXPECT_EQ(during.globals, before.globals + 1);
  EXPECT_EQ(during.locals, before.locals + 1);
  EXPECT_EQ(count_jni_refs(jvm->vm()), before);
}

}  // namespace
}  // namespace zamrosa::test
