// SDL's surfaces, textures and fonts held by owning pointers.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace zamrosa {

struct SdlRelease {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SdlRelease>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlRelease>;
using FontPtr = std::unique_ptr<TTF_Font, SdlRelease>;

}  // namespace zamrosa
