// The headless host: the engine with the desktop stand-ins, no window, and
// an app clock that advances exactly 1/fps per frame.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/content_source.hpp"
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

  void set_sleep_timeout(int timeout) override { keep_sleep_timeout(timeout); }
  void set_activity_indicator_style(int) override {}
  void start_activity_indicator() override {}
  void open_url(std::string_view) override {}
  void log(std::string_view) override {}
  void quit() override {}
};

struct HeadlessOptions {
  std::filesystem::path scenes;
  // The content to read instead of the `scenes` folder (a folder or a zip).
  std::shared_ptr<const ContentSource> content;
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

// What another host composed for a headless run to drive (the handset host
// on a JVM): its engine, system, store, services and trace, and its frame.
struct HeadlessParts {
  Engine& engine;
  DesktopSystem& system;
  PrefsStore& prefs;
  HostServices& services;
  TracePrinter& trace;
  // Runs one frame at app time `now`, with what the host does around it.
  std::function<void(double)> frame;
};

class HeadlessHost final : private HostInputs {
 public:
  // Reads the scene list and checks every scene file (SceneError when one is
  // bad), then opens scene index 0 as frame 0. `trace` may be null.
  HeadlessHost(const HeadlessOptions& options, ClassRegistry classes, std::ostream* trace);
  // Drives `parts`, whose engine has not started yet, on the clock and with
  // the `idle` of `options`; the rest of `options` was the composer's.
  HeadlessHost(const HeadlessOptions& options, HeadlessParts parts);

  // Runs one frame at app time tick/fps (with `idle`, only when needed).
  void run_frame();
  void run_frames(int count);
  // Frames that make the app clock advance by `seconds`.
  [[nodiscard]] int frames_for(double seconds) const;

  Engine& engine() { return parts_.engine; }
  DesktopSystem& system() { return parts_.system; }
  // The desktop stand-ins, of a host that composed its own parts.
  TestAdNetwork& ads() { return own_->desktop.ads; }
  DesktopJavaBridge& java() { return own_->desktop.java; }
  DesktopPushClient& push() { return own_->desktop.push; }
  PrefsStore& prefs() { return parts_.prefs; }
  // What the app runs on: the desktop stand-ins above, or the set given.
  HostServices& services() { return parts_.services; }
  TracePrinter& trace() { return parts_.trace; }
  [[nodiscard]] int fps() const { return fps_; }
  // Frame times passed, run or skipped.
  [[nodiscard]] std::uint64_t ticks() const { return tick_; }

 private:
  // HostInputs: the keys and screen are the system's; the sheet and the
  // service reports the services'.
  bool arrive(Engine& engine, const Input& in) override { return services().arrive(engine, in); }
  std::optional<Input> apply(Engine& engine, const Input& in) override;

  // The parts a host composes for itself.
  struct Own {
    Own(const HeadlessOptions& options, ClassRegistry classes, std::ostream* trace);
    ClassRegistry classes;
    TracePrinter trace;
    SceneLibrary library;
    HeadlessSystem system;
    PrefsStore prefs;
    DesktopStandIns desktop;
    HostServices* services;
    Engine engine;
  };
  HeadlessHost(const HeadlessOptions& options, std::unique_ptr<Own> own);
  HeadlessParts own_parts();
  void begin();

  std::unique_ptr<Own> own_;
  HeadlessParts parts_;
  int fps_;
  bool idle_;
  std::uint64_t tick_ = 0;
  // The tick and the engine's frame count when the current frame began.
  std::uint64_t tick_base_ = 0;
  std::uint64_t frame_base_ = 0;
};

}  // namespace zamrosa
