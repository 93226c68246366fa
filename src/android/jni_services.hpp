// The handset's services over JNI: the share's Java bridge, the ads and push
// over the Java facades, and the one queue their reports wait in until the
// engine's thread hands them on before a frame.
#pragma once

#include <jni.h>

#include <memory>

#include "android/activity.hpp"
#include "android/jni_ads.hpp"
#include "android/jni_bridge.hpp"
#include "android/jni_push.hpp"
#include "android/reports.hpp"

namespace zamrosa {

class JniServices {
 public:
  // On the calling thread, which becomes the bridge's. `activity` must
  // outlive this; the facades are attached here and detached when it ends.
  JniServices(JavaVM* vm, jobject class_loader, ActivitySource& activity, jobject ad_facade,
              jobject push_facade)
      : bridge_(vm, class_loader, activity),
        ads_(vm, ad_facade, reports_),
        push_(vm, push_facade, reports_) {}

  JniJavaBridge& bridge() { return bridge_; }
  JniAdSdk& ads() { return ads_; }
  JniPushClient& push() { return push_; }
  ReportQueue& reports() { return *reports_; }

 private:
  // Shared with the facades' peers, which find it gone once this has ended.
  std::shared_ptr<ReportQueue> reports_ = std::make_shared<ReportQueue>();
  JniJavaBridge bridge_;
  JniAdSdk ads_;
  JniPushClient push_;
};

}  // namespace zamrosa
