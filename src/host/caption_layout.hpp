// How the window breaks a caption into lines, shared by the painter and by
// `zamrosa check`, so that what is checked is what is drawn.
#pragma once

#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "platform/system.hpp"

namespace zamrosa {

// Greedy word wrap at `width` pixels; a line feed always breaks, and a word
// wider than a line (a web address) is broken between letters.
std::vector<std::string> wrap_lines(TTF_Font* font, const std::string& text, int width);

// The room a caption's lines take: the widest line, and a line apart for
// each line but the last, which takes the text size.
ScreenSize caption_extent(TTF_Font* font, int size, const std::string& text, int width);

}  // namespace zamrosa
