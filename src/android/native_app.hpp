// The native side's entry points, com.zamrosa.bridge.NativeApp: JNI_OnLoad
// registers them, nativeInit starts the app for an activity (ending one
// still running for another, so that a recreated activity never leaves the
// native side bound to the dead one), and the frame, focus, key and destroy
// calls reach the app that runs. The app itself is made by the host that
// composes the engine (src/host/handset), through start_native_run.
#pragma once

#include <jni.h>

#include <memory>
#include <string>

namespace zamrosa {

// What nativeInit was given, with the app's class loader (the activity's:
// a thread the native side attached sees only the system's classes).
struct NativeStart {
  JavaVM* vm = nullptr;
  jobject activity = nullptr;
  jobject class_loader = nullptr;
  jobject ad_facade = nullptr;
  jobject push_facade = nullptr;
  std::string files_dir;
  std::string content;  // the package, or a content folder
  int width = 0;
  int height = 0;
};

// An app running for one activity, on the thread that started it.
class NativeRun {
 public:
  virtual ~NativeRun() = default;
  virtual void frame(double now) = 0;
  virtual void focus(bool focus) = 0;
  virtual void key(int code, bool down) = 0;
};

// Defined by the host that composes the engine. Throws on failure, with a
// message naming what failed.
std::unique_ptr<NativeRun> start_native_run(const NativeStart& start);

// What JNI_OnLoad does: NativeApp's natives registered and the facade
// classes kept. Returns the JNI version, or JNI_ERR.
jint load_native(JavaVM* vm);

// The app that runs now, if any (for tests).
NativeRun* native_run();

}  // namespace zamrosa
