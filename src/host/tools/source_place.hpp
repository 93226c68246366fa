// Where in a JSON file a finding is: the line and column of the value that
// a finding's place ("object "a" (objects[2].children[0]), behaviours[1]
// (First), field "pages"[3]") names, so that every finding of `zamrosa
// check` can be found in an editor, not only text that is not JSON.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zamrosa {

// A key of an object or an index of a list.
using PathStep = std::variant<std::string, std::size_t>;

struct LineColumn {
  int line = 1;
  int column = 1;
};

// The steps to the value a place names, as far as the place tells them:
// the object, then its behaviour, field and entry, its button binding or
// its picture. Empty for a place of the whole file ("scene "main"").
std::vector<PathStep> path_of_place(std::string_view place);

// Where the value at `path` starts in the JSON `text`, or where the
// deepest value of the path that the text holds starts; 1:1 for an empty
// path. `text` is JSON that a reader has taken.
LineColumn locate(std::string_view text, const std::vector<PathStep>& path);

// "FILE: PLACE: PROBLEM" as "FILE:LINE:COLUMN: PLACE: PROBLEM", the file
// read to find the place; a message already with a line, or naming no
// file that can be read, is given back as it is.
std::string with_line_column(const std::string& message);

}  // namespace zamrosa
