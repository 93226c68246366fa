#include "host/window/caption_layout.hpp"

#include <algorithm>

namespace zamrosa {

SurfacePtr render_caption(TTF_Font* font, const std::string& text, int width, SDL_Color ink) {
  if (text.empty()) return nullptr;
  TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
  return SurfacePtr(
      TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), ink, static_cast<Uint32>(width)));
}

int caption_lines(TTF_Font* font, const std::string& text, int width) {
  if (text.empty()) return 1;
  // SDL_ttf tells no line count: its block is the font's height for the
  // first line and a line apart for each further one. The cheapest of its
  // renderings breaks lines the same way.
  const SurfacePtr block(TTF_RenderUTF8_Solid_Wrapped(font, text.c_str(), SDL_Color{0, 0, 0, 255},
                                                      static_cast<Uint32>(width)));
  const int skip = TTF_FontLineSkip(font);
  if (!block || skip <= 0) return 1;
  return std::max(1, (block->h - TTF_FontHeight(font) + skip / 2) / skip + 1);
}

ScreenSize caption_extent(TTF_Font* font, int size, const std::string& text, int width) {
  const int lines = caption_lines(font, text, width);
  int wide = 0;
  if (lines == 1) TTF_SizeUTF8(font, text.c_str(), &wide, nullptr);
  return {lines == 1 ? wide : width, TTF_FontLineSkip(font) * (lines - 1) + size};
}

}  // namespace zamrosa
