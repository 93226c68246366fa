// Where the bridge finds the activity in the foreground. On a handset the
// window layer holds its activity here while it runs; in tests the activity
// is a static field of a stand-in activity class.
#pragma once

#include <jni.h>

#include <mutex>
#include <string>

#include "android/jni_env.hpp"

namespace zamrosa {

class ActivitySource {
 public:
  virtual ~ActivitySource() = default;
  // A new local reference, or null when no activity is in the foreground
  // (or with a Java exception pending).
  virtual jobject current_activity(JNIEnv* env) = 0;
};

// The handset's activity: set when it is created, cleared when it is
// destroyed, by the UI thread, while another thread may read it.
class HeldActivity final : public ActivitySource {
 public:
  void set(JNIEnv* env, jobject activity) {
    GlobalRef fresh(env, activity);
    const std::lock_guard lock(mutex_);
    std::swap(held_, fresh);
  }
  void clear() {
    GlobalRef old;
    const std::lock_guard lock(mutex_);
    std::swap(held_, old);
  }
  // Whether `activity` is the one held.
  bool holds(JNIEnv* env, jobject activity) {
    const std::lock_guard lock(mutex_);
    return held_.get() != nullptr && env->IsSameObject(held_.get(), activity);
  }
  jobject current_activity(JNIEnv* env) override {
    const std::lock_guard lock(mutex_);
    return held_.get() == nullptr ? nullptr : env->NewLocalRef(held_.get());
  }

 private:
  std::mutex mutex_;
  GlobalRef held_;
};

// A static field holding the activity, read at each call.
class StaticFieldActivity final : public ActivitySource {
 public:
  // `signature` is the field's JNI type, e.g. "Lcom/example/MyActivity;".
  StaticFieldActivity(JNIEnv* env, jclass owner, const char* field, const char* signature);
  jobject current_activity(JNIEnv* env) override;

 private:
  GlobalRef owner_;
  jfieldID field_ = nullptr;
};

}  // namespace zamrosa
