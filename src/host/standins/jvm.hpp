// The app's share, ads and push on a real JVM: the JNI layer that ships
// (src/android) over the Java facades and the Java stand-ins. The JVM is
// loaded at run time, so that a run without it maps none.
#pragma once

#include <jni.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "android/activity.hpp"
#include "android/jni_ads.hpp"
#include "android/jni_bridge.hpp"
#include "android/jni_push.hpp"
#include "android/jni_services.hpp"
#include "android/reports.hpp"
#include "host/standins/services.hpp"

namespace zamrosa {

// No JVM could be loaded or started, or it lacks the app's classes; the
// message says why.
class JvmUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The class path of the facades and stand-ins compiled into `classes`
// (its `app` and `standins` folders).
std::string java_class_path(const std::filesystem::path& classes);

// The process's JVM, loaded and started on first use with the classes in
// `classes` on its class path: libjvm from $ZAMROSA_JVM, else the one found
// when the build was configured, else under $JAVA_HOME. Options in
// $ZAMROSA_JVM_OPTIONS (split at spaces) are added. The calling thread
// becomes attached.
JavaVM* process_jvm(const std::filesystem::path& classes);
// How many JNI warnings and fatal errors the process's JVM has printed (its
// JNI checks are on with -Xcheck:jni in $ZAMROSA_JVM_OPTIONS).
int jni_warnings();
// Stops the process's JVM, waiting for its threads; it cannot start again.
// Called by a command before it exits, so that nothing of the JVM runs on
// while the process ends.
void stop_process_jvm();

// The Java side the JNI layer runs on off a handset: the stand-in ad
// network behind an AdFacade whose UI thread is a named "ui" thread, the
// stand-in push service behind the process's PushFacade, the app's class
// loader and the foreground activity (TestActivity.current), with what a
// script line does to them.
class JvmStandins {
 public:
  // On the process's JVM, started with `classes` (see process_jvm).
  explicit JvmStandins(const std::filesystem::path& classes);
  ~JvmStandins();
  JvmStandins(const JvmStandins&) = delete;
  JvmStandins& operator=(const JvmStandins&) = delete;

  [[nodiscard]] JavaVM* vm() const { return vm_; }
  [[nodiscard]] jobject network() const { return network_.get(); }
  [[nodiscard]] jobject push_service() const { return service_.get(); }
  [[nodiscard]] jobject ad_facade() const { return ad_facade_.get(); }
  [[nodiscard]] jobject push_facade() const { return push_facade_.get(); }
  [[nodiscard]] jobject class_loader() const { return loader_.get(); }
  [[nodiscard]] jobject ui() const { return ui_.get(); }
  // TestActivity.current, a new local reference (null when there is none).
  jobject activity() const;
  jclass standin_class(const char* name) const;

  void fail_next(const std::string& name);
  void close_sheet();
  void fire(bool banner, AdEvent event, std::string_view error);
  void fire_at(std::uint32_t number, AdEvent event, std::string_view error);
  void token(std::string_view token);
  void message(std::string_view sender, std::string_view body);

 private:
  void make_parts();
  void call_static(const char* cls, const char* method, const char* signature, ...);
  // Calls a void method of a stand-in object by name and signature.
  void call_on(jobject target, const char* method, const char* signature, ...);
  JavaVM* vm_;
  GlobalRef ui_;
  GlobalRef network_;
  GlobalRef service_;
  GlobalRef ad_facade_;
  GlobalRef push_facade_;
  GlobalRef loader_;
};

// The app's share, ads and push on the JVM, as a headless run drives them:
// the stand-ins above, and the JNI set over their facades.
class JvmServices final : public HostServices {
 public:
  // Stand-ins on the JVM started with `classes`, and a set of its own, the
  // activity read from TestActivity.current.
  explicit JvmServices(const std::filesystem::path& classes);
  // The set another host made over `standins`' facades (the handset host).
  JvmServices(JvmStandins& standins, JniServices& set);
  ~JvmServices() override;

  AdSdk& ads() override { return set_->ads(); }
  JavaBridge& java() override { return set_->bridge(); }
  PushClient& push() override { return set_->push(); }

  void fail_next(const std::string& name) override { standins_->fail_next(name); }
  void close_sheet() override { standins_->close_sheet(); }
  // Ad and push reports go to the Java stand-ins at once; they come back
  // through the report queue, pumped before the next frame.
  bool arrive(Dispatcher& engine, const Input& in) override;
  std::optional<Input> apply(Dispatcher&, const Input&) override { return std::nullopt; }
  [[nodiscard]] std::uint32_t ads_made() const override { return set_->ads().made(); }
  [[nodiscard]] std::optional<bool> ad_is_banner(std::uint32_t number) const override {
    return set_->ads().is_banner({number});
  }
  void before_frame(Dispatcher& engine) override { set_->reports().pump(engine); }
  void after_frame() override { set_->bridge().release_handles(); }

  JniJavaBridge& bridge() { return set_->bridge(); }
  ReportQueue& reports() { return set_->reports(); }
  JvmStandins& standins() { return *standins_; }
  JavaVM* vm() const { return standins_->vm(); }
  // The stand-ins the tests drive.
  jobject network() const { return standins_->network(); }
  jobject push_service() const { return standins_->push_service(); }
  jclass standin_class(const char* name) const { return standins_->standin_class(name); }

 private:
  std::unique_ptr<JvmStandins> own_standins_;
  std::unique_ptr<StaticFieldActivity> activity_;
  std::unique_ptr<JniServices> own_set_;
  JvmStandins* standins_;
  JniServices* set_;
};

}  // namespace zamrosa
