// The host's services: the screen, keys, logging and the operating system.
// The headless host records them in its trace; the window host maps them to
// the desktop.
#pragma once

#include <string_view>

namespace zamrosa {

// The platform's orientation codes.
enum class ScreenOrientation {
  unknown = 0,
  portrait = 1,
  portrait_upside_down = 2,
  landscape_left = 3,
  landscape_right = 4
};

inline constexpr int kNeverSleep = -1;
inline constexpr int kEscapeKey = 27;  // the Android back key arrives as Escape
inline constexpr int kIndicatorLarge = 0;

struct ScreenSize {
  int width = 0;
  int height = 0;
};

class System {
 public:
  virtual ~System() = default;

  virtual void set_sleep_timeout(int timeout) = 0;
  [[nodiscard]] virtual ScreenSize screen() const = 0;
  [[nodiscard]] virtual ScreenOrientation orientation() const = 0;
  [[nodiscard]] virtual bool is_android() const = 0;
  [[nodiscard]] virtual bool key_held(int key_code) const = 0;
  [[nodiscard]] virtual bool in_editor() const = 0;
  virtual void set_activity_indicator_style(int style) = 0;
  virtual void start_activity_indicator() = 0;
  virtual void open_url(std::string_view url) = 0;
  // A log line at the information level.
  virtual void log(std::string_view line) = 0;
  // Ends the process's frame loop; called by the engine's quit.
  virtual void quit() = 0;
};

}  // namespace zamrosa
