#include "jvm_support.hpp"

#include <jvmti.h>

#include <cstdlib>

#include "android/jni_text.hpp"

namespace zamrosa::test {
namespace {

jint JNICALL count_root(jvmtiHeapReferenceKind kind, const jvmtiHeapReferenceInfo*, jlong, jlong,
                        jlong, jlong*, jlong*, jint, void* data) {
  // The heap walk forbids JNI calls from its callback, so this only adds to the counters passed
  // through as user data.
  auto* refs = static_cast<JniRefs*>(data);
  if (kind == JVMTI_HEAP_REFERENCE_JNI_GLOBAL) ++refs->globals;
  if (kind == JVMTI_HEAP_REFERENCE_JNI_LOCAL) ++refs->locals;
  return 0;  // roots only: nothing reached from them is visited
}

}  // namespace

JniRefs count_jni_refs(JavaVM* vm) {
  jvmtiEnv* ti = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&ti), JVMTI_VERSION_1_2) != JNI_OK)
    throw std::runtime_error("the JVM offers no tool interface");
  jvmtiCapabilities caps{};
  // FollowReferences needs this capability even though no object is tagged here.
  caps.can_tag_objects = 1;
  if (ti->AddCapabilities(&caps) != JVMTI_ERROR_NONE)
    throw std::runtime_error("the JVM cannot follow references");
  jvmtiHeapCallbacks callbacks{};
  callbacks.heap_reference_callback = &count_root;
  JniRefs refs;
  // With no filter, class or starting object given, the walk begins at the heap roots, which is
  // where JNI references are reported.
  if (ti->FollowReferences(0, nullptr, nullptr, &callbacks, &refs) != JVMTI_ERROR_NONE)
    throw std::runtime_error("FollowReferences failed");
  ti->DisposeEnvironment();
  return refs;
}

int count_jvm_threads(JavaVM* vm) {
  jvmtiEnv* ti = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&ti), JVMTI_VERSION_1_2) != JNI_OK)
    throw std::runtime_error("the JVM offers no tool interface");
  jint count = 0;
  jthread* threads = nullptr;
  if (ti->GetAllThreads(&count, &threads) != JVMTI_ERROR_NONE)
    throw std::runtime_error("GetAllThreads failed");
  JNIEnv* e = attached_env(vm);
  // GetAllThreads hands back a local reference for each thread; left in place, they would add to
  // the locals that count_jni_refs sees. The array itself is the tool interface's memory and goes
  // back through Deallocate.
  for (jint i = 0; i < count; ++i) e->DeleteLocalRef(threads[i]);
  ti->Deallocate(reinterpret_cast<unsigned char*>(threads));
  ti->DisposeEnvironment();
  return count;
}

// The last argument of setenv, 0, keeps a value already set in the environment.
void JvmTest::SetUp() {
  // JNI misuse shows up as the JVM's own warnings and fatal errors.
  setenv("ZAMROSA_JVM_OPTIONS", "-Xcheck:jni", 0);
  jvm = std::make_unique<JvmServices>(ZAMROSA_JAVA_CLASSES);
  // Taken after the services are built, so warnings from their construction are not charged to the
  // test.
  warnings_before_ = jni_warnings();
  JNIEnv* e = env();
  jclass activity = e->FindClass("com/zamrosa/standins/TestActivity");
  jmethodID make = e->GetMethodID(activity, "<init>", "()V");
  jobject fresh = e->NewObject(activity, make);
  // The static field keeps the activity reachable once the local reference is deleted below. A new
  // object per test also means its texts and its started count carry nothing over.
  e->SetStaticObjectField(
      activity, e->GetStaticFieldID(activity, "current", "Lcom/zamrosa/standins/TestActivity;"),
      fresh);
  jclass faults = e->FindClass("com/zamrosa/standins/Faults");
  e->CallStaticVoidMethod(faults, e->GetStaticMethodID(faults, "clear", "()V"));
  // A failure here ends the set-up with a fatal test failure, before later calls could run with an
  // exception pending.
  ASSERT_FALSE(e->ExceptionCheck());
  e->DeleteLocalRef(fresh);
  e->DeleteLocalRef(activity);
  e->DeleteLocalRef(faults);
}

// The services go first, so warnings raised by their own teardown count too. With 3 warnings at
// set-up and 2 expected, the total must be exactly 5: a provoked warning that fails to appear is a
// failure as well.
void JvmTest::TearDown() {
  jvm.reset();
  // A handset's runtime would have ended the process at the first one.
  EXPECT_EQ(jni_warnings(), warnings_before_ + expected_warnings_)
      << "the JVM's JNI checks warned (see its output above)";
}

// Valid only while jvm is set, that is, between set-up and the reset in tear-down.
JNIEnv* JvmTest::env() { return attached_env(jvm->vm()); }

std::string JvmTest::activity_text(const char* field) {
  JNIEnv* e = env();
  LocalFrame frame(e);
  jclass cls = e->FindClass("com/zamrosa/standins/TestActivity");
  // Needs an activity in place: after no_activity() this is null and the field read below has no
  // object to work on.
  jobject current = e->GetStaticObjectField(
      cls, e->GetStaticFieldID(cls, "current", "Lcom/zamrosa/standins/TestActivity;"));
  auto* value = static_cast<jstring>(
      e->GetObjectField(current, e->GetFieldID(cls, field, "Ljava/lang/String;")));
  // Checked before the text is converted, since a failed lookup leaves nothing valid to read.
  throw_pending(e);
  return value == nullptr ? "(null)" : text_of(e, value);
}

int JvmTest::activity_started() {
  JNIEnv* e = env();
  LocalFrame frame(e);
  jclass cls = e->FindClass("com/zamrosa/standins/TestActivity");
  jobject current = e->GetStaticObjectField(
      cls, e->GetStaticFieldID(cls, "current", "Lcom/zamrosa/standins/TestActivity;"));
  const int started = e->GetIntField(current, e->GetFieldID(cls, "started", "I"));
  throw_pending(e);
  return started;
}

// Lasts until the next set-up stores a new activity.
void JvmTest::no_activity() {
  JNIEnv* e = env();
  LocalFrame frame(e);
  jclass cls = e->FindClass("com/zamrosa/standins/TestActivity");
  e->SetStaticObjectField(
      cls, e->GetStaticFieldID(cls, "current", "Lcom/zamrosa/standins/TestActivity;"), nullptr);
  throw_pending(e);
}

void JvmTest::fail_at(const std::string& name, int nth) {
  JNIEnv* e = env();
  LocalFrame frame(e);
  jclass cls = e->FindClass("com/zamrosa/standins/Faults");
  e->CallStaticVoidMethod(cls, e->GetStaticMethodID(cls, "failAt", "(Ljava/lang/String;I)V"),
                          new_text(e, name), static_cast<jint>(nth));
  throw_pending(e);
}

void JvmTest::fire_ad(int id, const std::string& event, const std::string& error) {
  JNIEnv* e = env();
  LocalFrame frame(e);
  jclass cls = e->GetObjectClass(jvm->network());
  e->CallVoidMethod(jvm->network(),
                    e->GetMethodID(cls, "fireAt", "(ILjava/lang/String;Ljava/lang/String;)V"),
                    static_cast<jint>(id), new_text(e, event), new_text(e, error));
  throw_pending(e);
}

// Uses no LocalFrame, because popping one would free the reference being returned; the class
// reference is deleted by hand and the caller owns the result.
jobject JvmTest::new_ad_facade() {
  JNIEnv* e = env();
  jclass cls = e->FindClass("com/zamrosa/bridge/AdFacade");
  jmethodID make = e->GetMethodID(
      cls, "<init>", "(Lcom/zamrosa/bridge/AdNetwork;Ljava/util/concurrent/Executor;)V");
  jobject made = e->NewObject(cls, make, jvm->network(), jvm->standins().ui());
  e->DeleteLocalRef(cls);
  throw_pending(e);
  return made;
}

void JvmTest::push_token(const std::string& token) {
  JNIEnv* e = env();
  LocalFrame frame(e);
  jclass cls = e->GetObjectClass(jvm->push_service());
  e->CallVoidMethod(jvm->push_service(), e->GetMethodID(cls, "token", "(Ljava/lang/String;)V"),
                    new_text(e, token));
  throw_pending(e);
}

}  // namespace zamrosa::test
