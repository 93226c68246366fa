// Test support for the JNI layer: the JVM services the headless host runs
// on, with the stand-ins reset for each test, and the JVM's own count of
// JNI references.
#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <memory>
#include <string>

#include "host/standins/jvm.hpp"

namespace zamrosa::test {

// The JNI references the JVM holds as roots, as its tool interface counts
// them: global references, and local references of every thread.
struct JniRefs {
  long globals = 0;
  long locals = 0;
  bool operator==(const JniRefs&) const = default;
};
JniRefs count_jni_refs(JavaVM* vm);
// The threads the JVM holds as live, attached native ones among them.
int count_jvm_threads(JavaVM* vm);

class JvmTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  JNIEnv* env();
  JniJavaBridge& bridge() { return jvm->bridge(); }
  // TestActivity.current's text field `field`, or the text "(null)".
  std::string activity_text(const char* field);
  int activity_started();
  void no_activity();
  // The nth call from now naming `name` throws in the stand-ins.
  void fail_at(const std::string& name, int nth);
  // Calls an instance method of a stand-in taking (ad id, event, error).
  void fire_ad(int id, const std::string& event, const std::string& error = {});
  void push_token(const std::string& token);
  // A new AdFacade over the stand-in network, on its "ui" thread (a local
  // reference).
  jobject new_ad_facade();

  std::unique_ptr<JvmServices> jvm;
  // Warnings a test provokes on purpose.
  int expected_warnings_ = 0;

 private:
  int warnings_before_ = 0;
};

}  // namespace zamrosa::test
