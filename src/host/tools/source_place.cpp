/*
 * Turns a message of the form "FILE: PLACE: PROBLEM" into one that starts "FILE:LINE:COLUMN", so
 * that an editor can jump to the spot. with_line_column cuts out the file and the place,
 * path_of_place turns the place into keys and indexes, and locate has Walker follow them through
 * the JSON text, then counts lines up to the offset found. A place understood only in part still
 * gives a position, that of the nearest enclosing value reached.
 */
#include "host/tools/source_place.hpp"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zamrosa {
namespace {

// A walk over JSON text that only skips values, noting where the one asked
// for starts.
class Walker {
 public:
  // Only a view is kept, so the text must outlive the walker.
  explicit Walker(std::string_view text) : text_(text) {}

  // The offset of the deepest value of `path` found from `at`.
  std::size_t find(std::size_t at, const std::vector<PathStep>& path, std::size_t step) {
    at = space(at);
    // Either every step has been followed or the text has run out.
    if (step == path.size() || at >= text_.size()) return at;
    const char open = text_[at];
    if (const auto* key = std::get_if<std::string>(&path[step]); key != nullptr && open == '{') {
      std::size_t i = space(at + 1);
      while (i < text_.size() && text_[i] == '"') {
        const std::size_t end = string_end(i);
        // `end` is one past the closing quote, so the name lies between the two quotes. It is
        // compared as written, with escapes left undecoded.
        const std::string_view name = text_.substr(i + 1, end - i - 2);
        const std::size_t value = space(space(end) + 1);  // past the colon
        // With duplicate keys the first one wins.
        if (name == *key) return find(value, path, step + 1);
        i = space(skip(value));
        if (i < text_.size() && text_[i] == ',') i = space(i + 1);
      }
    } else if (const auto* index = std::get_if<std::size_t>(&path[step]);
               index != nullptr && open == '[') {
      std::size_t i = space(at + 1);
      for (std::size_t k = 0; i < text_.size() && text_[i] != ']'; ++k) {
        if (k == *index) return find(i, path, step + 1);
        i = space(skip(i));
        if (i < text_.size() && text_[i] == ',') i = space(i + 1);
      }
    }
    // The step was not found or does not fit this kind of value, so the enclosing value stands in:
    // a missing field is reported at the object that lacks it.
    return at;
  }

 private:
  [[nodiscard]] std::size_t space(std::size_t i) const {
    while (i < text_.size() && std::isspace(static_cast<unsigned char>(text_[i])) != 0) ++i;
    return i;
  }
  // Past the string that starts at `i`.
  [[nodiscard]] std::size_t string_end(std::size_t i) const {
    for (++i; i < text_.size(); ++i) {
      // The character after a backslash is passed over, so an escaped quote does not end the
      // string.
      if (text_[i] == '\\') {
        ++i;
      } else if (text_[i] == '"') {
        return i + 1;
      }
    }
    return i;
  }
  // Past the value that starts at `i`.
  [[nodiscard]] std::size_t skip(std::size_t i) const {
    if (i >= text_.size()) return i;
    if (text_[i] == '"') return string_end(i);
    if (text_[i] == '{' || text_[i] == '[') {
      // One depth serves both kinds of bracket; the value ends where it returns to 0.
      int depth = 0;
      for (; i < text_.size(); ++i) {
        const char c = text_[i];
        if (c == '"') {
          // Strings are jumped whole, so brackets inside them are not counted. The 1 is taken off
          // because the loop adds it back.
          i = string_end(i) - 1;
        } else if (c == '{' || c == '[') {
          ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
          return i + 1;
        }
      }
      return i;
    }
    // A number, true, false or null has no closing mark and runs to the next separator or space.
    while (i < text_.size() && text_[i] != ',' && text_[i] != '}' && text_[i] != ']' &&
           std::isspace(static_cast<unsigned char>(text_[i])) == 0)
      ++i;
    return i;
  }

  std::string_view text_;
};

// The number at `at` in `text`, moving `at` past it.
std::optional<std::size_t> number(std::string_view text, std::size_t& at) {
  std::size_t value = 0;
  // A sign, a missing digit or a value too large for size_t fails, and `at` then stays where it
  // was.
  const auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), value);
  if (ec != std::errc()) return std::nullopt;
  at = static_cast<std::size_t>(end - text.data());
  return value;
}

bool take(std::string_view text, std::size_t& at, std::string_view word) {
  // `at` moves only on a match, so callers can try one word after another from the same spot. It
  // must not exceed the text's size, or substr throws.
  if (text.substr(at, word.size()) != word) return false;
  at += word.size();
  return true;
}

// A quoted text at `at` ("pages"), moving `at` past it.
std::optional<std::string> quoted(std::string_view text, std::size_t& at) {
  if (at >= text.size() || text[at] != '"') return std::nullopt;
  const auto end = text.find('"', at + 1);
  if (end == std::string_view::npos) return std::nullopt;
  std::string out(text.substr(at + 1, end - at - 1));
  at = end + 1;
  return out;
}

// Where a place ends in a message: the first ": " outside quotes.
std::size_t place_end(std::string_view text) {
  bool in_quotes = false;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '"') in_quotes = !in_quotes;
    // Returns npos when there is none, and the caller's substr then takes the whole text as the
    // place.
    if (!in_quotes && text[i] == ':' && text[i + 1] == ' ') return i;
  }
  return std::string_view::npos;
}

}  // namespace

// Reads from left to right and stops at the first part it does not know, returning the steps
// gathered so far. For example, `(objects[0]), behaviours[2] (Foo), field "pages"[1]` gives
// objects, 0, behaviours, 2, fields, pages, 1.
std::vector<PathStep> path_of_place(std::string_view place) {
  std::vector<PathStep> path;
  std::size_t at = 0;
  // "scenes[1]" of a scene list, or "(objects[0].children[1])" of an object.
  const auto object = place.find("(objects[");
  if (place.rfind("scenes[", 0) == 0) {
    // Just past "scenes[", which is 7 characters.
    at = 7;
    if (auto k = number(place, at)) path = {std::string("scenes"), *k};
    return path;
  }
  if (object == std::string_view::npos) return path;
  at = object + 1;
  // The first list is "objects"; each one after a dot is "children".
  std::string_view key = "objects";
  while (take(place, at, key) && take(place, at, "[")) {
    const auto k = number(place, at);
    if (!k || !take(place, at, "]")) return path;
    path.emplace_back(std::string(key));
    path.emplace_back(*k);
    if (!take(place, at, ".")) break;
    key = "children";
  }
  if (!take(place, at, ")")) return path;
  // Then, as far as they go: a behaviour, its class, a field and an entry;
  // a button binding and its object; the picture.
  while (at < place.size()) {
    if (take(place, at, ", behaviours[") || take(place, at, ", button[")) {
      // `at` is just past the bracket, so two back is the last letter of the word matched: 'n' for
      // button, 's' for behaviours.
      const bool binding = place[at - 2] == 'n';
      const auto k = number(place, at);
      if (!k || !take(place, at, "]")) break;
      path.emplace_back(std::string(binding ? "button" : "behaviours"));
      path.emplace_back(*k);
    } else if (take(place, at, " (")) {
      // The name in parentheses adds no step, as it is not a level of the JSON.
      const auto end = place.find(')', at);
      if (end == std::string_view::npos) break;
      at = end + 1;
    } else if (take(place, at, ", field ")) {
      const auto name = quoted(place, at);
      if (!name) break;
      path.emplace_back(std::string("fields"));
      path.emplace_back(*name);
    } else if (take(place, at, "[")) {
      const auto k = number(place, at);
      if (!k || !take(place, at, "]")) break;
      path.emplace_back(*k);
    } else if (take(place, at, ", ")) {
      // This must come after the longer words that also begin with a comma and a space, or it
      // would take their start and then fail for want of a quote.
      const auto name = quoted(place, at);
      if (!name) break;
      path.emplace_back(*name);
    } else {
      break;
    }
  }
  return path;
}

LineColumn locate(std::string_view text, const std::vector<PathStep>& path) {
  // An empty path means the very start of the text.
  const std::size_t at = path.empty() ? 0 : Walker(text).find(0, path, 0);
  LineColumn out;
  for (std::size_t i = 0; i < at && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++out.line;
      out.column = 1;
    } else {
      // Columns count bytes, so a character of several bytes moves the column by as many.
      ++out.column;
    }
  }
  return out;
}

std::string with_line_column(const std::string& message) {
  const auto file_end = message.find(": ");
  if (file_end == std::string::npos) return message;
  const std::string file = message.substr(0, file_end);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return message;  // FILE:L:C already, or none
  std::ifstream in(file, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string_view rest = std::string_view(message).substr(file_end + 2);
  const LineColumn where = locate(text, path_of_place(rest.substr(0, place_end(rest))));
  // The rest is kept from its ": " on, so "a.json: scenes[1]: x" may become "a.json:4:5:
  // scenes[1]: x".
  return file + ":" + std::to_string(where.line) + ":" + std::to_string(where.column) +
         message.substr(file_end);
}

}  // namespace zamrosa
