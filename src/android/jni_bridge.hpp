// The Java bridge over JNI, as it runs on a handset. Classes come from the
// app's class loader; methods, constructors and fields are found by name
// and by the arguments given (a text or an object) through reflection, the
// most specific overload winning, and what was found is kept for next time.
// Every Java exception becomes a JavaError "CLASS: MESSAGE" and is cleared.
//
// Handles live for one task step: the host calls release_handles() after
// each frame, which frees their local references. Only the main thread (the
// one that made the bridge) may use it; it is attached when it is not.
#pragma once

#include <jni.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "android/activity.hpp"
#include "android/jni_env.hpp"
#include "platform/java.hpp"

namespace zamrosa {

class JniJavaBridge final : public JavaBridge {
 public:
  // `class_loader` (may be null: the JVM's own lookup) is kept for the
  // bridge's life; `activity` must outlive it.
  JniJavaBridge(JavaVM* vm, jobject class_loader, ActivitySource& activity);
  ~JniJavaBridge() override;
  JniJavaBridge(const JniJavaBridge&) = delete;
  JniJavaBridge& operator=(const JniJavaBridge&) = delete;

  JavaClass find_class(std::string_view name) override;
  JavaObject new_object(std::string_view class_name, std::span<const JavaArg> args) override;
  std::string static_text(JavaClass cls, std::string_view field) override;
  JavaObject static_object(JavaClass cls, std::string_view field) override;
  JavaObject call_object(JavaObject target, std::string_view method,
                         std::span<const JavaArg> args) override;
  JavaObject call_static_object(JavaClass cls, std::string_view method,
                                std::span<const JavaArg> args) override;
  void call_void(JavaObject target, std::string_view method,
                 std::span<const JavaArg> args) override;
  JavaObject current_activity() override;

  // Ends the task step: every handle given out since the last call is
  // freed, and using one afterwards is an error.
  void release_handles();

  // The object a handle stands for in this step (a local reference), for
  // the native layer's own use.
  jobject object(JavaObject handle);

 private:
  enum class Kind { method, static_method, constructor };
  struct Member {
    GlobalRef owner;
    Kind kind = Kind::method;
    std::string name;
    std::string shape;  // 't' for a text, 'o' for an object, per argument
    jmethodID id = nullptr;
    std::vector<GlobalRef> params;
    char result = 'V';  // JNI type letter; 'L' for any object
    GlobalRef returns;  // the class it declares it returns, for 'L'
  };
  struct Field {
    GlobalRef owner;
    std::string name;
    jfieldID id = nullptr;
    GlobalRef type;  // the class it is declared as
  };
  // An object of the step, and the class its handle was declared as (the
  // constructor's, the method's return type, the field's type): members are
  // resolved on that class, the API's, not on the object's own class, whose
  // members differ by handset maker and version.
  struct StepObject {
    std::uint32_t id;
    jobject ref;
    jclass declared;  // a global reference held by a Member, a Field or the bridge
  };
  struct Reflection;  // method ids of java.lang.Class and java.lang.reflect

  JNIEnv* env();
  jclass load_class(JNIEnv* env, std::string_view name);
  jclass class_of(JavaClass cls);
  const Member& member(JNIEnv* env, jclass owner, Kind kind, std::string_view name,
                       std::span<const JavaArg> args);
  const Member& resolve(JNIEnv* env, jclass owner, Kind kind, std::string_view name,
                        std::span<const JavaArg> args, std::string shape);
  // The field's value, and the class it is declared as.
  jobject static_field(JavaClass cls, std::string_view name, jclass* declared = nullptr);
  std::vector<jvalue> arguments(JNIEnv* env, std::span<const JavaArg> args);
  // A method of `target` called in the caller's local frame; its result.
  jobject call_method(JNIEnv* env, JavaObject target, std::string_view method,
                      std::span<const JavaArg> args);
  jobject invoke(JNIEnv* env, const Member& m, jobject target, jclass cls,
                 std::span<const JavaArg> args);
  // The class that the method call_method last called declares it returns.
  jclass last_returns_ = nullptr;
  JavaObject keep(JNIEnv* env, jobject local, jclass declared);
  // The class members of `handle` are resolved on.
  jclass declared_class(JNIEnv* env, JavaObject handle, jobject self);
  void open_step(JNIEnv* env);

  JavaVM* vm_;
  std::thread::id main_;
  GlobalRef loader_;
  ActivitySource& activity_;
  std::unique_ptr<Reflection> reflect_;
  std::vector<Member> members_;
  std::vector<Field> fields_;

  // Ids stay the same for the same class name, and for the same object
  // within a step; the activity keeps its id while it is the same one.
  std::map<std::string, std::uint32_t, std::less<>> class_ids_;
  std::map<std::uint32_t, jobject> step_classes_;
  std::vector<StepObject> step_objects_;
  GlobalRef activity_class_;  // android.app.Activity, as the app's loader has it
  std::uint32_t next_object_ = 1;
  jweak activity_ref_ = nullptr;
  std::uint32_t activity_id_ = 0;
  bool step_open_ = false;
};

}  // namespace zamrosa
