// The unlocking: every frame, hides the lock overlays of the lessons whose
// progress keys hold the unlocked value.
#pragma once

#include <array>

#include "lessons/keys.hpp"
#include "platform/behaviour.hpp"
#include "platform/prefs.hpp"

namespace zamrosa {

class unlockLocked : public Behaviour {
 public:
  ObjectList allLockedButtons;

  void created();
  void every_frame();

 private:
  std::array<PrefKey, kUnlockKeys> keys_{};  // resolved once, read every frame
};

inline constexpr FieldInfo unlockLocked_fields[] = {
    field<&unlockLocked::allLockedButtons>("allLockedButtons")};
// Steady: a pass repeated with nothing else run in between changes nothing.
inline constexpr FieldNeed unlockLocked_needs[] = {
    {"allLockedButtons", static_cast<int>(kUnlockKeys), false, "the unlocking"}};
inline constexpr ClassInfo unlockLocked_info =
    describe<unlockLocked>("unlockLocked", {}, unlockLocked_fields)
        .as_steady()
        .needing(unlockLocked_needs);

}  // namespace zamrosa
