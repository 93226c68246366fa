#include "engine/prefs_store.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/traced.hpp"

namespace zamrosa {
namespace {

using nlohmann::json;

// Reads a flat object of integers and texts, keeping every value seen before
// a syntax error and noting the entries of any other type.
class Recovery : public nlohmann::json_sax<json> {
 public:
  struct Value {
    std::string key;
    bool is_text;
    int integer;
    std::string text;
  };
  std::vector<Value> values;
  std::vector<std::string> skipped;
  std::string error;

  bool null() override { return other(); }
  bool boolean(bool) override { return other(); }
  bool number_integer(number_integer_t v) override { return integer(v); }
  bool number_unsigned(number_unsigned_t v) override {
    return v > static_cast<number_unsigned_t>(INT_MAX) ? other()
                                                       : integer(static_cast<std::int64_t>(v));
  }
  bool number_float(number_float_t, const string_t&) override { return other(); }
  bool string(string_t& v) override {
    if (depth_ == 0) return other();  // a lone text is no object of keys either
    if (depth_ == 1) values.push_back({key_, true, 0, v});
    return true;
  }
  bool binary(binary_t&) override { return other(); }
  bool start_object(std::size_t) override { return open(); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override {
    if (depth_ == 0) {
      error = "the file holds a list, not an object of keys";
      return false;
    }
    return open();
  }
  bool end_array() override { return close(); }
  bool key(string_t& k) override {
    if (depth_ == 1) key_ = k;
    return true;
  }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& e) override {
    std::string what = e.what();
    if (auto at = what.find("error: "); at != std::string::npos) what = what.substr(at + 7);
    error = "unreadable from byte " + std::to_string(position) + " (" + what + ")";
    return false;
  }

 private:
  bool integer(std::int64_t v) {
    if (depth_ == 0) return other();
    if (depth_ != 1) return true;
    if (v < INT_MIN || v > INT_MAX) return other();
    values.push_back({key_, false, static_cast<int>(v), {}});
    return true;
  }
  bool other() {
    if (depth_ == 0) {
      error = "the file holds a single value, not an object of keys";
      return false;
    }
    if (depth_ == 1) skipped.push_back(key_);
    return true;
  }
  bool open() {
    if (depth_ == 1) skipped.push_back(key_);
    ++depth_;
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }
  int depth_ = 0;
  std::string key_;
};

}  // namespace

PrefsInUse::PrefsInUse(const std::filesystem::path& file, std::optional<long> pid)
    : PrefsLockError(file.string() + ": in use by " +
                     (pid ? "Zamrosa process " + std::to_string(*pid)
                          : std::string("another Zamrosa process")) +
                     "; close that one first, or give this one another --prefs file"),
      pid_(pid) {}

PrefsStore::PrefsStore(EventSink* events) : events_(events) {}

PrefsStore::PrefsStore(std::filesystem::path file, EventSink* events,
                       std::function<void(std::string_view)> log_line, SaveCalls* calls)
    : file_(std::move(file)),
      events_(events),
      log_line_(std::move(log_line)),
      calls_(calls != nullptr ? calls : &system_calls()) {
  // The folder is made here, so the lock can be taken before anything is
  // read; one that cannot be made is reported by the first save.
  std::error_code ec;
  std::filesystem::create_directories(folder_of(*file_), ec);
  lock();
  remove_stale_temps();
  load();
}

PrefsStore::~PrefsStore() = default;  // the lock goes with its descriptor

std::filesystem::path PrefsStore::lock_file(const std::filesystem::path& file) {
  return beside(file, ".lock");
}

namespace {

// What is at `path` that a lock cannot be taken on.
std::string not_a_lock(const std::filesystem::path& path, int error) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) return "it is a symbolic link, which is not followed";
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (S_ISFIFO(st.st_mode)) return "it is a named pipe";
    if (S_ISSOCK(st.st_mode)) return "it is a socket";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  }
  return "it cannot be opened (" + errno_text(error) + ")";
}

// The pid in a lock file. Its holder writes it just after taking the lock,
// so a file found empty is read again for a short while.
std::optional<long> holder_pid(int fd) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    std::array<char, 32> buffer{};
    const ssize_t n = ::pread(fd, buffer.data(), buffer.size() - 1, 0);
    if (n < 0) return std::nullopt;
    char* end = nullptr;
    const long value = std::strtol(buffer.data(), &end, 10);
    if (end != buffer.data() && value > 0) return value;
    ::usleep(4000);
  }
  return std::nullopt;
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::optional<std::string> PrefsStore::lock() {
  const auto path = lock_file(*file_);
  const auto refuse = [&](const std::string& why) {
    throw PrefsLockError(file_->string() + ": cannot hold its lock " + path.string() + ": " + why +
                         "; remove it, or give this run another --prefs file");
  };
  // A lock removed and made again between the open and the flock is opened
  // anew; a name that keeps changing is refused.
  for (int attempt = 0; attempt < 8; ++attempt) {
    // Never through a link, and never blocking on a pipe planted there.
    UniqueFd owned(
        ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!owned && errno == EACCES)
      owned.reset(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!owned) {
      const int error = errno;
      struct stat st {};
      // Nothing there, and nothing can be made there: no save can be made
      // either, so there is no other writer to keep out.
      if (::lstat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return "cannot make its lock " + path.string() + " (" + errno_text(error) + ")";
      refuse(not_a_lock(path, error));
    }
    const int fd = owned.get();
    struct stat st {};
    if (::fstat(fd, &st) != 0) refuse(not_a_lock(path, errno));
    if (!S_ISREG(st.st_mode)) refuse(not_a_lock(path, 0));
    // Another user's file could be held by them for ever, naming any pid.
    if (st.st_uid != ::geteuid())
      refuse("it belongs to another user (uid " + std::to_string(st.st_uid) + ")");
    if (st.st_nlink != 1) refuse("it has other names (hard links)");
    // flock, not fcntl: a lock of each open file, so that two stores in one
    // process exclude each other as two processes do.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK) refuse("it cannot be locked (" + errno_text() + ")");
      throw PrefsInUse(*file_, holder_pid(fd));
    }
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || !same_file(named, st)) continue;
    // Who holds it, for a second instance to name: written over the old
    // pid, then cut to length, so that a reader never finds it empty.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size()))
      (void)!::ftruncate(fd, static_cast<off_t>(pid.size()));
    lock_fd_ = std::move(owned);
    return std::nullopt;
  }
  refuse("it was replaced each time it was opened");
  return std::nullopt;
}

bool PrefsStore::lock_still_held() const {
  struct stat held {};
  struct stat named {};
  return ::fstat(lock_fd_.get(), &held) == 0 && ::lstat(lock_file(*file_).c_str(), &named) == 0 &&
         same_file(held, named);
}

void PrefsStore::remove_stale_temps() const {
  // Only the lock's holder writes temporary files, so any there now were
  // left by a run that was killed inside a save.
  if (!lock_fd_) return;
  const std::string stem = beside(*file_, kTempSuffix).filename().string();
  const std::string prefix = stem.substr(0, stem.size() - 6);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder_of(*file_), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() != stem.size() || !name.starts_with(prefix)) continue;
    struct stat st {};
    if (::lstat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
      ::unlink(entry.path().c_str());
  }
}

void PrefsStore::log(const std::string& line) const {
  if (log_line_) log_line_(line);
}

void PrefsStore::emit(std::string_view detail) const {
  if (events_ != nullptr) events_->event("pref", detail);
}

PrefKey PrefsStore::key(std::string_view name) {
  auto it = slots_.find(name);
  if (it != slots_.end()) return {it->second};
  const auto slot = static_cast<std::uint32_t>(entries_.size());
  entries_.push_back({std::string(name), Type::none, {}});
  ints_.push_back(0);
  slots_.emplace(std::string(name), slot);
  return {slot};
}

std::string PrefsStore::get_text(PrefKey key) const {
  const Entry& e = entries_.at(key.slot);
  return e.type == Type::text ? e.text : std::string();
}

bool PrefsStore::has(std::string_view name) const {
  auto it = slots_.find(name);
  return it != slots_.end() && entries_[it->second].type != Type::none;
}

std::vector<StoredPref> PrefsStore::stored() const {
  std::vector<StoredPref> out;
  for (const auto& [name, slot] : slots_) {
    const Entry& e = entries_[slot];
    if (e.type == Type::integer) out.push_back({name, true, ints_[slot], {}});
    if (e.type == Type::text) out.push_back({name, false, 0, e.text});
  }
  return out;
}

void PrefsStore::preset(const StoredPref& pref) {
  const std::uint32_t slot = key(pref.key).slot;
  Entry& e = entries_[slot];
  e.type = pref.integer ? Type::integer : Type::text;
  ints_[slot] = pref.integer ? pref.value : 0;
  e.text = pref.integer ? std::string() : pref.text;
}

void PrefsStore::set_int(PrefKey key, int value) {
  Entry& e = entries_.at(key.slot);
  e.type = Type::integer;
  ints_[key.slot] = value;
  e.text.clear();
  if (save()) emit(e.name + " " + std::to_string(value));  // reported once it is on disk
}

void PrefsStore::set_text(PrefKey key, std::string_view value) {
  Entry& e = entries_.at(key.slot);
  e.type = Type::text;
  e.text = std::string(value);
  ints_[key.slot] = 0;
  if (save()) emit(e.name + " " + trace_quote(value));
}

std::string PrefsStore::read_values(const std::string& text, std::size_t& count) {
  Recovery recovery;
  json::sax_parse(text, &recovery);
  for (const auto& v : recovery.values) {
    const std::uint32_t slot = key(v.key).slot;
    Entry& e = entries_[slot];
    e.type = v.is_text ? Type::text : Type::integer;
    ints_[slot] = v.is_text ? 0 : v.integer;
    e.text = v.text;
  }
  count = recovery.values.size();
  std::string problem = recovery.error;
  if (problem.empty() && !recovery.skipped.empty()) {
    problem = "holds values that are neither whole numbers nor texts:";
    for (const auto& k : recovery.skipped) problem += " \"" + k + "\"";
  }
  return problem;
}

void PrefsStore::load() {
  const auto& file = *file_;
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
    // A recovery cut short by an older build, which moved the damaged file
    // away before writing the values back, left only the copy: read it.
    const auto kept = beside(file, ".damaged");
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(kept, ec)))
      return;  // a first run
    const FileText read = read_whole_file(kept);
    if (!read.text) return;
    std::size_t count = 0;
    (void)read_values(*read.text, count);
    log("preferences " + file.string() + " is missing; read " + std::to_string(count) +
        " value(s) from the copy kept aside as " + kept.string() + ", which stays as it was");
    if (count > 0) save();
    return;
  }
  // A folder would read as empty, a device or a pipe might never end.
  if (!std::filesystem::is_regular_file(file, ec)) {
    log("preferences " + file.string() + " is not a regular file; starting with no stored values");
    return;
  }

  const FileText read = read_whole_file(file);
  std::size_t count = 0;
  std::string problem = read.text ? std::string() : "cannot be read (" + read.error + ")";
  if (problem.empty()) {
    if (read.text->find_first_not_of(" \t\r\n") == std::string::npos) {
      log("preferences " + file.string() + " is empty; starting with no stored values");
      return;
    }
    problem = read_values(*read.text, count);
  }
  if (problem.empty()) return;

  // A copy of the damaged file is kept aside, so that nothing in it is lost
  // when a save replaces it; until the copy is made, nothing may replace it.
  aside_pending_ = true;
  const auto kept = set_aside();
  log("preferences " + file.string() + " " + problem + "; kept " + std::to_string(count) +
      " value(s)" +
      (kept ? ", the file as it was is saved as " + *kept
            : ", and could not keep a copy of the file aside: " + aside_error_ +
                  "; nothing is saved over it"));
  // What was recovered replaces the damaged file now, not at the next
  // write: a run that stores nothing must not leave the next start with
  // the same damage. Until this save is whole the damaged file stays where
  // it is, so a full disk or a kill leaves it to be read again.
  if (kept) save();
}

std::optional<std::string> PrefsStore::set_aside() {
  const auto& file = *file_;
  auto aside = beside(file, ".damaged");
  // A second name for the damaged file itself: made at once, never over
  // anything already at that name (a copy of an earlier damage, or a link).
  int error = EEXIST;
  for (int n = 1; n < 1000 && error == EEXIST; ++n) {
    if (::link(file.c_str(), aside.c_str()) == 0) {
      aside_pending_ = false;
      return aside.string();
    }
    error = errno;
    aside = beside(file, ".damaged." + std::to_string(n));
  }
  if (error != EPERM && error != EOPNOTSUPP) {
    aside_error_ = errno_text(error);
    return std::nullopt;
  }
  // A file system without hard links: a copy, written as the file is.
  const FileText read = read_whole_file(file);
  if (!read.text) {
    aside_error_ = read.error;
    return std::nullopt;
  }
  std::error_code ec;
  while (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) aside += ".1";
  if (const auto problem = write_atomically(aside, *read.text, *calls_)) {
    aside_error_ = *problem;
    return std::nullopt;
  }
  aside_pending_ = false;
  return aside.string();
}

bool PrefsStore::save() {
  if (!file_) return true;
  if (in_use_) return false;  // said once, when it was found
  const auto& file = *file_;
  json out = json::object();
  for (const auto& [name, slot] : slots_) {
    const Entry& e = entries_[slot];
    if (e.type == Type::integer)
      out[name] = ints_[slot];
    else if (e.type == Type::text)
      out[name] = e.text;
  }
  const std::string text = out.dump(1) + "\n";

  const auto fail = [&](const std::string& why) {
    log("preferences: cannot save " + file.string() + ": " + why +
        "; the value is kept for this run and saved with the next write");
    return false;
  };
  std::error_code ec;
  // Renaming over it would replace a device or a pipe with a file.
  if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec))
    return fail("it is not a regular file");
  const auto dir = folder_of(file);
  if (!std::filesystem::create_directories(dir, ec) && ec)
    return fail("cannot make the folder " + dir.string() + " (" + ec.message() + ")");
  if (!lock_fd_ || !lock_still_held()) {
    // The folder was not there at start, or the lock was removed while
    // held: it is taken (again) now, unless another run took it meanwhile.
    lock_fd_.reset();
    try {
      if (const auto untaken = lock()) return fail(*untaken);
    } catch (const PrefsInUse& e) {
      in_use_ = true;
      log(std::string("preferences: ") + e.what() + "; nothing this run stores is saved");
      return false;
    } catch (const PrefsLockError& e) {
      return fail(e.what());
    }
  }
  if (aside_pending_ && !set_aside())
    return fail("the damaged file could not be moved aside (" + aside_error_ +
                "), and a save would replace it");

  if (const auto problem = write_atomically(file, text, *calls_)) return fail(*problem);
  return true;
}

}  // namespace zamrosa
