// Drawing the app into the window: the scene's active objects in their
// order (colour, picture, caption), the GUI pass over them and the
// stand-ins on top. Pictures and captions are rasterised once for the size
// they are drawn at and kept for as long as they keep being drawn, across
// scenes too.
//
// A paint draws what changed: the still scene is composed into a kept image
// once what lies over it (the pressed shade, the GUI pass, the stand-ins)
// changes while the scene stays as it is, and is drawn over that image from
// then on, until the scene changes (another scene, a flag, a life, the
// window's size); a paint that would show what is on screen already
// presents nothing. See docs/performance.md.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <compare>
#include <cstdint>
#include <cstdio>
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
  // The window's picture was lost (exposed): the next paint draws it all.
  void invalidate() { shown_ = false; }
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
  // One thing drawn, as recorded before it is drawn: the overlay of one
  // paint is compared with the last one's, and a paint log writes them.
  struct Op {
    enum class Kind : std::uint8_t { fill, outline, picture, text };
    Kind kind = Kind::fill;
    Rect rect = {};
    Color color = {};
    std::uint32_t picture = 0;
    bool stretch = false;  // a picture stretched over its rectangle
    float size = 0;        // a caption's size in pixels
    std::string text = {};
    bool operator==(const Op&) const = default;
  };
  // What the kept image shows: the scene as of its epoch, at a size.
  struct StillKey {
    const Scene* scene = nullptr;
    std::uint32_t serial = 0;
    std::uint64_t epoch = 0;
    ScreenSize size;
    bool operator==(const StillKey& o) const {
      return scene == o.scene && serial == o.serial && epoch == o.epoch &&
             size.width == o.size.width && size.height == o.size.height;
    }
  };
  struct Cached {
    TexturePtr texture;  // null: it could not be made
    int width = 0;
    int height = 0;
    std::uint64_t used = 0;  // the paint that last drew it
  };

  // Record into `ops`, in drawing order.
  void record_scene(const Scene& scene, std::vector<Op>& ops);
  void record_overlay(Engine& engine, const StandIns& standins,
                      std::optional<std::uint32_t> pressed, std::vector<Op>& ops);
  void record_standins(const StandIns& standins, std::vector<Op>& ops);
  // Composes the still scene into the kept image; false when the renderer
  // cannot keep one, and the scene is drawn straight to the window instead.
  bool compose_still(Engine& engine);
  void draw(Engine& engine, const std::vector<Op>& ops);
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
  // With ZAMROSA_PAINT_LOG: a line for each paint, and what the first
  // complete paint of each still scene drew (for bench/sdl_floor.cpp).
  void log_paint(Engine& engine, const char* kind);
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

  // The still scene as last composed, complete when kept_key_ is set.
  TexturePtr kept_;
  ScreenSize kept_size_;
  std::optional<StillKey> kept_key_;
  std::vector<Op> scene_ops_, overlay_, shown_overlay_;
  // The window shows shown_still_ under shown_overlay_, all drawn.
  bool shown_ = false;
  StillKey shown_still_;
  // ZAMROSA_PAINT_ALL: every paint draws everything, as before the kept
  // image (to measure a full redraw).
  bool paint_all_ = false;
  std::FILE* log_ = nullptr;
  std::optional<StillKey> logged_;  // the still scene whose drawing was logged last
};

}  // namespace zamrosa
