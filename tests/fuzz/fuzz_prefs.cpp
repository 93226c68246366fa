// Fuzzes the preferences store with the input as the text of its file.
//
// The JSON library is the oracle. A file it reads as an object of whole
// numbers (that fit an int) and texts loads with no log line and serves
// exactly those values. Any other file gives exactly one log line naming the
// file, and is kept aside as FILE.damaged byte for byte (a blank one is
// only reported). Either way the next write must leave a file the library
// reads, holding what the store serves, and a store opened on it again must
// find nothing wrong. Anything escaping, a crash or a sanitizer report is a
// finding too.
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/prefs_store.hpp"
#include "temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Value = std::variant<int, std::string>;

[[noreturn]] void broken(const std::string& what) {
  std::fprintf(stderr, "fuzz_prefs: finding: %s\n", what.c_str());
  std::abort();
}

// Writes fsync: a folder in memory keeps each input quick where there is one.
// ZAMROSA_FUZZ_PREFS_DIR names the folder to work in.
fs::path work_base() {
  std::error_code ec;
  const char* env = std::getenv("ZAMROSA_FUZZ_PREFS_DIR");
  return env != nullptr ? fs::path(env)
         : fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
             ? fs::path("/dev/shm")
             : fs::temp_directory_path();
}

struct Folder : zamrosa::fuzz::TempFolder {
  fs::path file;
  Folder() : TempFolder(work_base(), "fuzz_prefs"), file(root / "prefs.json") {}
};

const Folder& folder() {
  static const Folder f;
  return f;
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool fits(const json& v) {
  if (v.is_string()) return true;
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= INT_MAX;
  return v.is_number_integer() && v.get<std::int64_t>() >= INT_MIN &&
         v.get<std::int64_t>() <= INT_MAX;
}

// The values of a clean file, as the library reads it (of a key given twice,
// the last); none for any other. A value that does not fit makes the file
// unclean even when a later one of the same key fits: it is still in the file.
std::optional<std::map<std::string, Value>> clean_values(const std::string& text) {
  bool unfit = false;
  const auto every_value = [&unfit](int depth, json::parse_event_t event, json& parsed) {
    using E = json::parse_event_t;
    if (depth == 1 &&
        ((event == E::value && !fits(parsed)) || event == E::object_end || event == E::array_end))
      unfit = true;
    return true;
  };
  const json root = json::parse(text, every_value, false);
  if (root.is_discarded() || !root.is_object() || unfit) return std::nullopt;
  std::map<std::string, Value> values;
  for (const auto& [key, v] : root.items()) {
    if (v.is_string())
      values[key] = v.get<std::string>();
    else
      values[key] = static_cast<int>(v.get<std::int64_t>());
  }
  return values;
}

void serves(zamrosa::PrefsStore& store, const std::string& key, const Value& value,
            const char* when) {
  if (!store.has(key)) broken(std::string(when) + ": key \"" + key + "\" is not served");
  if (const int* n = std::get_if<int>(&value)) {
    if (store.get_int(key) != *n) broken(std::string(when) + ": key \"" + key + "\" differs");
  } else if (store.get_text(key) != std::get<std::string>(value)) {
    broken(std::string(when) + ": text \"" + key + "\" differs");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Folder& f = folder();
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(f.root)) left.push_back(entry.path());
  for (const auto& path : left) fs::remove_all(path);
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(f.file, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }

  std::vector<std::string> logs;
  const auto sink = [&logs](std::string_view line) { logs.emplace_back(line); };
  // One store at a time holds a file: this one is gone before the next.
  auto store = std::make_unique<zamrosa::PrefsStore>(f.file, nullptr, sink);

  const auto clean = clean_values(text);
  const bool blank = text.find_first_not_of(" \t\r\n") == std::string::npos;
  auto aside = f.file;
  aside += ".damaged";
  if (clean) {
    if (!logs.empty()) broken("a clean file was reported: " + logs[0]);
    for (const auto& [key, value] : *clean) serves(*store, key, value, "on load");
  } else {
    if (logs.size() != 1) broken("a bad file gave " + std::to_string(logs.size()) + " log lines");
    if (logs[0].find(f.file.string()) == std::string::npos)
      broken("the log line does not name the file: " + logs[0]);
    if (blank) {
      if (fs::exists(aside)) broken("a blank file was kept aside");
    } else if (!fs::exists(aside) || contents(aside) != text) {
      broken("the bad file was not kept aside as it was: " + logs[0]);
    }
  }

  // The next write leaves a clean file holding what the store serves.
  logs.clear();
  store->set_int("fuzz.later", 1);
  if (!logs.empty()) broken("the write after the load was reported: " + logs[0]);
  const auto saved = clean_values(contents(f.file));
  if (!saved) broken("the file written does not read back");
  for (const auto& [key, value] : *saved) serves(*store, key, value, "after the write");
  if (clean)
    for (const auto& [key, value] : *clean)
      if (key != "fuzz.later" && (!saved->contains(key) || saved->at(key) != value))
        broken("the write lost key \"" + key + "\"");

  store.reset();
  zamrosa::PrefsStore again(f.file, nullptr, sink);
  if (!logs.empty()) broken("the file written was reported when read again: " + logs[0]);
  for (const auto& [key, value] : *saved) serves(again, key, value, "read again");
  return 0;
}
