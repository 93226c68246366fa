// The handset host on the process's JVM, for a headless run: the Java
// stand-ins in place of the vendor libraries and the activity, the host
// composed over their facades as nativeInit composes it on a handset, and
// the script's lines reaching the stand-ins.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>

#include "host/handset/handset.hpp"
#include "host/headless/headless.hpp"
#include "host/standins/jvm.hpp"

namespace zamrosa {

class JvmHandsetRun {
 public:
  // `options.content` is read; its screen, platform, store and preset values
  // are the host's. The JVM starts with the Java classes in `java_classes`
  // (see process_jvm). `trace` may be null.
  JvmHandsetRun(const HeadlessOptions& options, const std::filesystem::path& java_classes,
                ClassRegistry classes, std::ostream* trace);
  ~JvmHandsetRun();
  JvmHandsetRun(const JvmHandsetRun&) = delete;
  JvmHandsetRun& operator=(const JvmHandsetRun&) = delete;

  HeadlessParts parts() { return handset_->parts(*services_); }

 private:
  std::unique_ptr<JvmStandins> standins_;
  std::unique_ptr<HandsetHost> handset_;
  std::unique_ptr<JvmServices> services_;
};

}  // namespace zamrosa
