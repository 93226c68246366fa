/*
 * Breaks text into lines that fit a pixel width, measuring each candidate with the font itself,
 * and sizes the block those lines make. wrap_lines cuts at line feeds, fills each line word by
 * word and passes a word that is too wide to break_word. caption_extent measures the lines that
 * wrap_lines returns.
 */
#include "host/caption_layout.hpp"

#include <algorithm>

namespace zamrosa {
namespace {

int text_width(TTF_Font* font, const std::string& text) {
  int w = 0;
  TTF_SizeUTF8(font, text.c_str(), &w, nullptr);
  return w;
}

std::vector<std::string> break_word(TTF_Font* font, const std::string& word, int width) {
  std::vector<std::string> pieces(1);
  for (std::size_t at = 0; at < word.size();) {
    // Steps over UTF-8 continuation bytes (10xxxxxx) so that no character is cut: for the bytes C3
    // A9, next ends two past at.
    std::size_t next = at + 1;
    while (next < word.size() && (static_cast<unsigned char>(word[next]) & 0xC0) == 0x80) ++next;
    const std::string letter = word.substr(at, next - at);
    // The test for an empty piece lets a letter wider than the line stand alone, without an empty
    // piece before it.
    if (!pieces.back().empty() && text_width(font, pieces.back() + letter) > width)
      pieces.emplace_back();
    pieces.back() += letter;
    at = next;
  }
  return pieces;
}

}  // namespace

std::vector<std::string> wrap_lines(TTF_Font* font, const std::string& text, int width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    // Without a further line feed, end is npos and the length is larger than what is left, so
    // substr takes the rest.
    const std::string paragraph = text.substr(start, end - start);
    std::string line;
    // With <=, a trailing space yields one last empty word: "a " gives "a" and "", which join to
    // "a " again.
    for (std::size_t at = 0; at <= paragraph.size();) {
      std::size_t space = paragraph.find(' ', at);
      if (space == std::string::npos) space = paragraph.size();
      const std::string word = paragraph.substr(at, space - at);
      at = space + 1;
      const std::string longer = line.empty() ? word : line + " " + word;
      if (text_width(font, longer) <= width) {
        line = longer;
        continue;
      }
      if (!line.empty()) lines.push_back(line);
      line = word;
      if (text_width(font, word) > width) {
        auto pieces = break_word(font, word, width);
        // The last piece stays open, so the next words can still join it.
        line = pieces.back();
        pieces.pop_back();
        lines.insert(lines.end(), pieces.begin(), pieces.end());
      }
    }
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

ScreenSize caption_extent(TTF_Font* font, int size, const std::string& text, int width) {
  const auto lines = wrap_lines(font, text, width);
  int widest = 0;
  for (const auto& line : lines) widest = std::max(widest, text_width(font, line));
  const int skip = TTF_FontLineSkip(font);
  // Three lines with a skip of 30 and size 24 take 30 * 2 + 24 = 84. There is at least one line,
  // even for empty text, so the subtraction cannot wrap.
  return {widest, skip * static_cast<int>(lines.size() - 1) + size};
}

}  // namespace zamrosa
