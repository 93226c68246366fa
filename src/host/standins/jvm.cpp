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
#include "platform/java.hpp"

namespace zamrosa {
namespace {

// An empty variable counts as unset. The built-in path is returned once more at the end although
// it was not found, so that the load error names it.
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
  // Formatting uses a va_list up, so the search works on a copy and the original is left for the
  // real output. Only the first 511 characters are searched.
  va_copy(copy, args);
  std::vsnprintf(text.data(), text.size(), format, copy);
  va_end(copy);
  for (const char* sign :
       {"WARNING in native method", "FATAL ERROR in native method", "JNI local refs:"})
    if (std::strstr(text.data(), sign) != nullptr) ++warnings;
  return std::vfprintf(stream, format, args);
}

// While the JVM starts, what it was given: a JVM that ends the process
// then (too small a heap, say) instead of failing gets a message.
std::atomic<bool> starting{false};
std::string starting_options;

// The JVM's own exit and abort, taken over while it starts: one message and
// the command line's usage status instead of its bare status. Later, the
// JVM goes on as it would.
void end_while_starting(const char* how) {
  if (!starting) return;
  std::fflush(stdout);
  std::fprintf(stderr, "zamrosa: --java jvm: the JVM %s while starting%s\n", how,
               starting_options.c_str());
  std::_Exit(2);
}
void JNICALL exit_hook(jint) { end_while_starting("ended the process"); }
void JNICALL abort_hook() { end_while_starting("gave up"); }

JavaVM* start_jvm(const std::filesystem::path& classes) {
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
  // A process can hold one JVM, so one that something else created is used as it is; the class
  // folders and options below then have no effect.
  if (created(&vm, 1, &count) == JNI_OK && count == 1) return vm;

  // A folder missing here would surface later as a class the JVM cannot find.
  for (const char* part : {"app", "standins"}) {
    std::error_code error;
    if (!std::filesystem::is_directory(classes / part, error))
      throw JvmUnavailable("the app's Java classes are missing: no folder " +
                           (classes / part).string());
  }
  // The user's options go after these, as the JVM lets the last of two equal settings win: a later
  // -Xmx128m beats -Xmx64m.
  std::vector<std::string> texts = {"-Djava.class.path=" + java_class_path(classes),
                                    "-Xrs",  // the app keeps its own signal handling
                                    "-Xmx64m", "-XX:TieredStopAtLevel=1", "-XX:-UsePerfData"};
  const std::size_t own = texts.size();  // the rest are the user's
  if (const char* extra = std::getenv("ZAMROSA_JVM_OPTIONS")) {
    std::istringstream in(extra);
    // Splits at white space and knows no quotes, so an option cannot contain a space. "-Xint
    // -Xmx128m" gives two, and texts grows from 5 to 7.
    for (std::string o; in >> o;) texts.push_back(o);
  }
  std::string user_options;
  if (texts.size() > own) {
    user_options = " with the options in ZAMROSA_JVM_OPTIONS:";
    for (std::size_t i = own; i < texts.size(); ++i) user_options += " " + texts[i];
  }
  // The options point into the strings of texts, which must not change until the JVM has been
  // created.
  std::vector<JavaVMOption> options(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i)
    options[i].optionString = const_cast<char*>(texts[i].c_str());
  options.push_back({const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&jvm_print)});
  char exit_name[] = "exit";
  char abort_name[] = "abort";
  options.push_back({exit_name, reinterpret_cast<void*>(&exit_hook)});
  options.push_back({abort_name, reinterpret_cast<void*>(&abort_hook)});
  starting_options = user_options;
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_6;
  args.nOptions = static_cast<jint>(options.size());
  args.options = options.data();
  args.ignoreUnrecognized = JNI_FALSE;
  void* env = nullptr;
  starting = true;
  const jint status = create(&vm, &env, &args);
  starting = false;
  if (status != JNI_OK) {
    throw JvmUnavailable("the JVM in " + library + " would not start (status " +
                         std::to_string(status) + ")" + user_options);
  }
  return vm;
}

}  // namespace

namespace {
std::mutex jvm_mutex;
JavaVM* jvm = nullptr;
bool jvm_stopped = false;
}  // namespace

// The app's folder comes first, so its class wins where both have one of the same name. For /x the
// path is /x/app:/x/standins.
std::string java_class_path(const std::filesystem::path& classes) {
  return (classes / "app").string() + ":" + (classes / "standins").string();
}

JavaVM* process_jvm(const std::filesystem::path& classes) {
  const std::lock_guard lock(jvm_mutex);
  // JNI gives no second JVM to a process that destroyed its first, so this fails at once. The
  // folder counts only for the call that starts the JVM; later calls get the same one whatever
  // they pass.
  if (jvm_stopped) throw JvmUnavailable("the JVM of this process has been stopped");
  if (jvm == nullptr) jvm = start_jvm(classes);
  attached_env(jvm);
  return jvm;
}

int jni_warnings() { return warnings.load(); }

void stop_process_jvm() {
  const std::lock_guard lock(jvm_mutex);
  if (jvm == nullptr) return;
  // Waits for the JVM's other non-daemon threads to end, and jvm_mutex stays locked meanwhile, so
  // process_jvm blocks until then.
  jvm->DestroyJavaVM();
  jvm = nullptr;
  jvm_stopped = true;
}

// Gives a local reference, which the caller frees by a LocalFrame or DeleteLocalRef. A failed
// lookup leaves a Java exception pending, which has to be raised before further JNI calls.
jclass JvmStandins::standin_class(const char* name) const {
  JNIEnv* e = attached_env(vm_);
  jclass cls = e->FindClass(name);
  throw_pending(e);
  return cls;
}

JvmStandins::JvmStandins(const std::filesystem::path& classes) : vm_(process_jvm(classes)) {
  try {
    make_parts();
  } catch (const JavaError& e) {
    // Most often a class path that ZAMROSA_JVM_OPTIONS replaced, or a class
    // file removed from the folder.
    // A UI thread already started would hold the JVM's end.
    if (ui_.get() != nullptr) {
      // The destructor does not run for an object whose constructor throws, so the thread is
      // stopped here. A failure to stop it is dropped to keep the first error for the message.
      try {
        call_on(ui_.get(), "stop", "()V");
      } catch (...) {
      }
    }
    throw JvmUnavailable("the JVM lacks the app's Java classes (class path " +
                         java_class_path(classes) + "): " + e.what());
  }
}

// Builds in order of need: the UI thread goes into the ad network and, as its executor, into the
// ad facade, and each facade takes its network or service. Local references end with the frame;
// the members keep global ones.
void JvmStandins::make_parts() {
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

// Reads the field afresh at each call and gives a local reference that the caller must free, or
// null while there is no activity.
jobject JvmStandins::activity() const {
  JNIEnv* e = attached_env(vm_);
  jclass cls = standin_class("com/zamrosa/standins/TestActivity");
  jfieldID current = e->GetStaticFieldID(cls, "current", "Lcom/zamrosa/standins/TestActivity;");
  throw_pending(e);
  jobject activity = e->GetStaticObjectField(cls, current);
  e->DeleteLocalRef(cls);
  return activity;
}

// The arguments after the signature go to JNI unchecked, so their number and types must fit it.
// va_end comes before throw_pending, since a throw would skip it.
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
  // Freed at once, since this method opens no frame of its own. Deleting a reference is allowed
  // while an exception is pending, so a method not found still leaks nothing.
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

// Only the number picks the ad; the input's banner flag is not passed on.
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

JvmServices::JvmServices(const std::filesystem::path& classes)
    : own_standins_(std::make_unique<JvmStandins>(classes)) {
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
