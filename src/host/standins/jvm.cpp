#include "host/standins/jvm.hpp"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <vector>

#include "android/jni_text.hpp"

namespace zamrosa {
namespace {

std::string jvm_library() {
  if (const char* path = std::getenv("ZAMROSA_JVM"); path != nullptr && *path != '\0') return path;
  if (std::filesystem::exists(ZAMROSA_JVM_LIBRARY)) return ZAMROSA_JVM_LIBRARY;
  if (const char* home = std::getenv("JAVA_HOME"); home != nullptr && *home != '\0')
    return std::string(home) + "/lib/server/libjvm.so";
  return ZAMROSA_JVM_LIBRARY;
}

JavaVM* start_jvm() {
  const std::string library = jvm_library();
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (handle == nullptr)
    throw JvmUnavailable("cannot load the JVM from " + library +
                         " (set ZAMROSA_JVM): " + dlerror());
  using Create = jint(JNICALL*)(JavaVM**, void**, void*);
  using Created = jint(JNICALL*)(JavaVM**, jsize, jsize*);
  auto create = reinterpret_cast<Create>(dlsym(handle, "JNI_CreateJavaVM"));
  auto created = reinterpret_cast<Created>(dlsym(handle, "JNI_GetCreatedJavaVMs"));
  if (create == nullptr || created == nullptr)
    throw JvmUnavailable(library + " is not a JVM: it has no JNI_CreateJavaVM");
  JavaVM* vm = nullptr;
  jsize count = 0;
  if (created(&vm, 1, &count) == JNI_OK && count == 1) return vm;

  std::vector<std::string> texts = {"-Djava.class.path=" ZAMROSA_JAVA_CLASSPATH,
                                    "-Xrs",  // the app keeps its own signal handling
                                    "-Xmx64m", "-XX:TieredStopAtLevel=1", "-XX:-UsePerfData"};
  if (const char* extra = std::getenv("ZAMROSA_JVM_OPTIONS")) {
    std::istringstream in(extra);
    for (std::string o; in >> o;) texts.push_back(o);
  }
  std::vector<JavaVMOption> options(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i)
    options[i].optionString = const_cast<char*>(texts[i].c_str());
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_6;
  args.nOptions = static_cast<jint>(options.size());
  args.options = options.data();
  args.ignoreUnrecognized = JNI_FALSE;
  void* env = nullptr;
  if (create(&vm, &env, &args) != JNI_OK)
    throw JvmUnavailable("the JVM in " + library + " would not start");
  return vm;
}

}  // namespace

namespace {
std::mutex jvm_mutex;
JavaVM* jvm = nullptr;
bool jvm_stopped = false;
}  // namespace

JavaVM* process_jvm() {
  const std::lock_guard lock(jvm_mutex);
  if (jvm_stopped) throw JvmUnavailable("the JVM of this process has been stopped");
  if (jvm == nullptr) jvm = start_jvm();
  attached_env(jvm);
  return jvm;
}

void stop_process_jvm() {
  const std::lock_guard lock(jvm_mutex);
  if (jvm == nullptr) return;
  jvm->DestroyJavaVM();
  jvm = nullptr;
  jvm_stopped = true;
}

jclass JvmServices::standin_class(const char* name) const {
  JNIEnv* e = attached_env(vm_);
  jclass cls = e->FindClass(name);
  throw_pending(e);
  return cls;
}

JvmServices::JvmServices() : vm_(process_jvm()) {
  JNIEnv* e = attached_env(vm_);
  LocalFrame frame(e);
  const auto make = [&](const char* name, const char* signature, auto... args) {
    jclass cls = standin_class(name);
    jmethodID ctor = e->GetMethodID(cls, "<init>", signature);
    throw_pending(e);
    jobject made = e->NewObject(cls, ctor, args...);
    throw_pending(e);
    return made;
  };
  network_ = GlobalRef(e, make("com/zamrosa/standins/StandinAdNetwork", "()V"));
  service_ = GlobalRef(e, make("com/zamrosa/standins/StandinPushService", "()V"));
  jclass loader_class = standin_class("java/lang/ClassLoader");
  jmethodID system =
      e->GetStaticMethodID(loader_class, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
  jobject parent = e->CallStaticObjectMethod(loader_class, system);
  throw_pending(e);
  loader_ = GlobalRef(
      e, make("com/zamrosa/standins/StandinClassLoader", "(Ljava/lang/ClassLoader;)V", parent));
  activity_ =
      std::make_unique<StaticFieldActivity>(e, standin_class("com/zamrosa/standins/TestActivity"),
                                            "current", "Lcom/zamrosa/standins/TestActivity;");
  bridge_ = std::make_unique<JniJavaBridge>(vm_, loader_.get(), *activity_);
  ads_ = std::make_unique<JniAdSdk>(vm_, standin_class("com/zamrosa/bridge/AdFacade"),
                                    network_.get(), reports_);
  push_ = std::make_unique<JniPushClient>(vm_, standin_class("com/zamrosa/bridge/PushFacade"),
                                          service_.get(), reports_);
}

JvmServices::~JvmServices() = default;

void JvmServices::call_static(const char* cls, const char* method, const char* signature, ...) {
  JNIEnv* e = attached_env(vm_);
  LocalFrame frame(e);
  jclass c = standin_class(cls);
  jmethodID id = e->GetStaticMethodID(c, method, signature);
  throw_pending(e);
  va_list args;
  va_start(args, signature);
  e->CallStaticVoidMethodV(c, id, args);
  va_end(args);
  throw_pending(e);
}

void JvmServices::call_on(jobject target, const char* method, const char* signature, ...) {
  JNIEnv* e = attached_env(vm_);
  jclass cls = e->GetObjectClass(target);
  jmethodID id = e->GetMethodID(cls, method, signature);
  e->DeleteLocalRef(cls);
  throw_pending(e);
  va_list args;
  va_start(args, signature);
  e->CallVoidMethodV(target, id, args);
  va_end(args);
  throw_pending(e);
}

void JvmServices::fail_next(const std::string& name) {
  JNIEnv* e = attached_env(vm_);
  LocalFrame frame(e);
  call_static("com/zamrosa/standins/Faults", "failNext", "(Ljava/lang/String;)V",
              new_text(e, name));
}

void JvmServices::close_sheet() {
  JNIEnv* e = attached_env(vm_);
  LocalFrame frame(e);
  jclass cls = standin_class("com/zamrosa/standins/TestActivity");
  jfieldID current = e->GetStaticFieldID(cls, "current", "Lcom/zamrosa/standins/TestActivity;");
  throw_pending(e);
  jobject activity = e->GetStaticObjectField(cls, current);
  if (activity == nullptr) return;
  jmethodID close = e->GetMethodID(cls, "closeSheet", "()V");
  throw_pending(e);
  e->CallVoidMethod(activity, close);
  throw_pending(e);
}

bool JvmServices::arrive(Dispatcher& engine, const Input& in) {
  (void)engine;  // the report comes back through the queue, pumped before the frame
  if (const auto* ad = std::get_if<input::Ad>(&in))
    ad_event(ad->banner, ad->event, ad->error);
  else if (const auto* numbered = std::get_if<input::NumberedAd>(&in))
    ad_event_to(numbered->number, numbered->event, numbered->error);
  else if (const auto* token = std::get_if<input::PushToken>(&in))
    push_token({token->token});
  else if (const auto* message = std::get_if<input::PushMessage>(&in))
    push_message({message->sender, {}});
  else
    return false;
  return true;
}

void JvmServices::ad_event(bool banner, AdEvent event, std::string_view error) {
  JNIEnv* e = attached_env(vm_);
  LocalFrame frame(e);
  call_on(network_.get(), "fire", "(ZLjava/lang/String;Ljava/lang/String;)V",
          static_cast<jboolean>(banner), new_text(e, std::string(ad_event_word(event))),
          new_text(e, error));
}

void JvmServices::ad_event_to(std::uint32_t number, AdEvent event, std::string_view error) {
  JNIEnv* e = attached_env(vm_);
  LocalFrame frame(e);
  call_on(network_.get(), "fireAt", "(ILjava/lang/String;Ljava/lang/String;)V",
          static_cast<jint>(number), new_text(e, std::string(ad_event_word(event))),
          new_text(e, error));
}

void JvmServices::push_token(const TokenEvent& event) {
  JNIEnv* e = attached_env(vm_);
  LocalFrame frame(e);
  call_on(service_.get(), "token", "(Ljava/lang/String;)V", new_text(e, event.token));
}

void JvmServices::push_message(const MessageEvent& event) {
  JNIEnv* e = attached_env(vm_);
  LocalFrame frame(e);
  call_on(service_.get(), "message", "(Ljava/lang/String;Ljava/lang/String;)V",
          new_text(e, event.sender), new_text(e, event.body));
}

}  // namespace zamrosa
