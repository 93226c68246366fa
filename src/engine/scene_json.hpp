// The JSON of scene files and scene lists: read, with every refusal a
// SceneError that names the file, the line and the column.
//
// Scene files are read with a fast parser into its own compact document,
// which the reader walks in place: level1 is some 360 KB, and a tree of maps
// and strings costs a heap block per key and value. The messages for text it
// refuses are the JSON library's, which the project's messages have always
// been, so the library reads such text again to say what and where.
#pragma once

#include <simdjson.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zamrosa {
class ContentSource;
}

namespace zamrosa::scene_json {

// Room the parser may read past the end of a text.
constexpr std::size_t kPadding = simdjson::SIMDJSON_PADDING;

// The whole of `file`, with room for kPadding more bytes after it; "FILE:
// cannot be read" when it cannot be.
std::string read_file(const std::filesystem::path& file);
// The same, read from `content`.
std::string read_file(const ContentSource& content, const std::filesystem::path& file);

// The scene list, a small file, is read into the JSON library's own tree.
nlohmann::json parse_list(std::string_view text, const std::filesystem::path& file);

// A value of a Document, with the questions the reader asks of it. An
// object's members are taken as the JSON library's tree has them: of equal
// keys the last one counts, and in key order where order shows.
class Value {
 public:
  Value(simdjson::dom::element element) : element_(element) {}

  [[nodiscard]] bool is_null() const { return type() == Type::NULL_VALUE; }
  [[nodiscard]] bool is_boolean() const { return type() == Type::BOOL; }
  [[nodiscard]] bool is_string() const { return type() == Type::STRING; }
  [[nodiscard]] bool is_array() const { return type() == Type::ARRAY; }
  [[nodiscard]] bool is_object() const { return type() == Type::OBJECT; }
  [[nodiscard]] bool is_number_integer() const {
    return type() == Type::INT64 || type() == Type::UINT64;
  }
  [[nodiscard]] bool is_number() const { return is_number_integer() || type() == Type::DOUBLE; }

  // The elements of an array, to walk with a range for.
  [[nodiscard]] simdjson::dom::array items() const { return element_.get_array().value_unsafe(); }
  [[nodiscard]] std::size_t size() const;

  // The member `name` of an object.
  [[nodiscard]] std::optional<Value> find(std::string_view name) const;

  struct Member {
    std::string_view key;
    simdjson::dom::element value;
  };
  // The members of an object in key order, one for each key, into `out`.
  void members(std::vector<Member>& out) const;
  // The members of an object whose keys are in `keys`, at the same places
  // in `found`, in one pass. Returns whether every key is one of `keys`; if
  // not, the others go to `unknown` as only_keys puts them.
  bool pick(std::span<const std::string_view> keys, std::span<std::optional<Value>> found,
            std::vector<std::string_view>& unknown) const;
  // Whether every key of an object is one of `keys`; if not, the keys that
  // are not, in key order, each once, into `unknown`.
  bool only_keys(std::initializer_list<std::string_view> keys,
                 std::vector<std::string_view>& unknown) const;

  [[nodiscard]] std::string_view text() const { return element_.get_string().value_unsafe(); }
  [[nodiscard]] std::string string() const { return std::string(text()); }
  [[nodiscard]] bool boolean() const { return element_.get_bool().value_unsafe(); }
  // A number converted as the JSON library converts it.
  template <class T>
  [[nodiscard]] T number() const {
    switch (type()) {
      case Type::INT64:
        return static_cast<T>(element_.get_int64().value_unsafe());
      case Type::UINT64:
        return static_cast<T>(element_.get_uint64().value_unsafe());
      default:
        return static_cast<T>(element_.get_double().value_unsafe());
    }
  }

 private:
  using Type = simdjson::dom::element_type;
  [[nodiscard]] Type type() const { return element_.type(); }
  // Taken out of its result, which is a temporary.
  [[nodiscard]] simdjson::dom::object object() const {
    return element_.get_object().value_unsafe();
  }
  simdjson::dom::element element_;
};

// The document of a scene file's text; its values and texts live as long as
// it does. Throws a SceneError "FILE:LINE:COLUMN: bad JSON: WHAT" for text
// that is not JSON. `padded`: the text is followed by kPadding more bytes
// that may be read (as read_file leaves them), which spares a copy.
class Document {
 public:
  Document(std::string_view text, const std::filesystem::path& file, bool padded = false);
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  ~Document();

  [[nodiscard]] Value root() const { return root_; }

 private:
  // The thread's parser, whose buffers outlive the document for the next
  // one made on the thread (a scene file is parsed into some 14 times its
  // size), or one of its own while that is in use.
  simdjson::dom::parser& take_parser();

  std::unique_ptr<simdjson::dom::parser> own_;
  bool took_shared_ = false;
  simdjson::dom::parser* parser_ = nullptr;
  simdjson::dom::element root_;
};

}  // namespace zamrosa::scene_json
