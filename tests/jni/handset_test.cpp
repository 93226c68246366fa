// The handset's native side on a real JVM with its JNI checks on: the
// entry points started for an activity and for one recreated in the same
// process, the UI-thread rule of the ad facade, a facade that throws,
// teardown while reports are made, and push reports made before any native
// side attached.
#include "host/handset/handset.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "android/jni_text.hpp"
#include "android/native_app.hpp"
#include "jvm_support.hpp"
#include "support.hpp"
#include "test_behaviours.hpp"

namespace zamrosa::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A local reference to a new object of a stand-in class.
jobject make(JNIEnv* e, const char* cls, const char* signature, ...) {
  jclass c = e->FindClass(cls);
  jmethodID ctor = e->GetMethodID(c, "<init>", signature);
  va_list args;
  va_start(args, signature);
  jobject made = e->NewObjectV(c, ctor, args);
  va_end(args);
  e->DeleteLocalRef(c);
  throw_pending(e);
  return made;
}

bool flag_of(JNIEnv* e, jobject target, const char* field) {
  jclass c = e->GetObjectClass(target);
  const bool value = e->GetBooleanField(target, e->GetFieldID(c, field, "Z")) == JNI_TRUE;
  e->DeleteLocalRef(c);
  throw_pending(e);
  return value;
}

// The entry points as the activity calls them, on the stand-ins' facades and
// the build's package of the content.
class Handset : public JvmTest {
 protected:
  void SetUp() override {
    JvmTest::SetUp();
    // The stand-ins' own set lets go of the facades: the native side
    // started below attaches to them, as on a handset.
    standins = std::make_unique<JvmStandins>(ZAMROSA_JAVA_CLASSES);
    ASSERT_EQ(load_native(standins->vm()), JNI_VERSION_1_6);
  }
  void TearDown() override {
    if (native_run() != nullptr) destroy(current);
    standins.reset();
    JvmTest::TearDown();
  }
  jobject new_activity() {
    return env()->NewGlobalRef(make(env(), "com/zamrosa/standins/TestActivity", "()V"));
  }
  void call(const char* method, const char* signature, ...) {
    JNIEnv* e = env();
    jclass c = e->FindClass("com/zamrosa/bridge/NativeApp");
    jmethodID id = e->GetStaticMethodID(c, method, signature);
    va_list args;
    va_start(args, signature);
    e->CallStaticVoidMethodV(c, id, args);
    va_end(args);
    e->DeleteLocalRef(c);
    throw_pending(e);
  }
  void init(jobject activity) {
    JNIEnv* e = env();
    LocalFrame frame(e);
    call("nativeInit",
         "(Ljava/lang/Object;Lcom/zamrosa/bridge/AdFacade;Lcom/zamrosa/bridge/PushFacade;"
         "Ljava/lang/String;Ljava/lang/String;II)V",
         activity, standins->ad_facade(), standins->push_facade(),
         new_text(e, files.path().string()), new_text(e, ZAMROSA_CONTENT_ZIP), jint{1080},
         jint{1920});
    current = activity;
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) call("nativeFrame", "(D)V", jdouble(++tick) / 60.0);
  }
  void destroy(jobject activity) { call("nativeDestroy", "(Ljava/lang/Object;)V", activity); }

  std::unique_ptr<JvmStandins> standins;
  TempDir files;
  jobject current = nullptr;
  int tick = 0;
};

TEST_F(Handset, ARecreatedActivityTakesOverTheNativeSide) {
  jobject first = new_activity();
  init(first);
  frames(2);
  // The splash screen keeps the screen on through the activity.
  EXPECT_TRUE(flag_of(env(), first, "screenKeptOn"));
  // Recreated before the old one's onDestroy: the new one is served, and
  // the store it reads is free (the old run has let go of its lock).
  jobject second = new_activity();
  init(second);
  frames(2);
  EXPECT_TRUE(flag_of(env(), second, "screenKeptOn"));
  // The old activity's late destroy ends nothing.
  destroy(first);
  ASSERT_NE(native_run(), nullptr);
  frames(1);
  destroy(second);
  EXPECT_EQ(native_run(), nullptr);
  // Started again in the same process, on a third.
  jobject third = new_activity();
  init(third);
  frames(2);
  EXPECT_TRUE(flag_of(env(), third, "screenKeptOn"));
  EXPECT_TRUE(std::filesystem::exists(files.path() / "prefs.json.lock"));
}

TEST_F(Handset, PauseAndResumeReachTheAppAsFocusInTheNextFrame) {
  TempDir content;
  write_scenes(content, {{"s", scene({Obj("rec").with("Recorder", {{"label", "r"}})})}});
  JNIEnv* e = env();
  LocalFrame frame(e);
  HandsetConfig config;
  config.vm = standins->vm();
  config.activity = new_activity();
  config.class_loader = standins->class_loader();
  config.ad_facade = standins->ad_facade();
  config.push_facade = standins->push_facade();
  config.content = open_content(content.path());
  HandsetHost host(config, test_classes(), nullptr);
  journal().clear();
  set_journal_engine(&host.engine());
  host.start();
  host.frame(0.0);
  host.focus(false);
  host.focus(true);
  const std::string next = std::to_string(host.engine().frame());
  EXPECT_THAT(journal(), ElementsAre("0 r created", "0 r start"));
  host.frame(1.0 / 60);
  EXPECT_THAT(journal(),
              ElementsAre("0 r created", "0 r start", next + " r focus off", next + " r focus on"));
  set_journal_engine(nullptr);
}

TEST_F(Handset, AnInitWithoutItsFacadesIsAJavaExceptionAndStartsNothing) {
  JNIEnv* e = env();
  LocalFrame frame(e);
  jobject activity = new_activity();
  try {
    call("nativeInit",
         "(Ljava/lang/Object;Lcom/zamrosa/bridge/AdFacade;Lcom/zamrosa/bridge/PushFacade;"
         "Ljava/lang/String;Ljava/lang/String;II)V",
         activity, nullptr, standins->push_facade(), new_text(e, files.path().string()),
         new_text(e, ZAMROSA_CONTENT_ZIP), jint{1080}, jint{1920});
    ADD_FAILURE() << "started";
  } catch (const JavaError& error) {
    EXPECT_STREQ(error.what(),
                 "java.lang.IllegalStateException: zamrosa: nativeInit: ads must be the app's "
                 "com.zamrosa.bridge.AdFacade");
  }
  EXPECT_EQ(native_run(), nullptr);
}

TEST_F(Handset, ACallFromAnotherThreadIsRefusedWithAJavaException) {
  jobject activity = new_activity();
  init(activity);
  std::string error;
  std::thread other([&] {
    JNIEnv* e = attached_env(standins->vm());
    jclass c = e->FindClass("com/zamrosa/bridge/NativeApp");
    e->CallStaticVoidMethod(c, e->GetStaticMethodID(c, "nativeFrame", "(D)V"), 1.0);
    error = take_pending(e).value_or("(no exception)");
    e->DeleteLocalRef(c);
  });
  other.join();
  EXPECT_THAT(error, HasSubstr("java.lang.IllegalStateException: zamrosa: nativeFrame: called on "
                               "a thread other than the one that started the app"));
}

// The JNI set over the stand-ins, with a scene whose object owns the ads.
class HandsetSet : public JvmTest {
 protected:
  void SetUp() override {
    JvmTest::SetUp();
    HeadlessOptions options;
    options.services = jvm.get();
    h = std::make_unique<Harness>(SceneTexts{{"s", scene({Obj("owner")})}}, options);
    h->frames(1);
  }
  void TearDown() override {
    h.reset();
    JvmTest::TearDown();
  }
  // Calls a method of the stand-in network that returns an int or a text.
  template <class R>
  R network(const char* method, const char* signature) {
    JNIEnv* e = env();
    jclass c = e->GetObjectClass(jvm->network());
    jmethodID id = e->GetMethodID(c, method, signature);
    e->DeleteLocalRef(c);
    if constexpr (std::is_same_v<R, int>) {
      const int out = e->CallIntMethod(jvm->network(), id);
      throw_pending(e);
      return out;
    } else {
      auto* text = static_cast<jstring>(e->CallObjectMethod(jvm->network(), id));
      throw_pending(e);
      std::string out = text_of(e, text);
      e->DeleteLocalRef(text);
      return out;
    }
  }
  void drain_ui() {
    JNIEnv* e = env();
    jclass c = e->GetObjectClass(jvm->standins().ui());
    e->CallVoidMethod(jvm->standins().ui(), e->GetMethodID(c, "drain", "()V"));
    e->DeleteLocalRef(c);
    throw_pending(e);
  }
  AdHandle banner() {
    AdSdk& ads = jvm->ads();
    const AdHandle ad = ads.create_banner("placement", {320, 50});
    ads.register_with(ad, h->object("owner"));
    AdCallbacks callbacks;
    callbacks.loaded = [this] { heard.push_back("loaded"); };
    callbacks.failed = [this](std::string_view why) {
      heard.push_back("failed " + std::string(why));
    };
    ads.set_callbacks(ad, std::move(callbacks));
    return ad;
  }
  std::unique_ptr<Harness> h;
  std::vector<std::string> heard;
};

TEST_F(HandsetSet, EveryAdCallReachesTheNetworkOnTheUiThreadInOrder) {
  AdSdk& ads = jvm->ads();
  ads.start();
  const AdHandle ad = banner();
  ads.load(ad);
  ads.show_banner(ad, AdPosition::bottom);
  ads.dispose(ad);
  drain_ui();
  const std::string n = std::to_string(ad.id);
  EXPECT_EQ(network<std::string>("callsText", "()Ljava/lang/String;"),
            "start\ncreateBanner " + n + "\nload " + n + "\nshowBanner " + n + "\ndispose " + n);
  EXPECT_EQ(network<int>("offThreadCount", "()I"), 0);
  // The check sees a call made on another thread (this one).
  JNIEnv* e = env();
  jclass c = e->GetObjectClass(jvm->network());
  e->CallVoidMethod(jvm->network(), e->GetMethodID(c, "load", "(I)V"), jint{99});
  throw_pending(e);
  e->DeleteLocalRef(c);
  EXPECT_EQ(network<int>("offThreadCount", "()I"), 1);
}

// As the desktop stand-ins do: an ended ad answers nothing more, and both
// sides keep only the newest few of each kind, so a long run holds bounded
// lists.
TEST_F(HandsetSet, EndedAdsAreReleasedButTheNewestFewOfEachKind) {
  AdSdk& ads = jvm->ads();
  const AdHandle live = banner();
  constexpr std::size_t kOlder = 4;
  std::vector<AdHandle> ended;
  for (std::size_t i = 0; i < kKeptEndedAds + kOlder; ++i) {
    ended.push_back(ads.create_interstitial("placement"));
    ads.dispose(ended.back());
  }
  drain_ui();
  for (std::size_t i = 0; i < ended.size(); ++i)
    EXPECT_EQ(jvm->ad_is_banner(ended[i].id), i < kOlder ? std::nullopt : std::optional(false))
        << "interstitial " << i;
  EXPECT_EQ(jvm->ad_is_banner(live.id), std::optional(true));
  EXPECT_EQ(network<int>("adsHeld", "()I"), static_cast<int>(1 + kKeptEndedAds));
}

TEST_F(HandsetSet, ANetworkThatThrowsOnTheUiThreadFailsThatAd) {
  const AdHandle ad = banner();
  fail_at("network.load", 1);
  jvm->ads().load(ad);
  drain_ui();
  h->frames(1);
  EXPECT_THAT(heard,
              ElementsAre("failed java.lang.RuntimeException: network.load failed (as asked)"));
  // The next call goes through.
  jvm->ads().load(ad);
  fire_ad(static_cast<int>(ad.id), "loaded");
  h->frames(1);
  EXPECT_THAT(heard.back(), "loaded");
}

TEST_F(HandsetSet, ANetworkThatThrowsInACallOfNoAdIsReportedAsTheFacadesError) {
  fail_at("network.start", 1);
  jvm->ads().start();
  drain_ui();
  h->frames(1);
  EXPECT_TRUE(
      h->trace().contains("error java error in AdFacade.network: java.lang.RuntimeException: "
                          "network.start failed (as asked)"))
      << h->trace().text();
}

TEST_F(HandsetSet, AFacadeWhoseUiThreadHasEndedRefusesWithAJavaError) {
  const AdHandle ad = banner();
  JNIEnv* e = env();
  jclass c = e->GetObjectClass(jvm->standins().ui());
  e->CallVoidMethod(jvm->standins().ui(), e->GetMethodID(c, "stop", "()V"));
  e->DeleteLocalRef(c);
  throw_pending(e);
  try {
    jvm->ads().load(ad);
    ADD_FAILURE() << "the call went through";
  } catch (const JavaError& error) {
    EXPECT_THAT(error.what(), HasSubstr("java.util.concurrent.RejectedExecutionException"));
  }
  // Teardown after it does not throw.
  h.reset();
  EXPECT_NO_THROW(jvm.reset());
}

TEST_F(HandsetSet, ReportsMadeWhileTheSetEndsAreDroppedWithoutHarm) {
  const AdHandle ad = banner();
  JNIEnv* e = env();
  jclass c = e->GetObjectClass(jvm->network());
  e->CallVoidMethod(jvm->network(), e->GetMethodID(c, "startFlood", "(I)V"),
                    static_cast<jint>(ad.id));
  e->DeleteLocalRef(c);
  throw_pending(e);
  // Some reports arrive while the set runs ...
  while (jvm->reports().pending() == 0) std::this_thread::yield();
  // ... and keep coming while it ends, and after.
  jobject held = e->NewGlobalRef(jvm->network());
  c = e->GetObjectClass(held);
  jmethodID flooded = e->GetMethodID(c, "flooded", "()J");
  h.reset();
  jvm.reset();  // the set ends; the network object stays, held here
  const auto count = [&] {
    const jlong n = e->CallLongMethod(held, flooded);
    throw_pending(e);
    return n;
  };
  const jlong at_end = count();
  while (count() < at_end + 1000) std::this_thread::yield();
  e->CallVoidMethod(held, e->GetMethodID(c, "stopFlood", "()V"));
  e->DeleteLocalRef(c);
  e->DeleteGlobalRef(held);
  throw_pending(e);
}

TEST_F(HandsetSet, ATokenAndMessagesBeforeTheNativeSideAttachesArriveWhenItDoes) {
  JNIEnv* e = env();
  LocalFrame frame(e);
  jobject service = make(e, "com/zamrosa/standins/StandinPushService", "()V");
  jobject facade =
      make(e, "com/zamrosa/bridge/PushFacade", "(Lcom/zamrosa/bridge/PushService;)V", service);
  jclass sc = e->GetObjectClass(service);
  jmethodID token = e->GetMethodID(sc, "token", "(Ljava/lang/String;)V");
  jmethodID message = e->GetMethodID(sc, "message", "(Ljava/lang/String;Ljava/lang/String;)V");
  const auto say = [&](jmethodID what, auto... args) {
    e->CallVoidMethod(service, what, args...);
    throw_pending(e);
  };
  say(token, new_text(e, "old"));
  say(token, new_text(e, "T"));
  // One more than are kept: the oldest goes.
  constexpr int kKept = 16;
  for (int i = 0; i <= kKept; ++i)
    say(message, new_text(e, "s" + std::to_string(i)), new_text(e, "b"));
  auto queue = std::make_shared<ReportQueue>();
  std::vector<std::string> got;
  {
    JniPushClient push(jvm->vm(), facade, queue);
    push.on_token_received([&](const void*, const TokenEvent& t) { got.push_back(t.token); });
    push.on_message_received([&](const void*, const MessageEvent& m) { got.push_back(m.sender); });
    queue->pump(h->engine());
    h->frames(1);
  }
  std::vector<std::string> expected{"T"};
  for (int i = 1; i <= kKept; ++i) expected.push_back("s" + std::to_string(i));
  EXPECT_EQ(got, expected);
  // A native side that attaches later still learns the last token; the
  // messages were handed over once.
  got.clear();
  {
    JniPushClient push(jvm->vm(), facade, queue);
    push.on_token_received([&](const void*, const TokenEvent& t) { got.push_back(t.token); });
    push.on_message_received([&](const void*, const MessageEvent& m) { got.push_back(m.sender); });
    queue->pump(h->engine());
    h->frames(1);
  }
  EXPECT_THAT(got, ElementsAre("T"));
}

TEST_F(HandsetSet, AJniWarningOfTheJvmIsCounted) {
  // A call with an exception pending, and local references past a frame's
  // room, are misuses the checks warn of (and a handset's runtime ends the
  // process for).
  JNIEnv* e = env();
  jclass c = e->FindClass("java/lang/IllegalStateException");
  const int before = jni_warnings();
  e->ThrowNew(c, "pending");
  jclass again = e->FindClass("java/lang/String");
  e->ExceptionClear();
  if (again != nullptr) e->DeleteLocalRef(again);
  e->DeleteLocalRef(c);
  const int pending = jni_warnings();
  EXPECT_GT(pending, before);
  // More local references than the frame made room for.
  e->PushLocalFrame(4);
  for (int i = 0; i < 64; ++i) e->NewStringUTF("x");
  e->PopLocalFrame(nullptr);
  EXPECT_GT(jni_warnings(), pending);
  expected_warnings_ = jni_warnings() - before;
}

}  // namespace
}  // namespace zamrosa::test
