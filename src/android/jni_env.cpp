/*
 * Gives native threads a JNI environment, turns pending Java exceptions into JavaError and ties
 * Java references to C++ scopes. attach_facade and detach_facade build on these: the first
 * registers the natives and hands Java the address of a native peer, the second asks Java to let
 * go of it. The result of the second tells the caller whether that peer may be freed.
 */
#include "android/jni_env.hpp"

#include <utility>

#include "android/jni_text.hpp"
#include "platform/java.hpp"

namespace zamrosa {
namespace {
// Detaches, at the end of a thread, what attached_env attached.
struct Attachment {
  JavaVM* vm = nullptr;
  ~Attachment() {
    if (vm != nullptr) vm->DetachCurrentThread();
  }
};
// One per thread; vm stays null on a thread that was attached elsewhere, a Java thread for one, so
// its end detaches nothing.
thread_local Attachment attachment;
}  // namespace

JNIEnv* attached_env(JavaVM* vm) {
  void* env = nullptr;
  const jint got = vm->GetEnv(&env, JNI_VERSION_1_6);
  if (got == JNI_OK) return static_cast<JNIEnv*>(env);
  if (got != JNI_EDETACHED) throw JavaError("java bridge: the JVM does not offer JNI 1.6");
  if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK)
    throw JavaError("java bridge: this thread could not be attached to the JVM");
  attachment.vm = vm;
  return static_cast<JNIEnv*>(env);
}

std::optional<std::string> take_pending(JNIEnv* env) {
  if (!env->ExceptionCheck()) return std::nullopt;
  // The reference is taken before the clear, which would lose the exception, and toString() can
  // only be called after it.
  jthrowable error = env->ExceptionOccurred();
  env->ExceptionClear();
  std::string text = "java.lang.Throwable";
  jclass throwable = env->FindClass("java/lang/Throwable");
  if (throwable != nullptr) {
    jmethodID to_string = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
    auto* s = to_string == nullptr ? nullptr
                                   : static_cast<jstring>(env->CallObjectMethod(error, to_string));
    if (env->ExceptionCheck()) {
      env->ExceptionClear();  // its own toString() failed: the class name has to do
    } else if (s != nullptr) {
      const jsize length = env->GetStringLength(s);
      std::u16string wide(static_cast<std::size_t>(length), u'\0');
      env->GetStringRegion(s, 0, length, reinterpret_cast<jchar*>(wide.data()));
      text = utf16_to_utf8(wide);
      env->DeleteLocalRef(s);
    }
    env->DeleteLocalRef(throwable);
  }
  // A failed FindClass skips the block above and leaves an exception of its own pending.
  env->ExceptionClear();
  env->DeleteLocalRef(error);
  return text;
}

void throw_pending(JNIEnv* env) {
  if (auto text = take_pending(env)) throw JavaError(*text);
}

LocalFrame::LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
  if (env_->PushLocalFrame(capacity) != 0) throw_pending(env_);
  open_ = true;
}

LocalFrame::~LocalFrame() {
  if (open_) env_->PopLocalFrame(nullptr);
}

jobject LocalFrame::close(jobject result) {
  // Keeps the destructor from popping again, which would take the caller's frame.
  open_ = false;
  return env_->PopLocalFrame(result);
}

// Keeps the JavaVM and not env, which is valid on its own thread only, while the reference may be
// dropped on another. A null object leaves the reference empty.
GlobalRef::GlobalRef(JNIEnv* env, jobject object) {
  if (object == nullptr) return;
  env->GetJavaVM(&vm_);
  ref_ = env->NewGlobalRef(object);
}

GlobalRef::~GlobalRef() { reset(); }

GlobalRef::GlobalRef(GlobalRef&& other) noexcept
    : vm_(std::exchange(other.vm_, nullptr)), ref_(std::exchange(other.ref_, nullptr)) {}

GlobalRef& GlobalRef::operator=(GlobalRef&& other) noexcept {
  // A self-move would otherwise delete the very reference it is to keep.
  if (this != &other) {
    reset();
    vm_ = std::exchange(other.vm_, nullptr);
    ref_ = std::exchange(other.ref_, nullptr);
  }
  return *this;
}

void GlobalRef::reset() {
  if (ref_ != nullptr && vm_ != nullptr) {
    void* env = nullptr;
    // A thread without an environment cannot delete; the reference then
    // goes with the JVM.
    if (vm_->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK)
      static_cast<JNIEnv*>(env)->DeleteGlobalRef(ref_);
  }
  ref_ = nullptr;
  vm_ = nullptr;
}

namespace {
JavaVM* vm_of(JNIEnv* env) {
  JavaVM* vm = nullptr;
  env->GetJavaVM(&vm);
  return vm;
}
}  // namespace

GlobalRef attach_facade(JNIEnv* env, jobject facade, std::span<const JNINativeMethod> natives,
                        void* peer) {
  if (facade == nullptr) throw JavaError("java.lang.NullPointerException: no facade was given");
  LocalFrame frame(env);
  jclass cls = env->GetObjectClass(facade);
  // Registered before attach() is called, since attach() may already use the natives.
  if (env->RegisterNatives(cls, natives.data(), static_cast<jint>(natives.size())) != 0)
    throw_pending(env);
  jmethodID attach = env->GetMethodID(cls, "attach", "(J)V");
  throw_pending(env);
  GlobalRef held(env, facade);
  env->CallVoidMethod(facade, attach, reinterpret_cast<jlong>(peer));
  // Taking the exception also clears it, which detach_facade needs for its own JNI calls.
  if (auto error = take_pending(env)) {
    // The peer goes with the caller's failure: the facade must not keep it.
    (void)detach_facade(vm_of(env), held);
    throw JavaError(*error);
  }
  return held;
}

bool detach_facade(JavaVM* vm, const GlobalRef& facade) noexcept {
  if (facade.get() == nullptr) return true;  // never attached
  try {
    JNIEnv* env = attached_env(vm);
    LocalFrame frame(env);
    jclass cls = env->GetObjectClass(facade.get());
    jmethodID detach = env->GetMethodID(cls, "detach", "()V");
    // A missing detach() leaves an exception pending; the false returned for it makes end_facade
    // keep the peer.
    if (detach == nullptr) {
      env->ExceptionClear();
      return false;
    }
    env->CallVoidMethod(facade.get(), detach);
    return !take_pending(env).has_value();
  } catch (...) {
    return false;
  }
}

}  // namespace zamrosa
