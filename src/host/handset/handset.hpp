// The handset host: the engine with the content read from the package, the
// preferences store in the app's files folder, the JNI set (the share's
// bridge, the ads and push over the Java facades) and the handset's
// system, run a frame at a time when the activity asks. Pause and resume
// reach the app as focus changes. On a JVM the same host runs under a
// headless script (`--java jvm --content`).
#pragma once

#include <jni.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "android/activity.hpp"
#include "android/jni_services.hpp"
#include "android/native_app.hpp"
#include "engine/content_source.hpp"
#include "engine/engine.hpp"
#include "engine/input.hpp"
#include "engine/prefs_store.hpp"
#include "engine/registry.hpp"
#include "host/headless/headless.hpp"
#include "host/standins/desktop_system.hpp"
#include "host/trace.hpp"

namespace zamrosa {

// The handset's system: the screen and the keys as the activity reports
// them; the screen kept on, links opened and the app ended by calls on the
// activity (keepScreenOn(boolean), openUrl(String), finish()). A call the
// activity refuses is a JavaError, which the app's call reports.
class HandsetSystem final : public DesktopSystem {
 public:
  HandsetSystem(JavaVM* vm, ActivitySource& activity, ScreenSize screen, bool android, bool editor)
      : DesktopSystem(screen, android, editor), vm_(vm), activity_(activity) {}

  void set_sleep_timeout(int timeout) override;
  // The activity's own loading veil is the app's; nothing is drawn here.
  void set_activity_indicator_style(int) override {}
  void start_activity_indicator() override {}
  void open_url(std::string_view url) override;
  void log(std::string_view line) override;
  void quit() override;

 private:
  // Calls `method` (`signature`) on the activity with `args`.
  template <class... A>
  void call(const char* method, const char* signature, A... args);
  JavaVM* vm_;
  ActivitySource& activity_;
};

struct HandsetConfig {
  JavaVM* vm = nullptr;
  jobject activity = nullptr;
  jobject class_loader = nullptr;
  jobject ad_facade = nullptr;
  jobject push_facade = nullptr;
  std::shared_ptr<const ContentSource> content;
  std::optional<std::filesystem::path> prefs;  // none: kept in memory
  ScreenSize screen{1080, 1920};
  bool android = true;
  bool editor = false;
  // Values the store holds before the first frame, without a write.
  std::vector<StoredPref> preset_prefs;
};

class HandsetHost final : private HostInputs {
 public:
  // Reads and checks every scene (SceneError when one is bad). The engine
  // starts with start(), or with the headless run that drives parts().
  // `trace` may be null.
  HandsetHost(const HandsetConfig& config, ClassRegistry classes, std::ostream* trace);
  HandsetHost(const HandsetHost&) = delete;
  HandsetHost& operator=(const HandsetHost&) = delete;

  void start() { engine_.start(); }
  // One frame at app time `now`: the reports that arrived are queued first,
  // the share's handles are freed after.
  void frame(double now);
  void focus(bool focus);
  void key(int code, bool down);

  // What a headless run drives, with `services` for its script's lines.
  HeadlessParts parts(HostServices& services);

  Engine& engine() { return engine_; }
  JniServices& set() { return set_; }

 private:
  // The frame, and the share's handles freed after it.
  void run(double now);
  // HostInputs: the back key and the screen are the system's.
  std::optional<Input> apply(Engine& engine, const Input& in) override;

  ClassRegistry classes_;
  TracePrinter trace_;
  SceneLibrary library_;
  HeldActivity activity_;
  JniServices set_;
  HandsetSystem system_;
  PrefsStore prefs_;
  Engine engine_;
};

}  // namespace zamrosa
