// Ad and push reports made on Java threads: they wait for the next frame,
// reach the app there on the main thread in the order made, and reach
// nobody once the ad's unit has ended.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "jvm_support.hpp"
#include "support.hpp"

namespace zamrosa::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kScene = scene({Obj("owner"), Obj("other")});

class JvmReports : public JvmTest {
 protected:
  void SetUp() override {
    JvmTest::SetUp();
    HeadlessOptions options;
    options.services = jvm.get();
    h = std::make_unique<Harness>(SceneTexts{{"s", kScene}}, options);
    h->frames(1);
  }
  void TearDown() override {
    h.reset();
    JvmTest::TearDown();
  }
  // What a callback saw: its name, the frame, and whether it ran on the main thread.
  void seen(const std::string& what) {
    heard.push_back(what + " @" + std::to_string(h->engine().frame()) +
                    (std::this_thread::get_id() == main ? "" : " (other thread)"));
  }
  AdHandle banner(const std::string& owner) {
    AdSdk& ads = jvm->ads();
    const AdHandle ad = ads.create_banner("placement", {320, 50});
    ads.register_with(ad, h->object(owner));
    ads.set_callbacks(
        ad, AdCallbacks{.loaded = [this] { seen("loaded"); },
                        .failed = [this](std::string_view e) { seen("failed " + std::string(e)); },
                        .impression = [this] { seen("impression"); },
                        .clicked = [this] { seen("clicked"); }});
    return ad;
  }
  std::unique_ptr<Harness> h;
  std::vector<std::string> heard;
  std::thread::id main = std::this_thread::get_id();
};

TEST_F(JvmReports, AdReportsWaitForTheNextFrameAndArriveInOrderOnTheMainThread) {
  const AdHandle ad = banner("owner");
  fire_ad(static_cast<int>(ad.id), "loaded");
  fire_ad(static_cast<int>(ad.id), "failed", "no fill \xF0\x9F\x98\x80");
  fire_ad(static_cast<int>(ad.id), "clicked");
  EXPECT_EQ(jvm->reports().pending(), 3U);
  EXPECT_THAT(heard, IsEmpty());
  const auto frame = h->engine().frame();
  h->frames(1);
  const std::string at = " @" + std::to_string(frame);
  EXPECT_THAT(heard,
              ElementsAre("loaded" + at, "failed no fill \xF0\x9F\x98\x80" + at, "clicked" + at));
  EXPECT_EQ(jvm->reports().pending(), 0U);
}

TEST_F(JvmReports, AReportForAnAdWhoseUnitEndedReachesNobody) {
  const struct {
    const char* what;
    bool dispose;
    bool destroy_owner;
  } cases[] = {{"disposed before the frame", true, false},
               {"its object destroyed before the frame", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    heard.clear();
    const AdHandle ad = banner(c.destroy_owner ? "other" : "owner");
    fire_ad(static_cast<int>(ad.id), "loaded");
    if (c.dispose) jvm->ads().dispose(ad);
    if (c.destroy_owner) h->object("other").destroy();
    h->frames(1);
    EXPECT_THAT(heard, IsEmpty());
  }
}

TEST_F(JvmReports, AReportQueuedWhenTheAdLayerGoesReachesNobody) {
  // An ad layer of its own over the same network, with a queue of its own.
  auto shared = std::make_shared<ReportQueue>();
  ReportQueue& queue = *shared;
  auto layer = std::make_unique<JniAdSdk>(jvm->vm(), new_ad_facade(), shared);
  const AdHandle ad = layer->create_banner("placement", {320, 50});
  layer->register_with(ad, h->object("owner"));
  layer->set_callbacks(ad, AdCallbacks{.loaded = [this] { seen("loaded"); }});
  fire_ad(static_cast<int>(ad.id), "loaded");
  ASSERT_EQ(queue.pending(), 1U);
  layer.reset();
  // Once the layer has gone the facade hands nothing on.
  fire_ad(static_cast<int>(ad.id), "loaded");
  EXPECT_EQ(queue.pending(), 1U);
  queue.pump(h->engine());
  h->frames(1);
  EXPECT_THAT(heard, IsEmpty());
}

TEST_F(JvmReports, PushReportsReachEveryHandlerInSubscriptionOrderInTheNextFrame) {
  PushClient& push = jvm->push();
  push.on_token_received([this](const void*, const TokenEvent& e) { seen("first " + e.token); });
  push.on_message_received(
      [this](const void*, const MessageEvent& e) { seen("message " + e.sender + "/" + e.body); });
  push.on_token_received([this](const void*, const TokenEvent& e) { seen("second " + e.token); });
  push_token("T\xF0\x9F\x98\x80");
  EXPECT_THAT(heard, IsEmpty());
  const auto frame = h->engine().frame();
  h->frames(1);
  const std::string at = " @" + std::to_string(frame);
  EXPECT_THAT(heard, ElementsAre("first T\xF0\x9F\x98\x80" + at, "second T\xF0\x9F\x98\x80" + at));
}

using JvmStage = JvmTest;

TEST_F(JvmStage, AnAdReportReachesTheAppInTheInputStage) {
  // A report queued before a scene's first frame: it runs after that frame's
  // creation calls and before its first-frame calls.
  HeadlessOptions options;
  options.services = jvm.get();
  Harness h(SceneTexts{{"s", scene({Obj("rec").with("Recorder", {{"label", "r"}})})}}, options);
  AdSdk& ads = jvm->ads();
  const AdHandle ad = ads.create_interstitial("placement");
  ads.register_with(ad, h.object("rec"));
  AdCallbacks callbacks;
  callbacks.loaded = [] { journal().push_back("ad loaded"); };
  ads.set_callbacks(ad, std::move(callbacks));
  fire_ad(static_cast<int>(ad.id), "loaded");
  h.frames(1);
  EXPECT_THAT(journal(), ElementsAre("0 r created", "ad loaded", "0 r start"));
}

}  // namespace
}  // namespace zamrosa::test
