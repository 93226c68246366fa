#include "host/standins/jvm.hpp"

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

std::atomic<int> warnings{0};

// The JVM's own console output, passed on; a JNI check's warning or fatal
// error (local references past a frame's capacity among them) is counted,
// since a handset's runtime ends the process at the first one.
jint JNICALL jvm_print(FILE* stream, const char* format, va_list args) {
  std::array<char, 512> text{};
  va_list copy;
  va_copy(copy, args);
  std::vsnprintf(text.data(), text.size(), format, copy);
  va_end(copy);
  for (const char* sign :
       {"WARNING in native method", "FATAL ERROR in native method", "JNI local refs:"})
    if (std::strstr(text.data(), sign) != nullptr) ++warnings;
  return std::vfprintf(stream, format, args);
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
  options.push_back({const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&jvm_print)});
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

int jni_warnings() { return warnings.load(); }

void stop_process_jvm() {
  const std::lock_guard lock(jvm_mutex);
  if (jvm == nullptr) return;
  jvm->DestroyJavaVM();
  jvm = nullptr;
  jvm_stopped = true;
}

jclass JvmStandins::standin_class(const char* name) const {
  JNIEnv* e = attached_env(vm_);
  jclass cls = e->FindClass(name);
  throw_pending(e);
  return cls;
}

JvmStandins::JvmStandins() : vm_(process_jvm()) {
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
  ui_ = GlobalRef(e, make("com/zamrosa/standins/UiThread", "()V"));
  network_ = GlobalRef(e, make("com/zamrosa/standins/StandinAdNetwork",
                               "(Lcom/zamrosa/standins/UiThread;)V", ui_.get()));
  service_ = GlobalRef(e, make("com/zamrosa/standins/StandinPushService", "()V"));
  ad_facade_ = GlobalRef(e, make("com/zamrosa/bridge/AdFacade",
                                 "(Lcom/zamrosa/bridge/AdNetwork;Ljava/util/concurrent/Executor;)V",
                                 network_.get(), ui_.get()));
  push_facade_ = GlobalRef(e, make("com/zamrosa/bridge/PushFacade",
                                   "(Lcom/zamrosa/bridge/PushService;)V", service_.get()));
  jclass loader_class = standin_class("java/lang/ClassLoader");
  jmethodID system =
      e->GetStaticMethodID(loader_class, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
  jobject parent = e->CallStaticObjectMethod(loader_class, system);
  throw_pending(e);
  loader_ = GlobalRef(
      e, make("com/zamrosa/standins/StandinClassLoader", "(Ljava/lang/ClassLoader;)V", parent));
}

JvmStandins::~JvmStandins() {
  // The UI thread ends with what it was given run.
  try {
    call_on(ui_.get(), "stop", "()V");
  } catch (...) {
  }
}

jobject JvmStandins::activity() const {
  JNIEnv* e = attached_env(vm_);
  jclass cls = standin_class("com/zamrosa/standins/TestActivity");
  jfieldID current = e->GetStaticFieldID(cls, "current", "Lcom/zamrosa/standins/TestActivity;");
  throw_pending(e);
  jobject activity = e->GetStaticObjectField(cls, current);
  e->DeleteLocalRef(cls);
  return activity;
}

void JvmStandins::call_static(const char* cls, const char* method, const char* signature, ...) {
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

void JvmStandins::call_on(jobject target, const char* method, const char* signature, ...) {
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

void JvmStandins::fail_next(const std::string& name) {
  JNIEnv* e = attached_env(vm_);
  LocalFrame frame(e);
  call_static("com/zamrosa/standins/Faults", "failNext", "(Ljava/lang/String;)V",
              new_text(e, name));
}

void JvmStandins::close_sheet() {
  JNIEnv* e = attached_env(vm_);
  LocalFrame frame(e);
  jobject current = activity();
  if (current == nullptr) return;
  call_on(current, "closeSheet", "()V");
}

void JvmStandins::fire(bool banner, AdEvent event, std::string_view error) {
  JNIEnv* e = attached_env(vm_);
  LocalFrame frame(e);
  call_on(network_.get(), "fire", "(ZLjava/lang/String;Ljava/lang/String;)V",
          static_cast<jboolean>(banner), new_text(e, std::string(ad_event_word(event))),
          new_text(e, error));
}

void JvmStandins::fire_at(std::uint32_t number, AdEvent event, std::string_view error) {
  JNIEnv* e = attached_env(vm_);
  LocalFrame frame(e);
  call_on(network_.get(), "fireAt", "(ILjava/lang/String;Ljava/lang/String;)V",
          static_cast<jint>(number), new_text(e, std::string(ad_event_word(event))),
          new_text(e, error));
}

void JvmStandins::token(std::string_view token) {
  JNIEnv* e = attached_env(vm_);
  LocalFrame frame(e);
  call_on(service_.get(), "token", "(Ljava/lang/String;)V", new_text(e, token));
}

void JvmStandins::message(std::string_view sender, std::string_view body) {
  JNIEnv* e = attached_env(vm_);
  LocalFrame frame(e);
  call_on(service_.get(), "message", "(Ljava/lang/String;Ljava/lang/String;)V", new_text(e, sender),
          new_text(e, body));
}

JvmServices::JvmServices() : own_standins_(std::make_unique<JvmStandins>()) {
  standins_ = own_standins_.get();
  JNIEnv* e = attached_env(standins_->vm());
  LocalFrame frame(e);
  activity_ = std::make_unique<StaticFieldActivity>(
      e, standins_->standin_class("com/zamrosa/standins/TestActivity"), "current",
      "Lcom/zamrosa/standins/TestActivity;");
  own_set_ = std::make_unique<JniServices>(standins_->vm(), standins_->class_loader(), *activity_,
                                           standins_->ad_facade(), standins_->push_facade());
  set_ = own_set_.get();
}

JvmServices::JvmServices(JvmStandins& standins, JniServices& set)
    : standins_(&standins), set_(&set) {}

JvmServices::~JvmServices() {
  // The set goes before the stand-ins it is attached to.
  own_set_.reset();
}

bool JvmServices::arrive(Dispatcher& engine, const Input& in) {
  (void)engine;  // the report comes back through the queue, pumped before the frame
  if (const auto* ad = std::get_if<input::Ad>(&in))
    standins_->fire(ad->banner, ad->event, ad->error);
  else if (const auto* numbered = std::get_if<input::NumberedAd>(&in))
    standins_->fire_at(numbered->number, numbered->event, numbered->error);
  else if (const auto* token = std::get_if<input::PushToken>(&in))
    standins_->token(token->token);
  else if (const auto* message = std::get_if<input::PushMessage>(&in))
    standins_->message(message->sender, {});
  else
    return false;
  return true;
}

}  // namespace zamrosa
