// The preferences store. Values live in memory, where every read is served;
// with a file, every write replaces the whole file atomically (a temporary
// file flushed to disk, then renamed over the old one), so a crash at any
// moment leaves either the old or the new file, never a broken one.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/events.hpp"
#include "platform/prefs.hpp"

namespace zamrosa {

// A stored value, as a replay sets it up before the first frame.
struct StoredPref {
  std::string key;
  bool integer = true;  // else a text
  int value = 0;
  std::string text;
  bool operator==(const StoredPref&) const = default;
};

class PrefsStore final : public Prefs {
 public:
  // In memory only: nothing is read or written.
  explicit PrefsStore(EventSink* events = nullptr);
  // Kept in `file`. A damaged file is reported through `log_line` and kept
  // aside as FILE.damaged; every value that could be read is kept.
  PrefsStore(std::filesystem::path file, EventSink* events,
             std::function<void(std::string_view)> log_line);

  PrefKey key(std::string_view name) override;
  [[nodiscard]] int get_int(PrefKey key) const override;
  [[nodiscard]] std::string get_text(PrefKey key) const override;
  void set_int(PrefKey key, int value) override;
  void set_text(PrefKey key, std::string_view value) override;

  using Prefs::get_int;
  using Prefs::get_text;
  using Prefs::set_int;
  using Prefs::set_text;

  [[nodiscard]] bool has(std::string_view name) const;
  // Every stored value, in key order.
  [[nodiscard]] std::vector<StoredPref> stored() const;
  // Holds `pref` as if it had been read from the file: nothing is written
  // or reported, so a replay starts from what the session started from.
  void preset(const StoredPref& pref);
  [[nodiscard]] const std::optional<std::filesystem::path>& file() const { return file_; }

 private:
  enum class Type { none, integer, text };
  struct Entry {
    std::string name;
    Type type = Type::none;
    int integer = 0;
    std::string text;
  };

  void load();
  // Whether the value reached the file (always, without one).
  bool save();
  void emit(std::string_view detail) const;
  void log(const std::string& line) const;

  std::vector<Entry> entries_;
  std::map<std::string, std::uint32_t, std::less<>> slots_;
  std::optional<std::filesystem::path> file_;
  EventSink* events_;
  std::function<void(std::string_view)> log_line_;
};

}  // namespace zamrosa
