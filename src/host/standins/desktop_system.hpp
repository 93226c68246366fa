// What the headless and the window host's systems share: the screen, the
// keys held and the platform flags, as a desktop knows them.
#pragma once

#include <optional>
#include <set>

#include "engine/input.hpp"
#include "platform/system.hpp"

namespace zamrosa {

class DesktopSystem : public System {
 public:
  DesktopSystem(ScreenSize screen, bool android, bool editor)
      : screen_(screen), android_(android), editor_(editor) {}

  [[nodiscard]] ScreenSize screen() const override { return screen_; }
  [[nodiscard]] ScreenOrientation orientation() const override {
    return screen_.height >= screen_.width ? ScreenOrientation::portrait
                                           : ScreenOrientation::landscape_left;
  }
  [[nodiscard]] bool is_android() const override { return android_; }
  [[nodiscard]] bool key_held(int key_code) const override { return held_.contains(key_code); }
  [[nodiscard]] bool in_editor() const override { return editor_; }

  // Carries out a back key or a screen size in the input stage; nothing for
  // another kind of input.
  std::optional<Input> apply(const Input& in) {
    if (const auto* key = std::get_if<input::BackKey>(&in)) {
      set_key(kEscapeKey, key->down);
      return in;
    }
    if (const auto* screen = std::get_if<input::Screen>(&in)) {
      set_screen(screen->size);
      return in;
    }
    return std::nullopt;
  }

  void set_screen(ScreenSize screen) { screen_ = screen; }
  // The last sleep time-out the app set.
  [[nodiscard]] int sleep_timeout() const { return sleep_timeout_; }
  void set_key(int key_code, bool down) {
    if (down)
      held_.insert(key_code);
    else
      held_.erase(key_code);
  }

 protected:
  void keep_sleep_timeout(int timeout) { sleep_timeout_ = timeout; }

 private:
  int sleep_timeout_ = 0;
  ScreenSize screen_;
  bool android_;
  bool editor_;
  std::set<int> held_;
};

}  // namespace zamrosa
