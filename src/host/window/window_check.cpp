// The window's half of `zamrosa check`: decoding pictures and measuring
// captions with the libraries and the font the window draws with.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>

#include "host/window/caption_layout.hpp"
#include "host/window/sdl_owned.hpp"
#include "host/window/window.hpp"

namespace zamrosa {
namespace {

// A small size is enough to tell whether a drawing decodes.
constexpr int kProbeSize = 64;

class Fonts {
 public:
  explicit Fonts(std::string file) : file_(std::move(file)) { ok_ = TTF_Init() == 0; }
  ~Fonts() {
    fonts_.clear();  // before SDL_ttf goes
    if (ok_) TTF_Quit();
  }
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  TTF_Font* at(int size) {
    if (!ok_) return nullptr;
    auto it = fonts_.find(size);
    if (it == fonts_.end())
      it = fonts_.emplace(size, FontPtr(TTF_OpenFont(file_.c_str(), size))).first;
    return it->second.get();
  }

 private:
  std::string file_;
  bool ok_ = false;
  std::map<int, FontPtr> fonts_;
};

bool named_svg(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".svg";
}

}  // namespace

CheckTools window_check_tools() {
  CheckTools tools;
  tools.decode = [](const std::string& path) -> std::optional<std::string> {
    SurfacePtr surface;
    if (named_svg(path)) {
      if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb")) {
        surface.reset(IMG_LoadSizedSVG_RW(file, kProbeSize, kProbeSize));
        SDL_RWclose(file);
      }
    } else {
      surface.reset(IMG_Load(path.c_str()));
    }
    if (!surface) return std::string("does not decode: ") + SDL_GetError();
    return std::nullopt;
  };
  auto fonts = std::make_shared<Fonts>(ZAMROSA_FONT_FILE);
  tools.caption = [fonts](const std::string& text, int size,
                          int wrap) -> std::optional<ScreenSize> {
    TTF_Font* font = fonts->at(size);
    if (font == nullptr) return std::nullopt;
    return caption_extent(font, size, text, wrap);
  };
  return tools;
}

}  // namespace zamrosa
