// The app's share, ads and push on a real JVM: the JNI layer that ships
// (src/android) over the Java facades and the Java stand-ins. The JVM is
// loaded at run time, so that a run without it maps none.
#pragma once

#include <jni.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "android/activity.hpp"
#include "android/jni_ads.hpp"
#include "android/jni_bridge.hpp"
#include "android/jni_push.hpp"
#include "android/reports.hpp"
#include "host/standins/services.hpp"

namespace zamrosa {

// No JVM could be loaded or started; the message says why.
class JvmUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The process's JVM, loaded and started on first use with the facades and
// stand-ins on its class path: libjvm from $ZAMROSA_JVM, else the one found
// when the build was configured, else under $JAVA_HOME. Options in
// $ZAMROSA_JVM_OPTIONS (split at spaces) are added. The calling thread
// becomes attached.
JavaVM* process_jvm();
// Stops the process's JVM, waiting for its threads; it cannot start again.
// Called by a command before it exits, so that nothing of the JVM runs on
// while the process ends.
void stop_process_jvm();

class JvmServices final : public HostServices {
 public:
  JvmServices();
  ~JvmServices() override;

  AdSdk& ads() override { return *ads_; }
  JavaBridge& java() override { return *bridge_; }
  PushClient& push() override { return *push_; }

  void fail_next(const std::string& name) override;
  void close_sheet() override;
  // Ad and push reports go to the Java stand-ins at once; they come back
  // through the report queue, pumped before the next frame.
  bool arrive(Dispatcher& engine, const Input& in) override;
  std::optional<Input> apply(Dispatcher&, const Input&) override { return std::nullopt; }
  [[nodiscard]] std::uint32_t ads_made() const override { return ads_->made(); }
  [[nodiscard]] std::optional<bool> ad_is_banner(std::uint32_t number) const override {
    return ads_->is_banner({number});
  }
  void before_frame(Dispatcher& engine) override { reports_.pump(engine); }
  void after_frame() override { bridge_->release_handles(); }

  JniJavaBridge& bridge() { return *bridge_; }
  ReportQueue& reports() { return reports_; }
  JavaVM* vm() const { return vm_; }
  // The stand-ins the tests drive.
  jobject network() const { return network_.get(); }
  jobject push_service() const { return service_.get(); }
  jclass standin_class(const char* name) const;

 private:
  void ad_event(bool banner, AdEvent event, std::string_view error);
  void ad_event_to(std::uint32_t number, AdEvent event, std::string_view error);
  void push_token(const TokenEvent& event);
  void push_message(const MessageEvent& event);
  void call_static(const char* cls, const char* method, const char* signature, ...);
  // Calls a void method of a stand-in object by name and signature.
  void call_on(jobject target, const char* method, const char* signature, ...);
  JavaVM* vm_;
  ReportQueue reports_;
  GlobalRef network_;
  GlobalRef service_;
  GlobalRef loader_;
  std::unique_ptr<StaticFieldActivity> activity_;
  std::unique_ptr<JniJavaBridge> bridge_;
  std::unique_ptr<JniAdSdk> ads_;
  std::unique_ptr<JniPushClient> push_;
};

}  // namespace zamrosa
