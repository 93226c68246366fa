// The share button: opens the handset's share sheet with the app's title and
// its store page, one share at a time.
#pragma once

#include <string>

#include "platform/behaviour.hpp"

namespace zamrosa {

// The title, two line feeds, then the app page link; nothing follows it.
std::string share_text();

class SHAREIT : public Behaviour {
 public:
  ButtonRef shareButton;

  void before_first_frame();
  void focus_changed(bool focus) { isFocus = focus; }

  void ShareText();
  Task ShareTextInAnroid();

 private:
  void fire_share_intent();

  bool isFocus = false;
  bool isProcessing = false;
};

inline constexpr FieldInfo SHAREIT_fields[] = {field<&SHAREIT::shareButton>("shareButton")};
inline constexpr FieldNeed SHAREIT_needs[] = {{"shareButton"}};
inline constexpr ClassInfo SHAREIT_info =
    describe<SHAREIT>("SHAREIT", {}, SHAREIT_fields).needing(SHAREIT_needs);

}  // namespace zamrosa
