#include "engine/scene_file.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace zamrosa {
namespace {

using nlohmann::json;

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SceneError(file.string() + ": cannot be read");
  // Read into a string of the file's size: a string stream grows by copies
  // and copies once more at the end, and at start-up every page it touches
  // is a page fault.
  std::string text;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > 0) {
    text.resize(static_cast<std::size_t>(size));
    in.read(text.data(), size);
    text.resize(static_cast<std::size_t>(in.gcount()));
  }
  // Whatever is left (a file that grew, or one whose size cannot be told).
  std::ostringstream rest;
  if (in.good() && in.peek() != std::ifstream::traits_type::eof()) {
    rest << in.rdbuf();
    text += rest.str();
  }
  if (in.bad()) throw SceneError(file.string() + ": cannot be read");
  return text;
}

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

// The scene list, a small file, is read into the JSON library's own tree.
json parse_json(std::string_view text, const std::filesystem::path& file) {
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

// --- the scene file's tree ----------------------------------------------------
//
// Scene files are read into this flat tree rather than the JSON library's:
// level1 is 300 KB, and a tree of maps and strings costs a heap block per key
// and value and took most of the time of preparing it. Values sit in one
// array; an array's elements and an object's members are runs of two others,
// texts are runs of one buffer. An object's members are sorted by key, the
// last of equal keys kept, as the library's tree has them, so that lookups
// and messages come out the same.

enum class JsonKind : std::uint8_t {
  null,
  boolean,
  integer,
  unsigned_integer,
  real,
  text,
  array,
  object
};

struct JsonNode {
  JsonKind kind = JsonKind::null;
  bool flag = false;
  std::uint32_t first = 0;  // where its text, elements or members start
  std::uint32_t count = 0;  // and how many there are
  union {
    std::int64_t integer = 0;
    std::uint64_t unsigned_integer;
    double real;
  };
};

struct JsonMember {
  std::uint32_t key_first;
  std::uint32_t key_count;
  std::uint32_t value;
};

struct JsonDoc {
  std::vector<JsonNode> nodes;  // the root first
  std::vector<std::uint32_t> items;
  std::vector<JsonMember> members;
  std::string texts;
};

// A value of a JsonDoc, with the questions the reader asks of it.
class JsonValue {
 public:
  JsonValue(const JsonDoc& doc, std::uint32_t index) : doc_(&doc), node_(&doc.nodes[index]) {}

  [[nodiscard]] bool is_null() const { return node_->kind == JsonKind::null; }
  [[nodiscard]] bool is_boolean() const { return node_->kind == JsonKind::boolean; }
  [[nodiscard]] bool is_string() const { return node_->kind == JsonKind::text; }
  [[nodiscard]] bool is_array() const { return node_->kind == JsonKind::array; }
  [[nodiscard]] bool is_object() const { return node_->kind == JsonKind::object; }
  [[nodiscard]] bool is_number_integer() const {
    return node_->kind == JsonKind::integer || node_->kind == JsonKind::unsigned_integer;
  }
  [[nodiscard]] bool is_number() const {
    return is_number_integer() || node_->kind == JsonKind::real;
  }

  // Elements of an array, members of an object.
  [[nodiscard]] std::size_t size() const { return node_->count; }
  [[nodiscard]] JsonValue operator[](std::size_t i) const {
    return {*doc_, doc_->items[node_->first + i]};
  }
  [[nodiscard]] std::string_view key(std::size_t m) const {
    const JsonMember& member = doc_->members[node_->first + m];
    return text_at(member.key_first, member.key_count);
  }
  [[nodiscard]] JsonValue value(std::size_t m) const {
    return {*doc_, doc_->members[node_->first + m].value};
  }
  [[nodiscard]] std::optional<JsonValue> find(std::string_view name) const {
    // Scene objects have a dozen keys at most: a scan, which mostly compares
    // lengths, beats halving there.
    if (size() <= 16) {
      for (std::size_t m = 0; m < size(); ++m)
        if (key(m) == name) return value(m);
      return std::nullopt;
    }
    std::size_t low = 0;
    std::size_t high = size();
    while (low < high) {
      const std::size_t mid = (low + high) / 2;
      if (key(mid) < name)
        low = mid + 1;
      else
        high = mid;
    }
    if (low < size() && key(low) == name) return value(low);
    return std::nullopt;
  }

  [[nodiscard]] std::string_view text() const { return text_at(node_->first, node_->count); }
  [[nodiscard]] std::string string() const { return std::string(text()); }
  [[nodiscard]] bool boolean() const { return node_->flag; }
  // A number converted as the JSON library converts it.
  template <class T>
  [[nodiscard]] T number() const {
    switch (node_->kind) {
      case JsonKind::integer:
        return static_cast<T>(node_->integer);
      case JsonKind::unsigned_integer:
        return static_cast<T>(node_->unsigned_integer);
      default:
        return static_cast<T>(node_->real);
    }
  }

 private:
  [[nodiscard]] std::string_view text_at(std::uint32_t first, std::uint32_t count) const {
    return {doc_->texts.data() + first, count};
  }
  const JsonDoc* doc_;
  const JsonNode* node_;
};

// Builds a JsonDoc from a stream of values, keys, opens and closes.
class JsonBuilder {
 public:
  explicit JsonBuilder(JsonDoc& doc) : doc_(doc) {}

  std::string& texts() { return doc_.texts; }
  [[nodiscard]] bool open() const { return !open_.empty(); }
  [[nodiscard]] bool in_object() const {
    return doc_.nodes[open_.back().node].kind == JsonKind::object;
  }

  void add(const JsonNode& node) {
    const auto index = static_cast<std::uint32_t>(doc_.nodes.size());
    doc_.nodes.push_back(node);
    if (open_.empty()) return;
    if (in_object())
      members_.back().value = index;  // its key came just before
    else
      items_.push_back(index);
  }
  // A text already appended to texts() from `first` on.
  void text(std::size_t first) {
    JsonNode node;
    node.kind = JsonKind::text;
    node.first = static_cast<std::uint32_t>(first);
    node.count = static_cast<std::uint32_t>(doc_.texts.size() - first);
    add(node);
  }
  void key(std::size_t first) {
    members_.push_back({static_cast<std::uint32_t>(first),
                        static_cast<std::uint32_t>(doc_.texts.size() - first), 0});
  }
  void start(JsonKind kind) {
    JsonNode node;
    node.kind = kind;
    const auto index = static_cast<std::uint32_t>(doc_.nodes.size());
    add(node);
    open_.push_back({index, static_cast<std::uint32_t>(kind == JsonKind::object ? members_.size()
                                                                                : items_.size())});
  }
  void finish() {
    const Open o = open_.back();
    open_.pop_back();
    JsonNode& node = doc_.nodes[o.node];
    if (node.kind == JsonKind::array) {
      node.first = static_cast<std::uint32_t>(doc_.items.size());
      node.count = static_cast<std::uint32_t>(items_.size() - o.start);
      doc_.items.insert(doc_.items.end(), items_.begin() + o.start, items_.end());
      items_.resize(o.start);
      return;
    }
    const auto begin = members_.begin() + o.start;
    const auto by_key = [this](const JsonMember& a, const JsonMember& b) {
      return key_of(a) < key_of(b);
    };
    // Objects are small: an insertion sort, stable and with no scratch memory.
    if (members_.end() - begin <= 16) {
      for (auto i = begin; i != members_.end(); ++i)
        for (auto j = i; j != begin && by_key(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
    } else {
      std::stable_sort(begin, members_.end(), by_key);
    }
    node.first = static_cast<std::uint32_t>(doc_.members.size());
    for (auto i = begin; i != members_.end(); ++i)
      if (i + 1 == members_.end() || key_of(*i) != key_of(*(i + 1))) doc_.members.push_back(*i);
    node.count = static_cast<std::uint32_t>(doc_.members.size() - node.first);
    members_.resize(o.start);
  }

 private:
  struct Open {
    std::uint32_t node;
    std::uint32_t start;  // its first pending element or member
  };
  [[nodiscard]] std::string_view key_of(const JsonMember& m) const {
    return {doc_.texts.data() + m.key_first, m.key_count};
  }

  JsonDoc& doc_;
  std::vector<Open> open_;
  std::vector<std::uint32_t> items_;
  std::vector<JsonMember> members_;
};

// The JSON library's reader, feeding the builder event by event, with its
// error at the place it stopped.
class LibraryJson final : public nlohmann::json_sax<json> {
 public:
  explicit LibraryJson(JsonBuilder& out) : out_(out) {}

  bool null() override { return scalar({}); }
  bool boolean(bool v) override {
    JsonNode node;
    node.kind = JsonKind::boolean;
    node.flag = v;
    return scalar(node);
  }
  bool number_integer(number_integer_t v) override {
    JsonNode node;
    node.kind = JsonKind::integer;
    node.integer = v;
    return scalar(node);
  }
  bool number_unsigned(number_unsigned_t v) override {
    JsonNode node;
    node.kind = JsonKind::unsigned_integer;
    node.unsigned_integer = v;
    return scalar(node);
  }
  bool number_float(number_float_t v, const string_t&) override {
    JsonNode node;
    node.kind = JsonKind::real;
    node.real = v;
    return scalar(node);
  }
  bool string(string_t& v) override {
    const std::size_t first = out_.texts().size();
    out_.texts() += v;
    out_.text(first);
    return true;
  }
  bool binary(binary_t&) override { return false; }  // not in JSON text
  bool start_object(std::size_t) override {
    out_.start(JsonKind::object);
    return true;
  }
  bool key(string_t& k) override {
    const std::size_t first = out_.texts().size();
    out_.texts() += k;
    out_.key(first);
    return true;
  }
  bool end_object() override {
    out_.finish();
    return true;
  }
  bool start_array(std::size_t) override {
    out_.start(JsonKind::array);
    return true;
  }
  bool end_array() override {
    out_.finish();
    return true;
  }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& e) override {
    error_at = position;
    error = e.what();
    return false;
  }

  std::size_t error_at = 0;
  std::string error;

 private:
  bool scalar(const JsonNode& node) {
    out_.add(node);
    return true;
  }
  JsonBuilder& out_;
};

JsonDoc read_json(std::string_view text, const std::filesystem::path& file) {
  // Offsets in the tree are 32 bits wide.
  if (text.size() >= UINT32_MAX) throw SceneError(file.string() + ": too large to be a scene file");
  JsonDoc doc;
  // Room for what the text can hold at most, roughly, so that the arrays
  // are not copied as they grow; pages not written to cost nothing.
  doc.nodes.reserve(text.size() / 8);
  doc.items.reserve(text.size() / 16);
  doc.members.reserve(text.size() / 16);
  doc.texts.reserve(text.size() / 2);
  JsonBuilder builder(doc);
  LibraryJson library(builder);
  if (!json::sax_parse(text, &library)) bad_json(text, file, library.error_at, library.error);
  return doc;
}

// Where something stands in the file, for messages. The parts are chained
// and joined into text only when a message is made: a good scene makes none,
// and level1 has thousands of places.
class Place {
 public:
  // The object `index` of `objects`, as "object "NAME" (objects[0].children[1])".
  Place(const std::vector<PreparedObject>& objects, std::uint32_t index)
      : objects_(&objects), object_(index) {}
  // `outer`, then `before`, `text` and `after`, then "[index]" for an index.
  Place(const Place& outer, std::string_view before, std::string_view text = {},
        std::string_view after = {}, std::optional<std::size_t> index = std::nullopt)
      : outer_(&outer), before_(before), text_(text), after_(after), index_(index) {}

  [[nodiscard]] std::string str() const {
    if (objects_ != nullptr) {
      const auto& o = (*objects_)[object_];
      return "object \"" + o.name + "\" (" + o.place + ")";
    }
    std::string out = outer_->str();
    out += before_;
    out += text_;
    out += after_;
    if (index_) out += "[" + std::to_string(*index_) + "]";
    return out;
  }

 private:
  const std::vector<PreparedObject>* objects_ = nullptr;
  std::uint32_t object_ = 0;
  const Place* outer_ = nullptr;
  std::string_view before_, text_, after_;
  std::optional<std::size_t> index_;
};

// Objects nest at most this deep. The reader recurses, and every object keeps
// its place in the file: without a limit a deep enough file overflows the
// stack or takes memory growing with the square of its depth.
constexpr int kMaxDepth = 64;

class Reader {
 public:
  Reader(const std::filesystem::path& file, const ClassRegistry& classes,
         const std::filesystem::path& content, PreparedScene& out)
      : file_(file), classes_(classes), content_(content), out_(out) {}

  // Reads the whole file, then throws with every problem found, so that an
  // author sees them all in one run. A problem loses only the part it is in
  // (a key, a field, a binding, an object that cannot be named).
  void read(const JsonValue& root) {
    if (!root.is_object()) fail("the top level", "must be an object with \"objects\"");
    attempt([&] { only_keys(root, {"objects"}, "the top level"); });
    const auto objects = root.find("objects");
    if (!objects || !objects->is_array())
      fail("the top level", "\"objects\" must be a list of objects");
    for (std::size_t i = 0; i < objects->size(); ++i)
      attempt([&] { collect((*objects)[i], -1, "objects[" + std::to_string(i) + "]", 1); });
    // Every behaviour first, so that a button may bind to an object later in the file.
    for (std::size_t i = 0; i < sources_.size(); ++i) behaviours(static_cast<std::uint32_t>(i));
    for (std::size_t i = 0; i < sources_.size(); ++i) bindings(static_cast<std::uint32_t>(i));
    if (!problems_.empty()) throw SceneError(problems_);
  }

 private:
  template <class Step>
  void attempt(const Step& step) {
    try {
      step();
    } catch (const SceneError& e) {
      problems_.insert(problems_.end(), e.problems().begin(), e.problems().end());
    }
  }
  // The same, for a step of the object `index`.
  template <class Step>
  void attempt(std::uint32_t index, const Step& step) {
    const std::size_t before = problems_.size();
    attempt(step);
    if (problems_.size() > before) troubled_.push_back(index);
  }

 public:
  [[nodiscard]] std::vector<std::uint32_t> troubled() const {
    std::vector<std::uint32_t> out = troubled_;
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }

 private:
  [[noreturn]] void fail(const std::string& place, const std::string& problem) const {
    throw SceneError(file_.string() + ": " + place + ": " + problem);
  }
  [[noreturn]] void fail(const Place& place, const std::string& problem) const {
    fail(place.str(), problem);
  }

  template <class Where>
  void only_keys(const JsonValue& j, std::initializer_list<std::string_view> keys,
                 const Where& place) {
    for (std::size_t m = 0; m < j.size(); ++m) {
      const std::string_view key = j.key(m);
      bool known = false;
      for (auto k : keys) known = known || key == k;
      if (!known) attempt([&] { fail(place, "unknown key \"" + std::string(key) + "\""); });
    }
  }

  [[nodiscard]] Place object_place(std::uint32_t index) const { return {out_.objects, index}; }

  // Pass one: every object, parents first, with its id.
  void collect(const JsonValue& j, std::int32_t parent, const std::string& place, int depth) {
    if (!j.is_object()) fail(place, "must be an object");
    const auto name = j.find("name");
    if (!name || !name->is_string() || name->text().empty()) fail(place, "needs a \"name\" text");

    const auto index = static_cast<std::uint32_t>(out_.objects.size());
    PreparedObject& o = out_.objects.emplace_back();
    o.name = name->string();
    o.place = place;
    o.parent = parent;
    sources_.push_back(j);
    const Place here = object_place(index);
    only_keys(j,
              {"name", "id", "active", "rect", "color", "picture", "pictureFit", "text", "textSize",
               "button", "behaviours", "children"},
              here);

    // A bad id leaves the name as the id, so that references to the
    // object do not add problems of their own.
    std::string_view id = name->text();
    attempt(index, [&] {
      if (const auto v = j.find("id")) {
        if (!v->is_string() || v->text().empty()) fail(here, "\"id\" must be a text");
        if (!explicit_ids_.insert(v->text()).second)
          fail(here, "id \"" + v->string() + "\" is used twice");
        id = v->text();
      }
    });
    Ids& ids = ids_[id];
    if (ids.count++ == 0) ids.first = index;

    // `o` may move as children are added: each step indexes afresh.
    attempt(index, [&] {
      if (const auto v = j.find("active")) {
        if (!v->is_boolean()) fail(here, "\"active\" must be true or false");
        out_.objects[index].active = v->boolean();
      }
    });
    attempt(index, [&] {
      if (const auto v = j.find("rect")) out_.objects[index].rect = read_rect(*v, here);
    });
    attempt(index, [&] {
      if (const auto v = j.find("color")) out_.objects[index].color = read_color(*v, here);
    });
    attempt(index, [&] {
      if (const auto v = j.find("picture")) {
        const std::int32_t picture_index = picture(*v, Place(here, ", \"picture\""));
        out_.objects[index].picture = picture_index;
      }
    });
    attempt(index, [&] {
      if (const auto v = j.find("pictureFit")) {
        if (!v->is_string() || (v->text() != "contain" && v->text() != "fill"))
          fail(here, "\"pictureFit\" must be \"contain\" or \"fill\"");
        out_.objects[index].picture_fill = v->text() == "fill";
      }
    });
    attempt(index, [&] {
      if (const auto v = j.find("text")) {
        if (!v->is_string()) fail(here, "\"text\" must be a text");
        out_.objects[index].text = v->string();
      }
    });
    attempt(index, [&] {
      if (const auto v = j.find("textSize")) {
        if (!v->is_number() || v->number<double>() <= 0 || v->number<double>() > 1)
          fail(here, "\"textSize\" must be a number above 0 and at most 1");
        out_.objects[index].text_size = v->number<float>();
      }
    });
    attempt(index, [&] {
      if (const auto v = j.find("button")) {
        if (!v->is_array()) fail(here, "\"button\" must be a list of bindings (it may be empty)");
        out_.objects[index].button = true;
      }
    });
    attempt(index, [&] {
      if (const auto v = j.find("behaviours"); v && !v->is_array())
        fail(here, "\"behaviours\" must be a list");
    });
    if (const auto children = j.find("children")) {
      if (!children->is_array()) fail(here, "\"children\" must be a list");
      if (depth >= kMaxDepth && children->size() > 0)
        fail(here, "children nest deeper than " + std::to_string(kMaxDepth) + " levels");
      for (std::size_t i = 0; i < children->size(); ++i)
        attempt([&] {
          collect((*children)[i], static_cast<std::int32_t>(index),
                  place + ".children[" + std::to_string(i) + "]", depth + 1);
        });
    }
  }

  Rect read_rect(const JsonValue& v, const Place& here) const {
    if (!v.is_array() || v.size() != 4)
      fail(here, "\"rect\" must be [x, y, width, height] in fractions of the screen");
    float f[4];
    for (std::size_t i = 0; i < 4; ++i) {
      if (!v[i].is_number()) fail(here, "\"rect\" must hold four numbers");
      f[i] = v[i].number<float>();
    }
    if (f[2] < 0 || f[3] < 0) fail(here, "\"rect\" width and height must not be negative");
    return {f[0], f[1], f[2], f[3]};
  }

  Color read_color(const JsonValue& v, const Place& here) const {
    const std::string bad = "\"color\" must be \"#rrggbb\" or \"#rrggbbaa\"";
    if (!v.is_string()) fail(here, bad);
    const std::string_view s = v.text();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') fail(here, bad);
    auto byte = [&](std::size_t at) {
      unsigned value = 0;
      for (std::size_t i = at; i < at + 2; ++i) {
        const char c = s[i];
        unsigned d = 0;
        if (c >= '0' && c <= '9')
          d = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
          d = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
          d = static_cast<unsigned>(c - 'A' + 10);
        else
          fail(here, bad);
        value = value * 16 + d;
      }
      return static_cast<std::uint8_t>(value);
    };
    return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : std::uint8_t{255}};
  }

  // A picture path, relative to the scene file's folder; it must exist and,
  // its links followed, lie inside the content folder. The path kept is the
  // one resolved, so that the file drawn is the file checked.
  std::int32_t picture(const JsonValue& v, const Place& here) {
    if (!v.is_string() || v.text().empty()) fail(here, "must be a picture path");
    if (auto it = picture_index_.find(v.text()); it != picture_index_.end()) return it->second;
    std::error_code ec;
    const auto path = std::filesystem::weakly_canonical(file_.parent_path() / v.text(), ec);
    if (ec || !inside_folder(content_, path))
      fail(here,
           "picture \"" + v.string() + "\" lies outside the content folder " + content_.string());
    if (!std::filesystem::is_regular_file(path, ec))
      fail(here, "picture \"" + v.string() + "\" does not exist");
    const auto text = path.string();
    std::int32_t found = -1;
    for (std::size_t i = 0; i < out_.pictures.size() && found < 0; ++i)
      if (out_.pictures[i] == text) found = static_cast<std::int32_t>(i);
    if (found < 0) {
      out_.pictures.push_back(text);
      out_.picture_names.push_back(path.lexically_relative(content_).generic_string());
      found = static_cast<std::int32_t>(out_.pictures.size() - 1);
    }
    picture_index_.emplace(v.text(), found);
    return found;
  }

  std::uint32_t object_id(const JsonValue& v, const Place& here) const {
    if (!v.is_string()) fail(here, "must name an object by its id");
    const std::string_view id = v.text();
    auto it = ids_.find(id);
    if (it == ids_.end()) fail(here, "no object with id \"" + std::string(id) + "\"");
    if (it->second.count > 1)
      fail(here, "\"" + std::string(id) + "\" names " + std::to_string(it->second.count) +
                     " objects; give the one meant an \"id\"");
    return it->second.first;
  }

  // Pass two: behaviours and their fields.
  void behaviours(std::uint32_t index) {
    const JsonValue& j = sources_[index];
    // Not a list: already reported.
    if (const auto list = j.find("behaviours"); list && list->is_array()) {
      for (std::size_t b = 0; b < list->size(); ++b)
        attempt(index, [&] { behaviour(index, b, *list); });
    }
  }

  void behaviour(std::uint32_t index, std::size_t b, const JsonValue& list) {
    const JsonValue entry = list[b];
    const Place here = object_place(index);
    const Place place(here, ", behaviours", {}, {}, b);
    if (!entry.is_object()) fail(place, "must be an object with \"class\"");
    only_keys(entry, {"class", "fields"}, place);
    const auto cls = entry.find("class");
    if (!cls || !cls->is_string()) fail(place, "needs a \"class\" text");
    const ClassInfo* info = classes_.find(cls->text());
    if (info == nullptr) fail(place, "unknown behaviour class \"" + cls->string() + "\"");
    PreparedBehaviour& pb = out_.objects[index].behaviours.emplace_back();
    pb.cls = info;
    if (const auto fields = entry.find("fields")) {
      if (!fields->is_object()) fail(place, "\"fields\" must be an object");
      const Place of_class(place, " (", info->name, ")");
      for (std::size_t m = 0; m < fields->size(); ++m) {
        attempt(index, [&] {
          const std::string_view name = fields->key(m);
          const Place fplace(of_class, ", field \"", name, "\"");
          const FieldInfo* f = info->find_field(name);
          if (f == nullptr) fail(fplace, "class " + std::string(info->name) + " has no such field");
          FieldValue value = field_value(*f, fields->value(m), fplace);
          // The list of behaviours does not grow while its fields are read.
          out_.objects[index].behaviours.back().fields.push_back({f, std::move(value)});
        });
      }
    }
  }

  // Pass three: the button bindings.
  void bindings(std::uint32_t index) {
    const JsonValue& j = sources_[index];
    const Place here = object_place(index);
    if (const auto list = j.find("button"); list && list->is_array()) {
      for (std::size_t b = 0; b < list->size(); ++b)
        attempt(index, [&] {
          PreparedBinding made = binding((*list)[b], Place(here, ", button", {}, {}, b));
          out_.objects[index].on_click.push_back(made);
        });
    }
  }

  FieldValue field_value(const FieldInfo& f, const JsonValue& v, const Place& place) {
    if (v.is_null()) return std::monostate{};
    switch (f.kind) {
      case FieldKind::object:
        return object_id(v, place);
      case FieldKind::button: {
        const auto target = object_id(v, place);
        if (!out_.objects[target].button)
          fail(place, object_place(target).str() + " has no \"button\"");
        return target;
      }
      case FieldKind::object_list: {
        if (!v.is_array()) fail(place, "must be a list of object ids");
        std::vector<std::int32_t> items;
        items.reserve(v.size());
        for (std::size_t i = 0; i < v.size(); ++i)
          items.push_back(v[i].is_null() ? -1
                                         : static_cast<std::int32_t>(
                                               object_id(v[i], Place(place, {}, {}, {}, i))));
        return items;
      }
      case FieldKind::texture:
        return static_cast<std::uint32_t>(picture(v, place));
      case FieldKind::boolean:
        if (!v.is_boolean()) fail(place, "must be true or false");
        return v.boolean();
      case FieldKind::integer:
        if (!v.is_number_integer()) fail(place, "must be a whole number");
        return v.number<int>();
      case FieldKind::text:
        if (!v.is_string()) fail(place, "must be a text");
        return v.string();
    }
    fail(place, "has an unknown kind");
  }

  PreparedBinding binding(const JsonValue& v, const Place& place) {
    if (!v.is_object()) fail(place, "must be {\"object\", \"class\", \"handler\"}");
    only_keys(v, {"object", "class", "handler"}, place);
    const auto obj = v.find("object");
    const auto cls = v.find("class");
    const auto handler = v.find("handler");
    if (!obj || !cls || !handler || !cls->is_string() || !handler->is_string())
      fail(place, "needs \"object\", \"class\" and \"handler\"");
    PreparedBinding b;
    b.object = object_id(*obj, Place(place, ", \"object\""));
    b.cls = classes_.find(cls->text());
    if (b.cls == nullptr) fail(place, "unknown behaviour class \"" + cls->string() + "\"");
    bool carried = false;
    for (const auto& pb : out_.objects[b.object].behaviours) carried = carried || pb.cls == b.cls;
    if (!carried)
      fail(place, object_place(b.object).str() + " carries no " + std::string(b.cls->name));
    b.handler = b.cls->find_handler(handler->text());
    if (b.handler == nullptr)
      fail(place,
           "class " + std::string(b.cls->name) + " has no handler \"" + handler->string() + "\"");
    return b;
  }

  struct Ids {
    std::uint32_t first = 0;  // the first object with the id
    std::uint32_t count = 0;  // how many have it
  };

  const std::filesystem::path& file_;
  const ClassRegistry& classes_;
  const std::filesystem::path& content_;
  PreparedScene& out_;
  std::vector<std::string> problems_;
  std::vector<std::uint32_t> troubled_;  // objects a problem was found in
  std::unordered_map<std::string_view, std::int32_t> picture_index_;  // by the path as written
  std::vector<JsonValue> sources_;
  // Ids are views of the tree's texts, which outlive the reader.
  std::unordered_map<std::string_view, Ids> ids_;
  std::unordered_set<std::string_view> explicit_ids_;
};

}  // namespace

bool inside_folder(const std::filesystem::path& folder, const std::filesystem::path& path) {
  std::error_code ec;
  const auto resolved = std::filesystem::weakly_canonical(path, ec);
  if (ec) return false;
  auto f = folder.begin();
  auto p = resolved.begin();
  for (; f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing separator
    if (p == resolved.end() || *p != *f) return false;
  }
  return true;
}

std::filesystem::path content_folder(const std::filesystem::path& scenes_dir) {
  std::error_code ec;
  auto dir = std::filesystem::weakly_canonical(std::filesystem::absolute(scenes_dir, ec), ec);
  if (dir.filename().empty()) dir = dir.parent_path();  // "scenes/" is "scenes"
  return dir.has_parent_path() ? dir.parent_path() : dir;
}

std::shared_ptr<const PreparedScene> prepare_scene_text(std::string_view text,
                                                        const std::filesystem::path& file,
                                                        std::string name,
                                                        const ClassRegistry& classes,
                                                        const std::filesystem::path& content) {
  const JsonDoc doc = read_json(text, file);
  auto scene = std::make_shared<PreparedScene>();
  scene->name = std::move(name);
  scene->file = file.string();
  // Every scene object is a JSON object: room for that many, so that the
  // list is not copied as it grows.
  scene->objects.reserve(static_cast<std::size_t>(
      std::count_if(doc.nodes.begin(), doc.nodes.end(),
                    [](const JsonNode& n) { return n.kind == JsonKind::object; })));
  const std::filesystem::path folder =
      content.empty() ? content_folder(file.parent_path().empty() ? "." : file.parent_path())
                      : content;
  const auto index_names = [&scene] {
    scene->by_name.resize(scene->objects.size());
    for (std::uint32_t i = 0; i < scene->by_name.size(); ++i) scene->by_name[i] = i;
    std::stable_sort(scene->by_name.begin(), scene->by_name.end(),
                     [&objects = scene->objects](std::uint32_t a, std::uint32_t b) {
                       return objects[a].name < objects[b].name;
                     });
  };
  Reader reader(file, classes, folder, *scene);
  try {
    reader.read(JsonValue(doc, 0));
  } catch (SceneError& e) {
    // Problems past the top level leave a scene that can still be looked into.
    if (!scene->objects.empty()) {
      index_names();
      e.set_partial({scene, reader.troubled()});
    }
    throw;
  }
  index_names();
  return scene;
}

std::shared_ptr<const PreparedScene> prepare_scene(const std::filesystem::path& file,
                                                   std::string name, const ClassRegistry& classes,
                                                   const std::filesystem::path& content) {
  return prepare_scene_text(read_file(file), file, std::move(name), classes, content);
}

SceneLibrary::SceneLibrary(std::filesystem::path dir, const ClassRegistry& classes)
    : dir_(std::move(dir)), content_(content_folder(dir_)), classes_(classes) {
  std::vector<std::string> problems;
  read_list(problems);
  if (!problems.empty()) throw SceneError(std::move(problems));
}

SceneLibrary::SceneLibrary(std::filesystem::path dir, const ClassRegistry& classes,
                           std::vector<std::string>& problems)
    : dir_(std::move(dir)), content_(content_folder(dir_)), classes_(classes) {
  read_list(problems);
}

void SceneLibrary::read_list(std::vector<std::string>& problems) {
  const auto list_file = dir_ / "scenes.json";
  const json root = parse_json(read_file(list_file), list_file);
  const auto message = [&](const std::string& place, const std::string& problem) {
    return list_file.string() + ": " + place + ": " + problem;
  };
  if (!root.is_object() || !root.contains("scenes") || !root["scenes"].is_array())
    throw SceneError(
        message("the top level", "must be {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}"));
  const json& scenes = root["scenes"];
  if (scenes.empty()) throw SceneError(message("\"scenes\"", "must list at least the start scene"));
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const std::string place = "scenes[" + std::to_string(i) + "]";
    const json& s = scenes[i];
    // An entry with no name cannot be kept, even as unusable: nothing
    // could load it by name.
    if (!s.is_object() || !s.contains("name") || !s.contains("file") || !s["name"].is_string() ||
        !s["file"].is_string()) {
      problems.push_back(message(place, "needs a \"name\" and a \"file\" text"));
      continue;
    }
    const auto file = s["file"].get<std::string>();
    SceneEntry entry{s["name"].get<std::string>(), dir_ / file, {}};
    if (index_of(entry.name)) {
      problems.push_back(message(place, "scene name \"" + entry.name + "\" is used twice"));
      continue;
    }
    std::error_code ec;
    if (!inside_folder(content_, entry.file))
      entry.problem = message(place, "scene file \"" + file +
                                         "\" lies outside the content folder " + content_.string());
    else if (!std::filesystem::is_regular_file(entry.file, ec))
      entry.problem = message(place, "scene file \"" + file + "\" does not exist");
    if (!entry.problem.empty()) problems.push_back(entry.problem);
    entries_.push_back(std::move(entry));
  }
  cache_.resize(entries_.size());
}

std::optional<int> SceneLibrary::index_of(std::string_view name) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<int>(i);
  return std::nullopt;
}

std::shared_ptr<const PreparedScene> SceneLibrary::prepare(int index) {
  {
    std::lock_guard lock(mutex_);
    if (cache_.at(index)) return cache_[index];
  }
  if (!entries_.at(index).problem.empty()) throw SceneError(entries_[index].problem);
  auto scene = prepare_scene(entries_[index].file, entries_[index].name, classes_, content_);
  std::lock_guard lock(mutex_);
  cache_[index] = scene;
  return scene;
}

void SceneLibrary::prepare_all() {
  for (int i = 0; i < size(); ++i) prepare(i);
}

}  // namespace zamrosa
