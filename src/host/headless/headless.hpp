// The headless host: the engine with the desktop stand-ins, no window, and
// an app clock that advances exactly 1/fps per frame.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/prefs_store.hpp"
#include "engine/registry.hpp"
#include "host/standins/desktop_java.hpp"
#include "host/standins/desktop_system.hpp"
#include "host/standins/push_client.hpp"
#include "host/standins/services.hpp"
#include "host/standins/test_ads.hpp"
#include "host/trace.hpp"
#include "platform/system.hpp"

namespace zamrosa {

class HeadlessSystem final : public DesktopSystem {
 public:
  using DesktopSystem::DesktopSystem;

  void set_sleep_timeout(int timeout) override { sleep_timeout_ = timeout; }
  void set_activity_indicator_style(int) override {}
  void start_activity_indicator() override {}
  void open_url(std::string_view) override {}
  void log(std::string_view) override {}
  void quit() override {}

  [[nodiscard]] int sleep_timeout() const { return sleep_timeout_; }

 private:
  int sleep_timeout_ = 0;
};

struct HeadlessOptions {
  std::filesystem::path scenes;
  std::optional<std::filesystem::path> prefs;  // none: kept in memory
  int fps = 60;
  ScreenSize screen{1080, 1920};
  bool android = false;
  bool editor = false;
  // Skip the frames in which nothing could change, as the window host does;
  // the clock runs on, so a skipped frame only goes uncounted.
  bool idle = false;
  // Values the store holds before the first frame, without a write.
  std::vector<StoredPref> preset_prefs;
  // The share's bridge, the ads and push to run on instead of the desktop
  // stand-ins (the JVM's); it must outlive the host.
  HostServices* services = nullptr;
};

class HeadlessHost final : private HostInputs {
 public:
  // Reads the scene list and checks every scene file (SceneError when one is
  // bad), then opens scene index 0 as frame 0. `trace` may be null.
  HeadlessHost(const HeadlessOptions& options, ClassRegistry classes, std::ostream* trace);

  // Runs one frame at app time tick/fps (with `idle`, only when needed).
  void run_frame();
  void run_frames(int count);
  // Frames that make the app clock advance by `seconds`.
  [[nodiscard]] int frames_for(double seconds) const;

  Engine& engine() { return engine_; }
  HeadlessSystem& system() { return system_; }
  TestAdNetwork& ads() { return desktop_.ads; }
  DesktopJavaBridge& java() { return desktop_.java; }
  DesktopPushClient& push() { return desktop_.push; }
  PrefsStore& prefs() { return prefs_; }
  // What the app runs on: the desktop stand-ins above, or the set given.
  HostServices& services() { return *services_; }
  TracePrinter& trace() { return trace_; }
  [[nodiscard]] int fps() const { return fps_; }
  // Frame times passed, run or skipped.
  [[nodiscard]] std::uint64_t ticks() const { return tick_; }

 private:
  // HostInputs: the keys and screen are the system's; the sheet and the
  // service reports the services'.
  bool arrive(Engine& engine, const Input& in) override { return services_->arrive(engine, in); }
  std::optional<Input> apply(Engine& engine, const Input& in) override;

  ClassRegistry classes_;
  TracePrinter trace_;
  SceneLibrary library_;
  HeadlessSystem system_;
  PrefsStore prefs_;
  DesktopStandIns desktop_;
  HostServices* services_;
  Engine engine_;
  int fps_;
  bool idle_;
  std::uint64_t tick_ = 0;
  // The tick and the engine's frame count when the current frame began.
  std::uint64_t tick_base_ = 0;
  std::uint64_t frame_base_ = 0;
};

}  // namespace zamrosa
