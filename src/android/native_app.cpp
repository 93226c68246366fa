#include "android/native_app.hpp"

#include <thread>

#include "android/jni_env.hpp"
#include "android/jni_text.hpp"

namespace zamrosa {
namespace {

// All of NativeApp's calls come on the thread that started the app (the
// activity's UI thread); the globals below are that thread's.
struct Process {
  JavaVM* vm = nullptr;
  GlobalRef native_app;
  GlobalRef ad_facade_class;
  GlobalRef push_facade_class;
  GlobalRef activity;
  std::unique_ptr<NativeRun> run;
  std::thread::id thread;
};
Process& process() {
  static Process p;
  return p;
}

void throw_java(JNIEnv* env, const std::string& message) {
  env->ExceptionClear();
  jclass cls = env->FindClass("java/lang/IllegalStateException");
  if (cls != nullptr) env->ThrowNew(cls, message.c_str());
}

// Runs `body`, turning whatever it throws into a Java exception: nothing
// native may unwind through a Java frame.
template <class F>
void entry(JNIEnv* env, const char* what, F&& body) {
  try {
    Process& p = process();
    if (p.run && std::this_thread::get_id() != p.thread)
      throw std::runtime_error("called on a thread other than the one that started the app");
    body(p);
  } catch (const std::exception& e) {
    throw_java(env, std::string("zamrosa: ") + what + ": " + e.what());
  } catch (...) {
    throw_java(env, std::string("zamrosa: ") + what + ": failed");
  }
}

void end_run(Process& p) {
  p.run.reset();
  p.activity = GlobalRef();
}

// The class loader of the activity's class: the app's own.
jobject loader_of(JNIEnv* env, jobject activity) {
  jclass cls = env->GetObjectClass(activity);
  jclass class_class = env->FindClass("java/lang/Class");
  jmethodID get = env->GetMethodID(class_class, "getClassLoader", "()Ljava/lang/ClassLoader;");
  throw_pending(env);
  jobject loader = env->CallObjectMethod(cls, get);
  throw_pending(env);
  return loader;
}

void JNICALL native_init(JNIEnv* env, jclass, jobject activity, jobject ads, jobject push,
                         jstring files_dir, jstring content, jint width, jint height) {
  entry(env, "nativeInit", [&](Process& p) {
    if (activity == nullptr) throw std::runtime_error("no activity was given");
    // Checked against the classes the app's loader gave when the library
    // loaded: a facade of another loader would never hear its natives.
    if (ads == nullptr || !env->IsInstanceOf(ads, p.ad_facade_class.cls()))
      throw std::runtime_error("ads must be the app's com.zamrosa.bridge.AdFacade");
    if (push == nullptr || !env->IsInstanceOf(push, p.push_facade_class.cls()))
      throw std::runtime_error("push must be the app's com.zamrosa.bridge.PushFacade");
    // An app still running belongs to an activity that is going: it ends
    // first, so that its preferences are free for the new one.
    end_run(p);
    LocalFrame frame(env);
    NativeStart start;
    start.vm = p.vm;
    start.activity = activity;
    start.class_loader = loader_of(env, activity);
    start.ad_facade = ads;
    start.push_facade = push;
    start.files_dir = text_of(env, files_dir);
    start.content = text_of(env, content);
    start.width = width;
    start.height = height;
    p.thread = std::this_thread::get_id();
    p.run = start_native_run(start);
    p.activity = GlobalRef(env, activity);
  });
}

void JNICALL native_frame(JNIEnv* env, jclass, jdouble now) {
  entry(env, "nativeFrame", [&](Process& p) {
    if (p.run) p.run->frame(now);
  });
}

// Calls `f` on the app when it runs for `activity`; a late call for an
// activity already replaced is ignored.
template <class F>
void for_activity(JNIEnv* env, jobject activity, Process& p, F&& f) {
  if (p.run && activity != nullptr && env->IsSameObject(p.activity.get(), activity)) f();
}

void JNICALL native_pause(JNIEnv* env, jclass, jobject activity) {
  entry(env, "nativePause",
        [&](Process& p) { for_activity(env, activity, p, [&] { p.run->focus(false); }); });
}

void JNICALL native_resume(JNIEnv* env, jclass, jobject activity) {
  entry(env, "nativeResume",
        [&](Process& p) { for_activity(env, activity, p, [&] { p.run->focus(true); }); });
}

void JNICALL native_key(JNIEnv* env, jclass, jint code, jboolean down) {
  entry(env, "nativeKey", [&](Process& p) {
    if (p.run) p.run->key(code, down == JNI_TRUE);
  });
}

void JNICALL native_destroy(JNIEnv* env, jclass, jobject activity) {
  entry(env, "nativeDestroy",
        [&](Process& p) { for_activity(env, activity, p, [&] { end_run(p); }); });
}

}  // namespace

jint load_native(JavaVM* vm) {
  try {
    Process& p = process();
    JNIEnv* env = attached_env(vm);
    LocalFrame frame(env);
    p.vm = vm;
    // Here, on the thread loading the library, FindClass sees the app's
    // classes; they are kept for the threads that will not.
    jclass native_app = env->FindClass("com/zamrosa/bridge/NativeApp");
    jclass ad_facade = env->FindClass("com/zamrosa/bridge/AdFacade");
    jclass push_facade = env->FindClass("com/zamrosa/bridge/PushFacade");
    throw_pending(env);
    static const JNINativeMethod kNatives[] = {
        {const_cast<char*>("nativeInit"),
         const_cast<char*>("(Ljava/lang/Object;Lcom/zamrosa/bridge/AdFacade;Lcom/zamrosa/bridge/"
                           "PushFacade;Ljava/lang/String;Ljava/lang/String;II)V"),
         reinterpret_cast<void*>(&native_init)},
        {const_cast<char*>("nativeFrame"), const_cast<char*>("(D)V"),
         reinterpret_cast<void*>(&native_frame)},
        {const_cast<char*>("nativePause"), const_cast<char*>("(Ljava/lang/Object;)V"),
         reinterpret_cast<void*>(&native_pause)},
        {const_cast<char*>("nativeResume"), const_cast<char*>("(Ljava/lang/Object;)V"),
         reinterpret_cast<void*>(&native_resume)},
        {const_cast<char*>("nativeKey"), const_cast<char*>("(IZ)V"),
         reinterpret_cast<void*>(&native_key)},
        {const_cast<char*>("nativeDestroy"), const_cast<char*>("(Ljava/lang/Object;)V"),
         reinterpret_cast<void*>(&native_destroy)}};
    if (env->RegisterNatives(native_app, kNatives, std::size(kNatives)) != 0) throw_pending(env);
    p.native_app = GlobalRef(env, native_app);
    p.ad_facade_class = GlobalRef(env, ad_facade);
    p.push_facade_class = GlobalRef(env, push_facade);
    return JNI_VERSION_1_6;
  } catch (...) {
    return JNI_ERR;
  }
}

NativeRun* native_run() { return process().run.get(); }

}  // namespace zamrosa

// The handset's loader calls this when System.loadLibrary("zamrosa") loads
// the library.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) { return zamrosa::load_native(vm); }
