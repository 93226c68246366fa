/*
 * Runs the engine on a handset and turns what the app asks of the system into JNI calls on the
 * current activity. Each frame pumps the waiting reports into the engine, runs it and then
 * releases the bridge's handles. Focus and the back key are delivered to the engine as inputs. A
 * headless run can drive the same host through parts, which leaves the pumping to that run.
 */
#include "host/handset/handset.hpp"

#include "android/jni_text.hpp"
#include "host/standins/services.hpp"
#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace zamrosa {

template <class... A>
void HandsetSystem::call(const char* method, const char* signature, A... args) {
  JNIEnv* e = attached_env(vm_);
  LocalFrame frame(e);
  jobject activity = activity_.current_activity(e);
  // JNI allows few calls while an exception is pending, so each step that can raise one is
  // followed by this test. After GetMethodID it also keeps a null id from being used.
  throw_pending(e);
  if (activity == nullptr)
    throw JavaError("java.lang.IllegalStateException: no activity is in the foreground");
  jclass cls = e->GetObjectClass(activity);
  jmethodID id = e->GetMethodID(cls, method, signature);
  throw_pending(e);
  // The arguments travel as C varargs, so nothing checks them against the signature: a Z needs a
  // jboolean, which is why set_sleep_timeout casts.
  e->CallVoidMethod(activity, id, args...);
  throw_pending(e);
}

void HandsetSystem::set_sleep_timeout(int timeout) {
  // Comes before the call to the activity, which may throw.
  keep_sleep_timeout(timeout);
  call("keepScreenOn", "(Z)V", static_cast<jboolean>(timeout == kNeverSleep));
}

void HandsetSystem::open_url(std::string_view url) {
  JNIEnv* e = attached_env(vm_);
  LocalFrame frame(e);
  // The string belongs to this outer frame, while call opens its own inside it, so the reference
  // lasts for the whole call.
  call("openUrl", "(Ljava/lang/String;)V", new_text(e, url));
}

void HandsetSystem::log(std::string_view line) {
#ifdef __ANDROID__
  // A string_view need not end in a zero byte, so the length is passed along, as the int that %.*s
  // expects.
  __android_log_print(ANDROID_LOG_INFO, "zamrosa", "%.*s", static_cast<int>(line.size()),
                      line.data());
#else
  (void)line;  // off a handset the trace has it
#endif
}

void HandsetSystem::quit() { call("finish", "()V"); }

HandsetHost::HandsetHost(const HandsetConfig& config, ClassRegistry classes, std::ostream* trace)
    : classes_(std::move(classes)),
      trace_(trace),
      library_(config.content, classes_),
      activity_(),
      set_(config.vm, config.class_loader, activity_, config.ad_facade, config.push_facade),
      system_(config.vm, activity_, config.screen, config.android, config.editor),
      prefs_(open_prefs(config.prefs, &trace_,
                        [this](std::string_view line) { trace_.event("log", line); })),
      engine_(library_, {system_, prefs_, set_.ads(), set_.bridge(), set_.push()}, &trace_) {
  // system_ was given activity_ by reference while it was still empty; it is filled here, before
  // anything can start the engine.
  activity_.set(attached_env(config.vm), config.activity);
  library_.prepare_all();
  for (const auto& pref : config.preset_prefs) prefs_.preset(pref);
  trace_.attach(&engine_);
  engine_.set_host_inputs(this);
}

void HandsetHost::frame(double now) {
  set_.reports().pump(engine_);
  run(now);
}

void HandsetHost::run(double now) {
  engine_.run_frame(now);
  // Only after the frame, so handles the app obtained during it stay usable until its code has
  // finished.
  set_.bridge().release_handles();
}

void HandsetHost::focus(bool focus) { engine_.deliver(input::Focus{focus}); }

void HandsetHost::key(int code, bool down) {
  // The back key is the one key the app reads.
  if (code == kEscapeKey) engine_.deliver(input::BackKey{down});
}

std::optional<Input> HandsetHost::apply(Engine&, const Input& in) {
  // The service reports come through the report queue, not as inputs.
  return system_.apply(in);
}

HeadlessParts HandsetHost::parts(HostServices& services) {
  // The headless run pumps the queue itself before deciding on a frame.
  return {engine_, system_, prefs_, services, trace_, [this](double now) { run(now); }};
}

}  // namespace zamrosa
