// The preferences store: integers and texts by text key, kept across runs.
// A missing key reads 0 or the empty text. Reads never touch the disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zamrosa {

// A key resolved once, so that per-frame reads need no string lookup.
struct PrefKey {
  std::uint32_t slot = 0;
};

class Prefs {
 public:
  virtual ~Prefs() = default;

  [[nodiscard]] virtual PrefKey key(std::string_view name) = 0;
  // Inline, not virtual: the unlocking reads ten keys every frame. A key
  // that holds no integer (a text, or nothing) reads 0.
  [[nodiscard]] int get_int(PrefKey key) const {
    return key.slot < ints_.size() ? ints_[key.slot] : 0;
  }
  [[nodiscard]] virtual std::string get_text(PrefKey key) const = 0;
  // Each write is durable when it returns.
  virtual void set_int(PrefKey key, int value) = 0;
  virtual void set_text(PrefKey key, std::string_view value) = 0;

  int get_int(std::string_view name) { return get_int(key(name)); }
  std::string get_text(std::string_view name) { return get_text(key(name)); }
  void set_int(std::string_view name, int value) { set_int(key(name), value); }
  void set_text(std::string_view name, std::string_view value) { set_text(key(name), value); }

 protected:
  // What get_int() reads, kept by the store: one integer for each key it has
  // resolved, 0 where the key holds no integer.
  std::vector<int> ints_;
};

}  // namespace zamrosa
