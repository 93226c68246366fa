// Drawing the app into the window: the scene's active objects in their
// order (colour, picture, caption), the GUI pass over them and the
// stand-ins on top. Pictures and captions are rasterised once for the size
// they are drawn at and kept for as long as they keep being drawn.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "host/window/cache_trim.hpp"
#include "host/window/sdl_owned.hpp"
#include "host/window/window_standins.hpp"

namespace zamrosa {

class Painter {
 public:
  Painter(SDL_Renderer* renderer, std::string font_file);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Draws and presents one whole picture of the app at the renderer's
  // size. `pressed` is the scene object held down under the pointer.
  void paint(Engine& engine, const StandIns& standins, std::optional<std::uint32_t> pressed);
  // Forgets every texture, for when the renderer has lost them.
  void drop_textures();
  // Whether the last paint left pictures or captions out for want of time:
  // the next paint makes more of them.
  [[nodiscard]] bool behind() const { return behind_; }

 private:
  struct PictureKey {
    std::uint32_t id;
    int width;  // 0 for a raster picture, which is stretched as it is
    int height;
    auto operator<=>(const PictureKey&) const = default;
  };
  struct TextKey {
    std::string text;
    int size;
    int wrap;
    std::uint32_t rgba;
    auto operator<=>(const TextKey&) const = default;
  };
  struct Cached {
    TexturePtr texture;  // null: it could not be made
    int width = 0;
    int height = 0;
    std::uint64_t used = 0;  // the paint that last drew it
  };

  void draw_scene(Engine& engine, Scene& scene, std::optional<std::uint32_t> pressed);
  void draw_standins(const StandIns& standins);
  void fill(const Rect& rect, Color color);
  void outline(const Rect& rect, Color color);
  // `fill` stretches the picture over the rectangle; otherwise it keeps its
  // own shape, as large as fits, centred.
  void picture(Engine& engine, std::uint32_t id, const Rect& rect, bool fill);
  // Whether the object's caption is too costly to lay out (told once).
  bool caption_absent(const PreparedObject& object);
  // A scene caption's size in pixels for a rectangle in pixels.
  float caption_size(const std::string& text, float text_size, const Rect& rect);
  void text(const std::string& text, float size, const Rect& rect, Color color);
  TexturePtr make_text(const std::string& text, int size, int wrap, Color color, int& width,
                       int& height);
  TTF_Font* font(int size);
  // Whether this paint has spent its time for making new textures.
  bool out_of_time();
  // Keeps at most `keep` entries of `cache`, the ones drawn last.
  template <class Key>
  void trim(std::map<Key, Cached>& cache, std::size_t keep, bool all = false);

  SDL_Renderer* renderer_;
  std::string font_file_;
  ScreenSize screen_;
  std::uint64_t stamp_ = 0;
  std::map<PictureKey, Cached> pictures_;
  std::map<TextKey, Cached> texts_;
  std::map<int, FontPtr> fonts_;  // null: the font would not open at that size
  struct FitKey {
    std::string text;
    int most;  // the largest size tried, in pixels
    int least;
    int wrap;
    int height;
    auto operator<=>(const FitKey&) const = default;
  };
  // Caption sizes worked out, for this screen height.
  static constexpr std::size_t kFitMemo = 1024;
  BoundedMemo<FitKey, int> fitted_{kFitMemo};
  std::set<std::string> reported_;                             // files already reported as unusable
  std::map<std::string, std::optional<std::string>> scanned_;  // picture_problem() by path
  std::uint64_t paint_start_ = 0;
  bool behind_ = false;
};

}  // namespace zamrosa
