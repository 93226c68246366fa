#include "host/window/caption_layout.hpp"

#include <algorithm>
#include <string>

namespace zamrosa {

SurfacePtr render_caption(TTF_Font* font, const std::string& text, int width, SDL_Color ink) {
  if (text.empty()) return nullptr;
  TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
  return SurfacePtr(
      TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), ink, static_cast<Uint32>(width)));
}

namespace {

// The bytes of the UTF-8 character that starts at `at`.
std::size_t char_bytes(std::string_view text, std::size_t at) {
  const auto c = static_cast<unsigned char>(text[at]);
  const std::size_t n = c < 0x80          ? 1
                        : (c >> 5U) == 6  ? 2
                        : (c >> 4U) == 14 ? 3
                        : (c >> 3U) == 30 ? 4
                                          : 1;
  return std::min(n, text.size() - at);
}

bool breaks_after(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// How many characters from `at` on fit in `width`, as SDL_ttf's measure
// tells, at least one. It is asked about a piece of the text twice as long
// each time until the piece does not fit whole: a line costs a few times
// its own length, not the length of the rest of the text.
int fitting(TTF_Font* font, std::string_view text, std::size_t at, int width,
            std::size_t* measured) {
  std::string piece;
  for (std::size_t room = 32;; room *= 2) {
    std::size_t end = std::min(text.size(), at + room);
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) ++end;
    piece.assign(text.substr(at, end - at));
    if (measured != nullptr) *measured += piece.size();
    int extent = 0;
    int count = 0;
    if (TTF_MeasureUTF8(font, piece.c_str(), width, &extent, &count) != 0) return 1;
    int characters = 0;
    for (std::size_t i = 0; i < piece.size(); i += char_bytes(piece, i)) ++characters;
    if (count < characters || end == text.size()) return std::max(1, count);
  }
}

}  // namespace

int caption_lines(TTF_Font* font, std::string_view text, int width, std::size_t* measured) {
  if (text.empty()) return 1;
  // SDL_ttf's wrapping, line by line: the longest run that fits, cut back
  // to just after its last space, tab or line end if it has one and text
  // is left; a line feed or a carriage return ends a line. SDL_ttf itself
  // measures the whole rest of the text for each line, and renders the
  // block besides: its time grows with the square of the text.
  int lines = 0;
  std::size_t at = 0;
  do {
    ++lines;
    const int most = fitting(font, text, at, width, measured);
    std::size_t after_break = std::string_view::npos;
    for (int count = 0; at < text.size();) {
      const auto c = static_cast<unsigned char>(text[at]);
      at += char_bytes(text, at);
      ++count;
      if (breaks_after(c)) {
        after_break = at;
        if (c == '\n' || c == '\r') break;
      }
      if (count == most) break;
    }
    if (after_break != std::string_view::npos && at < text.size()) at = after_break;
  } while (at < text.size());
  return lines;
}

ScreenSize caption_extent(TTF_Font* font, int size, const std::string& text, int width) {
  const int lines = caption_lines(font, text, width);
  int wide = 0;
  if (lines == 1) TTF_SizeUTF8(font, text.c_str(), &wide, nullptr);
  return {lines == 1 ? wide : width, TTF_FontLineSkip(font) * (lines - 1) + size};
}

}  // namespace zamrosa
