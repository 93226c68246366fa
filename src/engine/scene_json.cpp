#include "engine/scene_json.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/content_source.hpp"
#include "engine/files.hpp"
#include "engine/scene_file.hpp"

namespace zamrosa::scene_json {
namespace {

using nlohmann::json;

// "FILE:LINE:COLUMN: bad JSON: WHAT" for an error at byte `byte` (counted
// from 1, as the JSON library counts) of `text`.
[[noreturn]] void bad_json(std::string_view text, const std::filesystem::path& file,
                           std::size_t byte, std::string what) {
  // Turn the byte offset into a line and column a person can find.
  std::size_t line = 1;
  std::size_t column = 1;
  const std::size_t end = std::min<std::size_t>(byte == 0 ? 0 : byte - 1, text.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  if (auto colon = what.find("error: "); colon != std::string::npos) what = what.substr(colon + 7);
  throw SceneError(file.string() + ":" + std::to_string(line) + ":" + std::to_string(column) +
                   ": bad JSON: " + what);
}

// The JSON library's streaming reader, for text the fast parser refused:
// either its error, at the place it stopped, or the text written again in a
// plain form both read alike. The fast parser refuses a little that the
// library reads (a byte-order mark, a whole number beyond 64 bits, nesting
// past its depth, a NUL ending the text early); the rewriting keeps what the
// library made of those. Written event by event, so that no depth of
// nesting recurses.
class Rewriter final : public nlohmann::json_sax<json> {
 public:
  bool null() override { return scalar("null"); }
  bool boolean(bool v) override { return scalar(v ? "true" : "false"); }
  bool number_integer(number_integer_t v) override { return number(v); }
  bool number_unsigned(number_unsigned_t v) override { return number(v); }
  bool number_float(number_float_t v, const string_t&) override {
    const std::size_t start = out.size();
    // The library's own shortest form: libc++ 14 has no to_chars for doubles.
    separate();
    out += json(v).dump();
    // Still a fraction when it has a whole value ("1e20" is read as "1e+20").
    if (out.find_first_of(".eE", start) == std::string::npos) out += ".0";
    return true;
  }
  bool string(string_t& v) override {
    separate();
    quoted(v);
    return true;
  }
  bool binary(binary_t&) override { return false; }  // not in JSON text
  bool start_object(std::size_t) override { return open('{'); }
  bool key(string_t& k) override {
    separate();
    quoted(k);
    out += ':';
    first_ = true;
    return true;
  }
  bool end_object() override { return close('}'); }
  bool start_array(std::size_t) override { return open('['); }
  bool end_array() override { return close(']'); }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& e) override {
    error_at = position;
    error = e.what();
    return false;
  }

  std::string out;
  std::size_t max_depth = 0;
  std::size_t error_at = 0;
  std::string error;

 private:
  void separate() {
    if (!first_) out += ',';
    first_ = false;
  }
  bool scalar(std::string_view text) {
    separate();
    out += text;
    return true;
  }
  template <class T>
  bool number(T v) {
    separate();
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, written.ptr);
    return true;
  }
  void quoted(std::string_view text) {
    out += '"';
    for (const char c : text) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += c;
      } else if (static_cast<unsigned char>(c) < 0x20) {
        static constexpr char kHex[] = "0123456789abcdef";
        out += "\\u00";
        out += kHex[(c >> 4) & 0xF];
        out += kHex[c & 0xF];
      } else {
        out += c;
      }
    }
    out += '"';
  }
  bool open(char c) {
    separate();
    out += c;
    first_ = true;
    max_depth = std::max(max_depth, ++depth_);
    return true;
  }
  bool close(char c) {
    out += c;
    first_ = false;
    --depth_;
    return true;
  }

  bool first_ = true;
  std::size_t depth_ = 0;
};

}  // namespace

std::string read_file(const std::filesystem::path& file) {
  FileText read = read_whole_file(file, kPadding);
  if (!read.text) throw SceneError(file.string() + ": cannot be read (" + read.error + ")");
  return std::move(*read.text);
}

std::string read_file(const ContentSource& content, const std::filesystem::path& file) {
  FileText read = content.read(file, kPadding);
  if (!read.text) throw SceneError(file.string() + ": cannot be read");
  return std::move(*read.text);
}

json parse_list(std::string_view text, const std::filesystem::path& file) {
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    bad_json(text, file, e.byte, e.what());
  } catch (const json::out_of_range& e) {
    // A number too large for a double: no position is given, but the number is.
    std::string what = e.what();
    if (auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
    throw SceneError(file.string() + ": bad JSON: " + what);
  }
}

std::size_t Value::size() const {
  const auto array = items();
  const std::size_t counted = array.size();
  // The parser's count stops at 0xFFFFFF.
  return counted < 0xFFFFFF ? counted
                            : static_cast<std::size_t>(std::distance(array.begin(), array.end()));
}

std::optional<Value> Value::find(std::string_view name) const {
  std::optional<Value> found;
  for (const auto [key, value] : object())
    if (key == name) found = Value(value);  // the last of equal keys
  return found;
}

void Value::members(std::vector<Member>& out) const {
  out.clear();
  for (const auto [key, value] : object()) out.push_back({key, value});
  std::stable_sort(out.begin(), out.end(),
                   [](const Member& a, const Member& b) { return a.key < b.key; });
  // Of a run of equal keys, the last.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < out.size(); ++i)
    if (i + 1 == out.size() || out[i].key != out[i + 1].key) out[kept++] = out[i];
  out.resize(kept);
}

bool Value::only_keys(std::initializer_list<std::string_view> keys,
                      std::vector<std::string_view>& unknown) const {
  unknown.clear();
  for (const auto [key, value] : object())
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) unknown.push_back(key);
  std::sort(unknown.begin(), unknown.end());
  unknown.erase(std::unique(unknown.begin(), unknown.end()), unknown.end());
  return unknown.empty();
}

bool Value::pick(std::span<const std::string_view> keys, std::span<std::optional<Value>> found,
                 std::vector<std::string_view>& unknown) const {
  unknown.clear();
  for (const auto member : object()) {
    const std::string_view key = member.key;
    // Compared here, letter by letter: keys are short and mostly differ in
    // length or first letter, and a call to compare texts cost more than
    // the rest of the look.
    const auto at = std::find_if(keys.begin(), keys.end(), [key](std::string_view k) {
      if (k.size() != key.size()) return false;
      for (std::size_t i = 0; i < k.size(); ++i)
        if (k[i] != key[i]) return false;
      return true;
    });
    if (at == keys.end())
      unknown.push_back(key);
    else
      found[static_cast<std::size_t>(at - keys.begin())] =
          Value(member.value);  // the last of equal keys
  }
  if (unknown.empty()) return true;
  std::sort(unknown.begin(), unknown.end());
  unknown.erase(std::unique(unknown.begin(), unknown.end()), unknown.end());
  return false;
}

namespace {
struct SharedParser {
  simdjson::dom::parser parser;
  bool busy = false;
};
thread_local SharedParser shared_parser;
}  // namespace

simdjson::dom::parser& Document::take_parser() {
  if (!shared_parser.busy) {
    shared_parser.busy = true;
    took_shared_ = true;
    return shared_parser.parser;
  }
  own_ = std::make_unique<simdjson::dom::parser>();
  return *own_;
}

Document::~Document() {
  if (took_shared_) shared_parser.busy = false;
}

Document::Document(std::string_view text, const std::filesystem::path& file, bool padded) {
  // The parser's offsets are 32 bits wide.
  if (text.size() >= UINT32_MAX) throw SceneError(file.string() + ": too large to be a scene file");
  parser_ = &take_parser();
  // Given back if this throws, as no destructor runs then.
  struct GiveBack {
    Document& doc;
    bool done = false;
    ~GiveBack() {
      if (!done && doc.took_shared_) shared_parser.busy = false;
    }
  } give_back{*this};
  simdjson::dom::parser& parser = *parser_;
  auto parsed = parser.parse(text.data(), text.size(), !padded);
  if (parsed.error() == simdjson::SUCCESS) {
    root_ = parsed.value_unsafe();
    give_back.done = true;
    return;
  }
  Rewriter library;
  if (!json::sax_parse(text, &library)) bad_json(text, file, library.error_at, library.error);
  if (parser.allocate(library.out.size(), library.max_depth + 1) == simdjson::SUCCESS)
    parsed = parser.parse(library.out);
  if (parsed.error() != simdjson::SUCCESS)
    throw SceneError(file.string() + ": bad JSON: " + simdjson::error_message(parsed.error()));
  root_ = parsed.value_unsafe();
  give_back.done = true;
}

}  // namespace zamrosa::scene_json
