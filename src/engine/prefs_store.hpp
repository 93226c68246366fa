// The preferences store. Values live in memory, where every read is served;
// with a file, every write replaces the whole file atomically (a fresh
// temporary file flushed to disk, renamed over the old one, then the folder
// flushed), so a crash or a power cut at any moment leaves either the old or
// the new file, never a broken one. One file belongs to one running store at
// a time: a lock beside it is held for the store's life.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/events.hpp"
#include "engine/files.hpp"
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

// The file's lock cannot be held, so the store cannot run on it: saving
// without the lock would let another run save over this one's values.
class PrefsLockError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Another running store holds the file. `pid` is its process, when known.
class PrefsInUse : public PrefsLockError {
 public:
  PrefsInUse(const std::filesystem::path& file, std::optional<long> pid);
  [[nodiscard]] std::optional<long> pid() const { return pid_; }

 private:
  std::optional<long> pid_;
};

class PrefsStore final : public Prefs {
 public:
  // In memory only: nothing is read or written.
  explicit PrefsStore(EventSink* events = nullptr);
  // Kept in `file`. Throws PrefsInUse when another store holds it, and
  // PrefsLockError when its lock cannot be held. A damaged file is reported
  // through `log_line` and a copy kept aside as FILE.damaged (a shorter name
  // where that one would be too long) before anything replaces it; every
  // value that could be read is kept, and written back at once. A missing
  // file is recovered from FILE.damaged, where one was kept. `calls` (default: the real
  // ones) must outlive the store.
  PrefsStore(std::filesystem::path file, EventSink* events,
             std::function<void(std::string_view)> log_line, SaveCalls* calls = nullptr);
  ~PrefsStore() override;
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  PrefKey key(std::string_view name) override;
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
  // The file beside the preferences file that the lock is taken on.
  [[nodiscard]] static std::filesystem::path lock_file(const std::filesystem::path& file);

 private:
  enum class Type { none, integer, text };
  struct Entry {
    std::string name;
    Type type = Type::none;
    std::string text;
  };

  void load();
  // Takes the lock; throws PrefsInUse when another store holds it, and
  // PrefsLockError when something else is at its name. Without a folder, or
  // in one where no file can be made, it is left untaken: such a folder
  // takes no save either: the reason it was left untaken.
  std::optional<std::string> lock();
  // Whether the lock held is still the file at the lock's name (a clean-up
  // may have removed it, and another run made a new one).
  [[nodiscard]] bool lock_still_held() const;
  void remove_stale_temps() const;
  // Reads `text` into the store; the problem when it is damaged.
  std::string read_values(const std::string& text, std::size_t& count);
  // Keeps a copy of the damaged file aside, the file itself left in place
  // until a save replaces it; the copy's name, or nothing (the reason in
  // aside_error_).
  std::optional<std::string> set_aside();
  // Whether the value reached the file (always, without one).
  bool save();
  void emit(std::string_view detail) const;
  void log(const std::string& line) const;

  std::vector<Entry> entries_;
  std::map<std::string, std::uint32_t, std::less<>> slots_;
  std::optional<std::filesystem::path> file_;
  EventSink* events_;
  std::function<void(std::string_view)> log_line_;
  SaveCalls* calls_ = nullptr;
  UniqueFd lock_fd_;
  bool in_use_ = false;         // another store took the file first: nothing is saved
  bool aside_pending_ = false;  // the damaged file is still in place: no save may replace it
  std::string aside_error_;
};

}  // namespace zamrosa
