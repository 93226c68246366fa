#include "engine/prefs_store.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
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

std::string errno_text() { return std::strerror(errno); }

}  // namespace

PrefsStore::PrefsStore(EventSink* events) : events_(events) {}

PrefsStore::PrefsStore(std::filesystem::path file, EventSink* events,
                       std::function<void(std::string_view)> log_line)
    : file_(std::move(file)), events_(events), log_line_(std::move(log_line)) {
  load();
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
  entries_.push_back({std::string(name), Type::none, 0, {}});
  slots_.emplace(std::string(name), slot);
  return {slot};
}

int PrefsStore::get_int(PrefKey key) const {
  const Entry& e = entries_.at(key.slot);
  return e.type == Type::integer ? e.integer : 0;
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
    if (e.type == Type::integer) out.push_back({name, true, e.integer, {}});
    if (e.type == Type::text) out.push_back({name, false, 0, e.text});
  }
  return out;
}

void PrefsStore::preset(const StoredPref& pref) {
  Entry& e = entries_.at(key(pref.key).slot);
  e.type = pref.integer ? Type::integer : Type::text;
  e.integer = pref.integer ? pref.value : 0;
  e.text = pref.integer ? std::string() : pref.text;
}

void PrefsStore::set_int(PrefKey key, int value) {
  Entry& e = entries_.at(key.slot);
  e.type = Type::integer;
  e.integer = value;
  e.text.clear();
  if (save()) emit(e.name + " " + std::to_string(value));  // reported once it is on disk
}

void PrefsStore::set_text(PrefKey key, std::string_view value) {
  Entry& e = entries_.at(key.slot);
  e.type = Type::text;
  e.text = std::string(value);
  e.integer = 0;
  if (save()) emit(e.name + " " + trace_quote(value));
}

void PrefsStore::load() {
  const auto& file = *file_;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;  // a first run
  // A folder would read as empty, a device or a pipe might never end.
  if (!std::filesystem::is_regular_file(file, ec)) {
    log("preferences " + file.string() + " is not a regular file; starting with no stored values");
    return;
  }

  std::string text;
  std::string problem;
  {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      problem = "cannot be read (" + errno_text() + ")";
    } else {
      std::ostringstream buffer;
      buffer << in.rdbuf();
      text = buffer.str();
    }
  }
  Recovery recovery;
  if (problem.empty()) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
      log("preferences " + file.string() + " is empty; starting with no stored values");
      return;
    }
    json::sax_parse(text, &recovery);
    for (const auto& v : recovery.values) {
      Entry& e = entries_[key(v.key).slot];
      e.type = v.is_text ? Type::text : Type::integer;
      e.integer = v.integer;
      e.text = v.text;
    }
    problem = recovery.error;
    if (problem.empty() && !recovery.skipped.empty()) {
      problem = "holds values that are neither whole numbers nor texts:";
      for (const auto& k : recovery.skipped) problem += " \"" + k + "\"";
    }
  }
  if (problem.empty()) return;

  // Keep the damaged file aside, so that nothing in it is lost when the next
  // write replaces it.
  auto aside = file;
  aside += ".damaged";
  for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
    aside = file;
    aside += ".damaged." + std::to_string(n);
  }
  std::filesystem::rename(file, aside, ec);
  log("preferences " + file.string() + " " + problem + "; kept " +
      std::to_string(recovery.values.size()) + " value(s)" +
      (ec ? ", and could not move the file aside: " + ec.message()
          : ", the file as it was is saved as " + aside.string()));
}

bool PrefsStore::save() {
  if (!file_) return true;
  const auto& file = *file_;
  json out = json::object();
  for (const auto& [name, slot] : slots_) {
    const Entry& e = entries_[slot];
    if (e.type == Type::integer)
      out[name] = e.integer;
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
  const auto dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  std::filesystem::create_directories(dir, ec);
  auto temp = file;
  temp += ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fail(errno_text());
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string why = errno_text();
      ::close(fd);
      ::unlink(temp.c_str());
      return fail(why);
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    const std::string why = errno_text();
    ::close(fd);
    ::unlink(temp.c_str());
    return fail(why);
  }
  ::close(fd);
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    const std::string why = errno_text();
    ::unlink(temp.c_str());
    return fail(why);
  }
  // The rename itself must reach the disk too.
  const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return true;
}

}  // namespace zamrosa
