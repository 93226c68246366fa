#include "lessons/unlock.hpp"

namespace zamrosa {

void unlockLocked::created() {
  for (int m = 0; m < kUnlockKeys; ++m) keys_[m] = prefs().key(kProgressKeys[m]);
}

void unlockLocked::every_frame() {
  // Key m unlocks overlays 0 to m; each key is read afresh every frame.
  const Prefs& store = prefs();
  for (int m = 0; m < kUnlockKeys; ++m)
    if (store.get_int(keys_[m]) == kUnlocked) allLockedButtons.set_active_first(m + 1, false);
}

}  // namespace zamrosa
