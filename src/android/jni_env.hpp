// The JNI basics every part of the native layer needs: the calling thread's
// environment, Java exceptions turned into JavaError, and local frames that
// free every local reference made inside them.
#pragma once

#include <jni.h>

#include <memory>
#include <optional>
#include <span>
#include <string>

namespace zamrosa {

// The calling thread's environment. A thread that is not attached yet is
// attached, and detached again when it ends.
JNIEnv* attached_env(JavaVM* vm);

// The pending exception as "CLASS: MESSAGE" (its toString()), cleared; none
// when nothing is pending.
std::optional<std::string> take_pending(JNIEnv* env);
// Throws JavaError for a pending exception (clearing it); returns otherwise.
void throw_pending(JNIEnv* env);

// Every local reference made while the frame is open is freed when it
// closes, except the one handed to close().
class LocalFrame {
 public:
  explicit LocalFrame(JNIEnv* env, jint capacity = 16);
  ~LocalFrame();
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;
  // Closes the frame, keeping `result` as a local reference of the frame
  // outside it.
  jobject close(jobject result);

 private:
  JNIEnv* env_;
  bool open_ = false;
};

// A global reference, deleted with its owner.
class GlobalRef {
 public:
  GlobalRef() = default;
  GlobalRef(JNIEnv* env, jobject object);
  ~GlobalRef();
  GlobalRef(GlobalRef&& other) noexcept;
  GlobalRef& operator=(GlobalRef&& other) noexcept;
  GlobalRef(const GlobalRef&) = delete;
  GlobalRef& operator=(const GlobalRef&) = delete;
  [[nodiscard]] jobject get() const { return ref_; }
  [[nodiscard]] jclass cls() const { return static_cast<jclass>(ref_); }

 private:
  void reset();
  JavaVM* vm_ = nullptr;
  jobject ref_ = nullptr;
};

// Registers `natives` on a facade's class and attaches the facade to the
// native peer (its attach(long)); the facade, held.
GlobalRef attach_facade(JNIEnv* env, jobject facade, std::span<const JNINativeMethod> natives,
                        void* peer);

// Calls a facade's detach(), synchronised with its reports: true when it
// returned, after which no report uses the peer.
bool detach_facade(JavaVM* vm, const GlobalRef& facade) noexcept;

// Detaches a facade and then frees its peer. Never throws: when the facade cannot be detached, the
// peer is kept for the process's life, since a report may still use it.
template <class Peer>
void end_facade(JavaVM* vm, const GlobalRef& facade, std::unique_ptr<Peer>& peer) noexcept {
  if (detach_facade(vm, facade))
    peer.reset();
  else
    (void)peer.release();
}

}  // namespace zamrosa
