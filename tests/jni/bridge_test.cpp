// The JNI bridge on its own: overloads chosen by the arguments, Java
// exceptions as JavaError, handles that live for one step, and threads.
#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "android/jni_text.hpp"
#include "jvm_support.hpp"

namespace zamrosa::test {
namespace {

// These tests drive the bridge through handles, which are plain ids in JavaObject and JavaClass,
// and look at the outcome through raw JNI calls or the test activity. A handle holds only until
// release_handles, so a test finishes its step before calling it and compares nothing but ids
// afterwards. The tests share one JVM, so static Java state changed in one is still there for the
// next.
class JvmBridge : public JvmTest {
 protected:
  // The extra `name` of `intent` as Java's getStringExtra gives it.
  std::string extra(JavaObject intent, const std::string& name) {
    JNIEnv* e = env();
    LocalFrame frame(e);
    jobject o = bridge().object(intent);
    // The signature spells out the return type after the parentheses; JNI finds no method if
    // either part differs from the Java declaration.
    jmethodID get = e->GetMethodID(e->GetObjectClass(o), "getStringExtra",
                                   "(Ljava/lang/String;)Ljava/lang/String;");
    auto* value = static_cast<jstring>(e->CallObjectMethod(o, get, new_text(e, name)));
    // Comes before value is looked at, since the result of a call that threw means nothing. The
    // "(null)" below keeps a missing extra apart from an empty text.
    throw_pending(e);
    return value == nullptr ? "(null)" : text_of(e, value);
  }
};

TEST_F(JvmBridge, TheMostSpecificOverloadForTheArgumentsIsCalled) {
  const JavaObject intent = bridge().new_object("android.content.Intent", {});
  const JavaObject other = bridge().new_object("android.content.Intent", {});
  // A text fits (String, String), (String, CharSequence) and (String,
  // Serializable): the first is the most specific. An intent fits only
  // (String, Intent); no text fits (String, int).
  EXPECT_EQ(bridge()
                .call_object(intent, "putExtra",
                             std::array<JavaArg, 2>{std::string("a"), std::string("x")})
                .id,
            intent.id);
  bridge().call_object(intent, "putExtra", std::array<JavaArg, 2>{std::string("b"), other});
  EXPECT_EQ(extra(intent, "a"), "x");
  // An object's default text ends in a hash that changes from run to run, so only the part up to
  // the @ is compared; rfind from position 0 is a prefix test.
  EXPECT_EQ(extra(intent, "b").rfind("android.content.Intent@", 0), 0U) << extra(intent, "b");
  bridge().release_handles();
}

TEST_F(JvmBridge, MembersAreResolvedOnTheClassTheApiDeclaresNotOnTheObjects) {
  // The chooser comes back as a maker's subclass, and the activity's own
  // class adds an overload more specific for it: the API's startActivity
  // (Intent) is the one called all the same.
  JNIEnv* e = env();
  jclass intent_class = e->FindClass("android/content/Intent");
  e->SetStaticBooleanField(intent_class, e->GetStaticFieldID(intent_class, "makerChooser", "Z"),
                           JNI_TRUE);
  // A failed lookup leaves a Java exception pending, and most JNI calls may not be made until it
  // is cleared.
  throw_pending(e);
  const JavaClass intents = bridge().find_class("android.content.Intent");
  const JavaObject target = bridge().new_object("android.content.Intent", {});
  bridge().call_object(target, "setAction",
                       std::array<JavaArg, 1>{bridge().static_text(intents, "ACTION_SEND")});
  bridge().call_object(target, "setType", std::array<JavaArg, 1>{std::string("text/plain")});
  const JavaObject chooser = bridge().call_static_object(
      intents, "createChooser", std::array<JavaArg, 2>{target, std::string("Share")});
  bridge().call_void(bridge().current_activity(), "startActivity", std::array<JavaArg, 1>{chooser});
  bridge().release_handles();
  // The flag is static and outlives this test, so it is put back before the checks.
  e->SetStaticBooleanField(intent_class, e->GetStaticFieldID(intent_class, "makerChooser", "Z"),
                           JNI_FALSE);
  e->DeleteLocalRef(intent_class);
  throw_pending(e);
  EXPECT_EQ(activity_started(), 1);
  // "Share" went in as createChooser's title, so finding it in the activity shows that the chooser
  // itself arrived there.
  EXPECT_EQ(activity_text("sheetTitle"), "Share");
}

TEST_F(JvmBridge, NoFittingMethodIsAJavaErrorNamingTheCall) {
  const JavaObject intent = bridge().new_object("android.content.Intent", {});
  // The error names the kinds of the arguments, not their values: a handle reads as "object", a
  // string as "text", and no arguments leave the parentheses empty.
  const struct {
    const char* method;
    std::vector<JavaArg> args;
    const char* error;
  } cases[] = {
      {"setAction", {}, "java.lang.NoSuchMethodError: setAction()"},
      {"setAction", {intent}, "java.lang.NoSuchMethodError: setAction(object)"},
      {"fly", {std::string("x")}, "java.lang.NoSuchMethodError: fly(text)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    try {
      bridge().call_object(intent, c.method, c.args);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const JavaError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
  bridge().release_handles();
}

TEST_F(JvmBridge, JavaExceptionsBecomeJavaErrorsWithClassAndMessageAndAreCleared) {
  // The order of the two Broken rows matters. The JVM runs a static initializer once: the first
  // use reports its failure, and each later use finds the class already marked unusable. Touching
  // Broken earlier in the same JVM would break the second row.
  const struct {
    const char* cls;
    const char* field;
    const char* error;
  } cases[] = {
      {"android.content.Intent", "NO_SUCH", "java.lang.NoSuchFieldException: NO_SUCH"},
      {"com.zamrosa.standins.Broken", "VALUE", "java.lang.ExceptionInInitializerError"},
      {"com.zamrosa.standins.Broken", "VALUE",
       "java.lang.NoClassDefFoundError: Could not initialize class com.zamrosa.standins.Broken"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    try {
      bridge().static_text(bridge().find_class(c.cls), c.field);
      ADD_FAILURE() << "no error";
    } catch (const JavaError& e) {
      // Only the start is compared, so a message may carry more after it.
      EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0U) << e.what();
    }
    EXPECT_FALSE(env()->ExceptionCheck());
  }
  try {
    bridge().find_class("android.content.NoSuchThing");
    ADD_FAILURE() << "no error";
  } catch (const JavaError& e) {
    EXPECT_STREQ(e.what(), "java.lang.ClassNotFoundException: android.content.NoSuchThing");
  }
  // And the bridge goes on working.
  EXPECT_EQ(bridge().static_text(bridge().find_class("android.content.Intent"), "EXTRA_TEXT"),
            "android.intent.extra.TEXT");
  bridge().release_handles();
}

TEST_F(JvmBridge, HandlesLastOneStepAndClassIdsStayByName) {
  const JavaClass cls = bridge().find_class("android.content.Intent");
  const JavaObject intent = bridge().new_object("android.content.Intent", {});
  bridge().release_handles();
  EXPECT_THROW(bridge().call_object(intent, "setType", std::array<JavaArg, 1>{std::string("x")}),
               JavaError);
  EXPECT_THROW(bridge().static_text(cls, "ACTION_SEND"), JavaError);
  const JavaClass again = bridge().find_class("android.content.Intent");
  EXPECT_EQ(again.id, cls.id);
  // Ids go on rising after a release, so an old handle cannot come to mean a newer object.
  EXPECT_GT(bridge().new_object("android.content.Intent", {}).id, intent.id);
  bridge().release_handles();
}

TEST_F(JvmBridge, UseFromAnotherThreadIsRefusedWithAClearError) {
  std::string error;
  std::thread other([&] {
    // Caught inside the thread, because an exception leaving a thread's function ends the whole
    // process. The text is read only after the join.
    try {
      bridge().find_class("android.content.Intent");
    } catch (const JavaError& e) {
      error = e.what();
    }
  });
  other.join();
  EXPECT_EQ(error, "java bridge: called from a thread other than the main thread");
}

TEST_F(JvmBridge, AThreadNotYetAttachedIsAttachedOnFirstUseAndDetachedAtItsEnd) {
  JavaVM* vm = jvm->vm();
  // Both start as the opposite of what is expected, so a value the thread never sets fails the
  // test.
  jint before = JNI_OK;
  jint during = JNI_EDETACHED;
  std::string answer;
  StaticFieldActivity* activity = nullptr;
  {
    JNIEnv* e = env();
    jclass cls = e->FindClass("com/zamrosa/standins/TestActivity");
    // Made on the test's thread and deleted only after the join, since the other thread's bridge
    // uses it by reference.
    activity = new StaticFieldActivity(e, cls, "current", "Lcom/zamrosa/standins/TestActivity;");
    e->DeleteLocalRef(cls);
  }
  const int threads_before = count_jvm_threads(vm);
  std::thread main_of_its_own([&] {
    void* unused = nullptr;
    // GetEnv only asks and does not attach, so it can show the thread's state before and after the
    // bridge is used.
    before = vm->GetEnv(&unused, JNI_VERSION_1_6);
    // A bridge of its own, as the shared one refuses calls from this thread.
    JniJavaBridge own(vm, nullptr, *activity);
    answer = own.static_text(own.find_class("android.content.Intent"), "ACTION_SEND");
    during = vm->GetEnv(&unused, JNI_VERSION_1_6);
  });
  main_of_its_own.join();
  delete activity;
  EXPECT_EQ(before, JNI_EDETACHED);
  EXPECT_EQ(during, JNI_OK);
  EXPECT_EQ(answer, "android.intent.action.SEND");
  // Detached as it ended: the JVM holds no thread that is gone.
  EXPECT_EQ(count_jvm_threads(vm), threads_before);
}

TEST_F(JvmBridge, ANewActivityGetsANewId) {
  const JavaObject first = bridge().current_activity();
  bridge().release_handles();
  EXPECT_EQ(bridge().current_activity().id, first.id);
  bridge().release_handles();
  JNIEnv* e = env();
  jclass cls = e->FindClass("com/zamrosa/standins/TestActivity");
  jobject fresh = e->NewObject(cls, e->GetMethodID(cls, "<init>", "()V"));
  e->SetStaticObjectField(
      cls, e->GetStaticFieldID(cls, "current", "Lcom/zamrosa/standins/TestActivity;"), fresh);
  // The static field now keeps the new activity alive, so the local reference can go.
  e->DeleteLocalRef(fresh);
  e->DeleteLocalRef(cls);
  EXPECT_NE(bridge().current_activity().id, first.id);
  bridge().release_handles();
}

}  // namespace
}  // namespace zamrosa::test
