// The window's half of `zamrosa check`: decoding pictures and measuring
// captions with the libraries and the font the window draws with.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <librsvg/rsvg.h>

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

// What the drawing's paint covers in the units of its own frame (its
// viewBox), by the SVG library's own measure of the drawing.
std::optional<CheckTools::Extent> drawing_extent(const std::string& path) {
  if (!named_svg(path)) return std::nullopt;
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
  if (handle == nullptr) {
    g_clear_error(&error);
    return std::nullopt;
  }
  gboolean has_width = FALSE;
  gboolean has_height = FALSE;
  gboolean has_box = FALSE;
  RsvgLength width{};
  RsvgLength height{};
  RsvgRectangle box{};
  rsvg_handle_get_intrinsic_dimensions(handle, &has_width, &width, &has_height, &height, &has_box,
                                       &box);
  std::optional<CheckTools::Extent> out;
  if (has_box == TRUE && box.width > 0 && box.height > 0) {
    // Drawn into a viewport the frame's size, the paint is measured in the
    // frame's own units from its corner.
    const RsvgRectangle viewport{0, 0, box.width, box.height};
    RsvgRectangle ink{};
    RsvgRectangle logical{};
    if (rsvg_handle_get_geometry_for_layer(handle, nullptr, &viewport, &ink, &logical, &error) ==
        TRUE)
      out = CheckTools::Extent{static_cast<float>(ink.x),
                               static_cast<float>(ink.y),
                               static_cast<float>(ink.x + ink.width),
                               static_cast<float>(ink.y + ink.height),
                               static_cast<float>(box.width),
                               static_cast<float>(box.height)};
    g_clear_error(&error);
  }
  g_object_unref(handle);
  return out;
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
  tools.extent = drawing_extent;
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
