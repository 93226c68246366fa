// How texts are written where a line must hold them, side by side: a trace
// line's detail and a script line's "quoted text".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zamrosa {

// A trace detail: line feeds and carriage returns written as \n and \r, so
// that one event is one line, and the other control characters a terminal
// acts on as \xHH.
std::string trace_escape(std::string_view text);

// A script line's "quoted text": \" \\ and \n escaped; parse_quoted reads
// what script_quoted writes (and nothing that is not a whole quoted text).
std::string script_quoted(std::string_view text);
std::optional<std::string> parse_quoted(const std::string& text);

}  // namespace zamrosa
