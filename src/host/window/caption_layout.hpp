// How the window lays out a caption, shared by the painter and by `zamrosa
// check`, so that what is checked is what is drawn: SDL_ttf wraps it at a
// width in pixels and centres each line. Lines break at spaces, a line feed
// always breaks, and a word wider than a line (a web address) is broken
// between letters.
#pragma once

#include <SDL_ttf.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "host/window/sdl_owned.hpp"
#include "platform/system.hpp"

namespace zamrosa {

// The caption drawn in `ink`, its lines centred in a block `width` pixels
// wide; null for an empty caption or when SDL_ttf fails.
SurfacePtr render_caption(TTF_Font* font, const std::string& text, int width, SDL_Color ink);

// How many lines render_caption() breaks the caption into (at least one),
// in time that grows with the text. `measured`, when given, counts the
// bytes handed to the font library's measure.
int caption_lines(TTF_Font* font, std::string_view text, int width,
                  std::size_t* measured = nullptr);

// The room a caption's lines take: as wide as its text on one line, or the
// whole width when it wraps; a line apart for each line but the last,
// which takes the text size.
ScreenSize caption_extent(TTF_Font* font, int size, const std::string& text, int width);

}  // namespace zamrosa
