#include "host/window/window_draw.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/tools/picture_scan.hpp"
#include "host/window/cache_trim.hpp"
#include "host/window/caption_layout.hpp"

namespace zamrosa {
namespace {

// Scenes are laid out for a phone held upright, 9 wide to 16 high.
constexpr float kUprightAspect = 16.0F / 9.0F;
// A caption that does not fit is tried this much smaller, down to its
// authored size.
constexpr float kShrinkStep = 0.9F;

// Enough for a lesson page and the pages next to it at two sizes.
constexpr std::size_t kPictureCache = 64;
constexpr std::size_t kTextCache = 256;

constexpr Color kBackdrop{0, 0, 0, 255};
constexpr Color kDarkText{0x1d, 0x2b, 0x2a, 255};
constexpr Color kLightText{255, 255, 255, 255};
constexpr Color kPressedShade{0, 0, 0, 56};

SDL_FRect to_sdl(const Rect& r) { return {r.x, r.y, r.w, r.h}; }

std::uint32_t rgba(Color c) {
  return static_cast<std::uint32_t>(c.r) << 24 | static_cast<std::uint32_t>(c.g) << 16 |
         static_cast<std::uint32_t>(c.b) << 8 | c.a;
}

bool is_dark(Color c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b < 140; }

bool is_svg(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return ext == ".svg";
}

// A caption on the nearest colour behind it: the object's own, or its
// closest coloured parent's; with none, the window's black backdrop.
Color caption_color(const Scene& scene, std::uint32_t index) {
  for (std::int32_t i = static_cast<std::int32_t>(index); i >= 0;) {
    const PreparedObject& o = *scene.object_at(static_cast<std::uint32_t>(i)).prepared;
    if (o.color) return is_dark(*o.color) ? kLightText : kDarkText;
    i = o.parent;
  }
  return is_dark(kBackdrop) ? kLightText : kDarkText;
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer, std::string font_file)
    : renderer_(renderer), font_file_(std::move(font_file)) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  const char* all = std::getenv("ZAMROSA_PAINT_ALL");
  paint_all_ = all != nullptr && all[0] != '\0' && std::string_view(all) != "0";
  if (const char* file = std::getenv("ZAMROSA_PAINT_LOG"); file != nullptr && file[0] != '\0') {
    log_ = std::fopen(file, "we");
    if (log_ == nullptr)
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "cannot write the paint log %s", file);
    else
      std::setvbuf(log_, nullptr, _IOLBF, 0);  // followed as the app runs
  }
}

Painter::~Painter() {
  if (log_ != nullptr) std::fclose(log_);
}

void Painter::drop_textures() {
  trim(pictures_, 0, true);
  trim(texts_, 0, true);
  kept_.reset();
  kept_key_.reset();
  shown_ = false;
}

void Painter::paint(Engine& engine, const StandIns& standins,
                    std::optional<std::uint32_t> pressed) {
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (h != screen_.height) {
    // Every caption changes size with the height; their fonts go with them.
    trim(texts_, 0, true);
    fitted_.clear();
    fonts_.clear();
  }
  screen_ = {w, h};
  ++stamp_;
  paint_start_ = SDL_GetPerformanceCounter();

  Scene* scene = engine.scene();
  const StillKey still{scene, scene != nullptr ? scene->serial() : 0,
                       scene != nullptr ? scene->epoch() : 0, screen_};
  overlay_.clear();
  record_overlay(engine, standins, pressed, overlay_);
  // The window shows this still scene already, under the last overlay.
  const bool same_still = !paint_all_ && shown_ && shown_still_ == still;
  // Nothing changed since the last paint, which drew everything: the window
  // shows it already (the loading veil, second after second).
  if (same_still && overlay_ == shown_overlay_) {
    log_paint(engine, "skipped");
    return;
  }
  behind_ = false;
  // A scene that has just changed is drawn straight to the window: it may
  // change again at once (a scene's first frames do). Kept once something
  // over it changes while it stays as it is.
  const char* kind = "drawn";
  bool kept = !paint_all_ && kept_key_ == still;
  if (kept) {
    kind = "overlaid";
  } else if (same_still) {
    kind = "composed";
    kept = compose_still(engine);
  }
  SDL_SetRenderDrawColor(renderer_, kBackdrop.r, kBackdrop.g, kBackdrop.b, kBackdrop.a);
  SDL_RenderClear(renderer_);
  if (kept) {
    SDL_RenderCopy(renderer_, kept_.get(), nullptr, nullptr);
  } else if (scene != nullptr) {
    scene_ops_.clear();
    record_scene(*scene, scene_ops_);
    draw(engine, scene_ops_);
  }
  // The GUI pass, in pixels, over the scene: its textures cover their
  // rectangles (the loading veil covers the screen); then the stand-ins.
  draw(engine, overlay_);
  SDL_RenderPresent(renderer_);
  shown_ = !behind_;  // a paint that ran out of time must be made again
  shown_still_ = still;
  shown_overlay_.swap(overlay_);
  log_paint(engine, kind);

  trim(pictures_, kPictureCache);
  trim(texts_, kTextCache);
}

bool Painter::compose_still(Engine& engine) {
  kept_key_.reset();
  Scene* scene = engine.scene();
  if (scene == nullptr || SDL_RenderTargetSupported(renderer_) == SDL_FALSE) return false;
  if (!kept_ || kept_size_.width != screen_.width || kept_size_.height != screen_.height) {
    kept_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  std::max(1, screen_.width), std::max(1, screen_.height)));
    kept_size_ = screen_;
    if (!kept_) return false;
    // Copied over the backdrop as it is: it covers the whole window.
    SDL_SetTextureBlendMode(kept_.get(), SDL_BLENDMODE_NONE);
  }
  if (SDL_SetRenderTarget(renderer_, kept_.get()) != 0) return false;
  SDL_SetRenderDrawColor(renderer_, kBackdrop.r, kBackdrop.g, kBackdrop.b, kBackdrop.a);
  SDL_RenderClear(renderer_);
  scene_ops_.clear();
  record_scene(*scene, scene_ops_);
  draw(engine, scene_ops_);
  SDL_SetRenderTarget(renderer_, nullptr);
  // An image that ran out of time to make its pictures is made again next
  // paint, with more of them.
  if (!behind_) kept_key_ = StillKey{scene, scene->serial(), scene->epoch(), screen_};
  return true;
}

void Painter::record_scene(const Scene& scene, std::vector<Op>& ops) {
  const auto w = static_cast<float>(screen_.width);
  const auto h = static_cast<float>(screen_.height);
  const auto on_screen = [&](const Rect& f) { return Rect{f.x * w, f.y * h, f.w * w, f.h * h}; };
  // Parents come before their children, so drawing in order puts each
  // object over its parent and later ones over earlier ones.
  for (std::uint32_t i = 0; i < scene.object_count(); ++i) {
    if (!scene.active_in_hierarchy(i)) continue;
    const PreparedObject& o = *scene.object_at(i).prepared;
    const Rect rect = on_screen(o.rect);
    if (o.color) ops.push_back({.kind = Op::Kind::fill, .rect = rect, .color = *o.color});
    if (o.picture >= 0)
      ops.push_back({.kind = Op::Kind::picture,
                     .rect = rect,
                     .picture = scene.picture_id(o.picture),
                     .stretch = o.picture_fill});
    if (!o.text.empty() && !caption_absent(o))
      ops.push_back({.kind = Op::Kind::text,
                     .rect = rect,
                     .color = caption_color(scene, i),
                     .size = caption_size(o.text, o.text_size, rect),
                     .text = o.text});
  }
}

void Painter::record_overlay(Engine& engine, const StandIns& standins,
                             std::optional<std::uint32_t> pressed, std::vector<Op>& ops) {
  const auto w = static_cast<float>(screen_.width);
  const auto h = static_cast<float>(screen_.height);
  if (Scene* scene = engine.scene();
      scene != nullptr && pressed && scene->active_in_hierarchy(*pressed)) {
    const Rect& f = scene->object_at(*pressed).prepared->rect;
    ops.push_back({.kind = Op::Kind::fill,
                   .rect = {f.x * w, f.y * h, f.w * w, f.h * h},
                   .color = kPressedShade});
  }
  for (const Draw& d : engine.draws())
    ops.push_back(
        {.kind = Op::Kind::picture, .rect = d.rect, .picture = d.picture, .stretch = true});
  record_standins(standins, ops);
}

void Painter::record_standins(const StandIns& standins, std::vector<Op>& ops) {
  const auto w = static_cast<float>(screen_.width);
  const auto h = static_cast<float>(screen_.height);
  const Rect whole{0, 0, w, h};
  const auto fill = [&](const Rect& rect, Color color) {
    ops.push_back({.kind = Op::Kind::fill, .rect = rect, .color = color});
  };
  const auto text = [&](std::string caption, float size, const Rect& rect, Color color) {
    ops.push_back({.kind = Op::Kind::text,
                   .rect = rect,
                   .color = color,
                   .size = size,
                   .text = std::move(caption)});
  };

  if (const TestAd* banner = standins.banner_on_screen()) {
    const Rect bar = banner_layout(*banner, screen_);
    fill(bar, {0xff, 0xf4, 0xc2, 255});
    ops.push_back({.kind = Op::Kind::outline, .rect = bar, .color = {0xc9, 0xa2, 0x27, 255}});
    const char* state = banner->loaded ? "" : banner->loading ? " (loading)" : " (no fill)";
    std::string label = "Test ad" + std::string(state) + " \u00b7 " +
                        std::to_string(banner->size.width) + "x" +
                        std::to_string(banner->size.height);
    text(std::move(label), 0.4F * bar.h, bar, kDarkText);
  }

  if (standins.interstitial_on_screen()) {
    const InterstitialLayout layout = interstitial_layout(screen_);
    fill(whole, {0x26, 0x32, 0x38, 255});
    text("Test interstitial", 0.8F * layout.title.h, layout.title, kLightText);
    text("Tap to visit the advertiser", 0.7F * layout.hint.h, layout.hint, {0xcf, 0xd8, 0xdc, 255});
    fill(layout.close, {0xff, 0xff, 0xff, 0x40});
    text("\u00d7", 0.8F * layout.close.h, layout.close, kLightText);
  }

  if (const ShareSheet* sheet = standins.sheet_on_screen()) {
    const SheetLayout layout = sheet_layout(screen_);
    fill(whole, {0, 0, 0, 0x70});
    fill(layout.panel, {0xff, 0xff, 0xff, 255});
    text(sheet->title, 0.032F * h, layout.title, kDarkText);
    text(sheet->text, 0.024F * h, layout.text, {0x44, 0x55, 0x55, 255});
    fill(layout.copy, {0x3d, 0x7f, 0x73, 255});
    text("Copy", 0.03F * h, layout.copy, kLightText);
    fill(layout.cancel, {0x7b, 0x8a, 0x86, 255});
    text("Cancel", 0.03F * h, layout.cancel, kLightText);
  }
}

void Painter::draw(Engine& engine, const std::vector<Op>& ops) {
  for (const Op& op : ops) {
    switch (op.kind) {
      case Op::Kind::fill:
        fill(op.rect, op.color);
        break;
      case Op::Kind::outline:
        outline(op.rect, op.color);
        break;
      case Op::Kind::picture:
        picture(engine, op.picture, op.rect, op.stretch);
        break;
      case Op::Kind::text:
        text(op.text, op.size, op.rect, op.color);
        break;
    }
  }
}

void Painter::log_paint(Engine& engine, const char* kind) {
  if (log_ == nullptr) return;
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
  Scene* scene = engine.scene();
  const std::string name = scene != nullptr ? std::string(scene->name()) : "-";
  std::fprintf(log_, "paint %lld %s %s%s\n", static_cast<long long>(ns), name.c_str(), kind,
               std::string_view(kind) != "skipped" && behind_ ? " behind" : "");
  // The first complete drawing of each still scene, as the floor program
  // draws it.
  const StillKey still{scene, scene != nullptr ? scene->serial() : 0,
                       scene != nullptr ? scene->epoch() : 0, screen_};
  if (scene == nullptr || behind_ || std::string_view(kind) == "skipped" || logged_ == still)
    return;
  logged_ = still;
  std::fprintf(log_, "drawing %lld %s %d %d\n", static_cast<long long>(ns), name.c_str(),
               screen_.width, screen_.height);
  scene_ops_.clear();
  record_scene(*scene, scene_ops_);
  for (const auto* ops : {&scene_ops_, &shown_overlay_}) {
    for (const Op& op : *ops) {
      const Color& c = op.color;
      const Rect& r = op.rect;
      switch (op.kind) {
        case Op::Kind::fill:
        case Op::Kind::outline:
          std::fprintf(log_, "%s %d %d %d %d %g %g %g %g\n",
                       op.kind == Op::Kind::fill ? "fill" : "outline", c.r, c.g, c.b, c.a, r.x, r.y,
                       r.w, r.h);
          break;
        case Op::Kind::picture:
          std::fprintf(log_, "picture %g %g %g %g %d %s\n", r.x, r.y, r.w, r.h, op.stretch ? 1 : 0,
                       engine.picture_path(op.picture).c_str());
          break;
        case Op::Kind::text: {
          std::string line = op.text;
          std::replace(line.begin(), line.end(), '\n', '\x1f');  // one line per caption
          std::fprintf(log_, "text %d %d %d %d %g %g %g %g %g %s\n", c.r, c.g, c.b, c.a, r.x, r.y,
                       r.w, r.h, op.size, line.c_str());
          break;
        }
      }
    }
  }
  std::fprintf(log_, "end\n");
}

void Painter::fill(const Rect& rect, Color color) {
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  const SDL_FRect r = to_sdl(rect);
  SDL_RenderFillRectF(renderer_, &r);
}

void Painter::outline(const Rect& rect, Color color) {
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  const SDL_FRect r = to_sdl(rect);
  SDL_RenderDrawRectF(renderer_, &r);
}

bool Painter::caption_absent(const PreparedObject& object) {
  // A caption too costly to lay out is drawn as absent, said once.
  if (object.text.size() <= kCaptionMaxBytes) return false;
  if (reported_.insert("caption of " + object.name).second)
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "cannot draw the caption of \"%s\": it %s",
                 object.name.c_str(), caption_problem(object.text)->c_str());
  return true;
}

float Painter::caption_size(const std::string& caption, float text_size, const Rect& rect) {
  // `textSize` is a share of an upright screen's height. A wider screen
  // squeezes every rectangle's height, so sizes follow the height of the
  // upright screen of the same area instead: landscape text as large as
  // upright, with lines as much wider as the rectangles are. A caption that
  // would then overflow its rectangle shrinks, down to the authored size.
  const auto w = static_cast<float>(screen_.width);
  const auto h = static_cast<float>(screen_.height);
  const float least = text_size * h;
  const float most = text_size * std::max(h, std::sqrt(w * h * kUprightAspect));
  const FitKey key{
      caption, static_cast<int>(std::lround(most)), static_cast<int>(std::lround(least)),
      std::max(1, static_cast<int>(std::lround(rect.w))), static_cast<int>(std::lround(rect.h))};
  if (key.most <= key.least) return least;
  if (const int* fitted = fitted_.find(key)) return static_cast<float>(*fitted);
  int size = key.most;
  while (size > key.least) {
    TTF_Font* f = font(size);
    if (f == nullptr) break;
    if (caption_lines(f, caption, key.wrap) * TTF_FontLineSkip(f) <= key.height) break;
    size = std::max(key.least, static_cast<int>(static_cast<float>(size) * kShrinkStep));
  }
  fitted_.add(key, size);
  return static_cast<float>(size);
}

void Painter::picture(Engine& engine, std::uint32_t id, const Rect& rect, bool fill) {
  if (rect.w < 1 || rect.h < 1) return;
  const std::string& path = engine.picture_path(id);
  // A drawing is rasterised at the size it is shown, so it stays sharp.
  const bool svg = is_svg(path);
  const PictureKey key{id, svg ? static_cast<int>(std::lround(rect.w)) : 0,
                       svg ? static_cast<int>(std::lround(rect.h)) : 0};
  auto it = pictures_.find(key);
  if (it == pictures_.end()) {
    // A picture too costly to decode is drawn as absent, said once.
    auto scan = scanned_.find(path);
    if (scan == scanned_.end()) scan = scanned_.emplace(path, picture_problem(path)).first;
    if (scan->second) {
      if (reported_.insert(path).second)
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "cannot draw %s: it %s", path.c_str(),
                     scan->second->c_str());
      pictures_.emplace(key, Cached{}).first->second.used = stamp_;
      return;
    }
    if (out_of_time()) return;
    const Uint64 decode_start = SDL_GetPerformanceCounter();
    SurfacePtr surface;
    if (svg) {
      if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb")) {
        surface.reset(IMG_LoadSizedSVG_RW(file, key.width, key.height));
        SDL_RWclose(file);
      }
    } else {
      surface.reset(IMG_Load(path.c_str()));
    }
    // The look before decoding bounds what a picture can cost; one that
    // costs more all the same (a drawing the count does not foresee) is
    // decoded once, not at every size it is shown at: absent from then on.
    const double took = static_cast<double>(SDL_GetPerformanceCounter() - decode_start) /
                        static_cast<double>(SDL_GetPerformanceFrequency());
    if (took > kDecodeMaxSeconds)
      scan->second = "took " + std::to_string(std::lround(took * 1000)) +
                     " ms to decode; a picture may take at most " +
                     std::to_string(std::lround(kDecodeMaxSeconds * 1000)) +
                     " (it is drawn as absent from now on)";
    Cached made;
    if (surface) {
      // An SVG is rasterised at its own shape, as large as fits the size
      // asked for; a raster picture comes at its own size.
      made.width = surface->w;
      made.height = surface->h;
      made.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    }
    if (!made.texture && reported_.insert(path).second)
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "cannot draw %s: %s", path.c_str(),
                   SDL_GetError());
    it = pictures_.emplace(key, std::move(made)).first;
  }
  it->second.used = stamp_;
  const Cached& c = it->second;
  if (!c.texture) return;
  Rect at = rect;
  if (!fill && c.width > 0 && c.height > 0) {
    const float scale =
        std::min(rect.w / static_cast<float>(c.width), rect.h / static_cast<float>(c.height));
    at.w = static_cast<float>(c.width) * scale;
    at.h = static_cast<float>(c.height) * scale;
    at.x = rect.x + (rect.w - at.w) / 2;
    at.y = rect.y + (rect.h - at.h) / 2;
  }
  const SDL_FRect dst = to_sdl(at);
  SDL_RenderCopyF(renderer_, c.texture.get(), nullptr, &dst);
}

void Painter::text(const std::string& caption, float size, const Rect& rect, Color color) {
  const TextKey key{caption, std::max(1, static_cast<int>(std::lround(size))),
                    std::max(1, static_cast<int>(std::lround(rect.w))), rgba(color)};
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    if (out_of_time()) return;
    Cached made;
    made.texture = make_text(key.text, key.size, key.wrap, color, made.width, made.height);
    it = texts_.emplace(key, std::move(made)).first;
  }
  Cached& c = it->second;
  c.used = stamp_;
  if (!c.texture) return;
  // Centred in the rectangle, spilling over evenly if it does not fit; on
  // whole pixels, as a text blurs when filtered across a half.
  const SDL_FRect dst{std::round(rect.x + (rect.w - static_cast<float>(c.width)) / 2),
                      std::round(rect.y + (rect.h - static_cast<float>(c.height)) / 2),
                      static_cast<float>(c.width), static_cast<float>(c.height)};
  SDL_RenderCopyF(renderer_, c.texture.get(), nullptr, &dst);
}

bool Painter::out_of_time() {
  if (behind_) return true;
  const double spent = static_cast<double>(SDL_GetPerformanceCounter() - paint_start_) /
                       static_cast<double>(SDL_GetPerformanceFrequency());
  behind_ = spent >= kMakeBudgetSeconds;
  return behind_;
}

TexturePtr Painter::make_text(const std::string& caption, int size, int wrap, Color color,
                              int& width, int& height) {
  TTF_Font* f = font(size);
  if (f == nullptr) return nullptr;
  const SurfacePtr block = render_caption(f, caption, wrap, {color.r, color.g, color.b, color.a});
  if (!block) return nullptr;
  width = block->w;
  height = block->h;
  return TexturePtr(SDL_CreateTextureFromSurface(renderer_, block.get()));
}

TTF_Font* Painter::font(int size) {
  auto it = fonts_.find(size);
  if (it != fonts_.end()) return it->second.get();
  FontPtr f(TTF_OpenFont(font_file_.c_str(), size));
  if (!f && reported_.insert(font_file_).second)
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "cannot open the font %s: %s", font_file_.c_str(),
                 TTF_GetError());
  return fonts_.emplace(size, std::move(f)).first->second.get();
}

template <class Key>
void Painter::trim(std::map<Key, Cached>& cache, std::size_t keep, bool all) {
  trim_least_recent(
      cache, keep, stamp_, all, [](const Cached& c) { return c.used; },
      [](Cached& c) { c.texture.reset(); });
}

}  // namespace zamrosa
