/*
 * Escapes texts for trace and script lines, and reads a script's quoted text back. script_quoted
 * and parse_quoted are a pair sharing three escapes; trace_escape stands apart with escapes of its
 * own.
 */
#include "host/quoting.hpp"

namespace zamrosa {

std::string trace_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto hex = [&out](unsigned char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[c >> 4U];
    out += kHex[c & 0xFU];
  };
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    // Past the end this is zero, so a lone 0xC2 as the last byte is copied as it is.
    const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0U;
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
      // A terminal would act on it (a sender named with escape codes).
      hex(c);
    } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
      // The C1 controls in UTF-8, which some terminals act on too.
      hex(c);
      // Both bytes are written and the second is then skipped: C2 9B becomes \xc2\x9b.
      hex(next);
      ++at;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::optional<std::string> parse_quoted(const std::string& text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    char c = text[i];
    if (c == '\\') {
      // The backslash must not escape the closing quote: in `"a\"` i is 2 and the size 4, so the
      // text is refused.
      if (i + 2 >= text.size()) return std::nullopt;
      c = text[++i];
      if (c == 'n')
        c = '\n';
      else if (c != '"' && c != '\\')
        return std::nullopt;
    } else if (c == '"') {
      return std::nullopt;
    }
    out += c;
  }
  return out;
}

std::string script_quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

}  // namespace zamrosa
