#include "host/web/web_draw.hpp"

#include <algorithm>
#include <cmath>

#include "host/web/page.hpp"

namespace zamrosa {
namespace {

// The window's rules for captions and colours, so that the page looks the
// same: scenes are laid out for a phone held upright, 9 wide to 16 high; a
// caption that does not fit is tried this much smaller, down to its
// authored size.
constexpr float kUprightAspect = 16.0F / 9.0F;
constexpr float kShrinkStep = 0.9F;
constexpr std::size_t kFitMemo = 1024;

constexpr Color kBackdrop{0, 0, 0, 255};
constexpr Color kDarkText{0x1d, 0x2b, 0x2a, 255};
constexpr Color kLightText{255, 255, 255, 255};
constexpr Color kPressedShade{0, 0, 0, 56};

std::uint32_t rgba(Color c) {
  return static_cast<std::uint32_t>(c.r) << 24 | static_cast<std::uint32_t>(c.g) << 16 |
         static_cast<std::uint32_t>(c.b) << 8 | c.a;
}

bool is_dark(Color c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b < 140; }

// A caption on the nearest colour behind it: the object's own, or its
// closest coloured parent's; with none, the black backdrop.
Color caption_color(const Scene& scene, std::uint32_t index) {
  for (std::int32_t i = static_cast<std::int32_t>(index); i >= 0;) {
    const PreparedObject& o = *scene.object_at(static_cast<std::uint32_t>(i)).prepared;
    if (o.color) return is_dark(*o.color) ? kLightText : kDarkText;
    i = o.parent;
  }
  return is_dark(kBackdrop) ? kLightText : kDarkText;
}

void fill(const Rect& r, Color c) { page::fill(r.x, r.y, r.w, r.h, rgba(c)); }
void text(const std::string& caption, float size, const Rect& r, Color c) {
  page::text(caption, size, r.x, r.y, r.w, r.h, rgba(c));
}

}  // namespace

void WebPainter::paint(Engine& engine, const StandIns& standins, Canvas canvas,
                       std::optional<std::uint32_t> pressed, bool sheet) {
  const ScreenSize screen = canvas.screen;
  if (screen.height != screen_.height || screen.width != screen_.width) fitted_.clear();
  screen_ = screen;
  scale_ = canvas.scale;
  page::begin(screen.width, screen.height);
  fill({0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)}, kBackdrop);
  if (const Scene* scene = engine.scene()) draw_scene(engine, *scene, pressed);
  // The GUI pass, in pixels, over the scene: its pictures cover their
  // rectangles (the loading veil covers the screen).
  for (const Draw& d : engine.draws()) picture(engine, d.picture, d.rect, true);
  draw_standins(standins, sheet);
}

void WebPainter::draw_scene(Engine& engine, const Scene& scene,
                            std::optional<std::uint32_t> pressed) {
  const auto w = static_cast<float>(screen_.width);
  const auto h = static_cast<float>(screen_.height);
  const auto on_screen = [&](const Rect& f) { return Rect{f.x * w, f.y * h, f.w * w, f.h * h}; };
  // Parents come before their children, so drawing in order puts each
  // object over its parent and later ones over earlier ones.
  for (std::uint32_t i = 0; i < scene.object_count(); ++i) {
    if (!scene.active_in_hierarchy(i)) continue;
    const PreparedObject& o = *scene.object_at(i).prepared;
    const Rect rect = on_screen(o.rect);
    if (o.color) fill(rect, *o.color);
    if (o.picture >= 0) picture(engine, scene.picture_id(o.picture), rect, o.picture_fill);
    if (!o.text.empty())
      text(o.text, caption_size(o.text, o.text_size, rect), rect, caption_color(scene, i));
  }
  if (pressed && scene.active_in_hierarchy(*pressed))
    fill(on_screen(scene.object_at(*pressed).prepared->rect), kPressedShade);
}

void WebPainter::draw_standins(const StandIns& standins, bool sheet) {
  const Rect whole{0, 0, static_cast<float>(screen_.width), static_cast<float>(screen_.height)};
  // Laid out in CSS pixels, drawn in device pixels.
  const ScreenSize points = Canvas{screen_, scale_}.points();
  const auto h = static_cast<float>(points.height) * scale_;
  const auto at = [&](const Rect& r) { return scaled(r, scale_); };

  if (const TestAd* banner = standins.banner_on_screen()) {
    const Rect bar = at(banner_layout(*banner, points));
    fill(bar, {0xff, 0xf4, 0xc2, 255});
    page::outline(bar.x, bar.y, bar.w, bar.h, rgba({0xc9, 0xa2, 0x27, 255}));
    const char* state = banner->loaded ? "" : banner->loading ? " (loading)" : " (no fill)";
    const std::string label = "Test ad" + std::string(state) + " \u00b7 " +
                              std::to_string(banner->size.width) + "x" +
                              std::to_string(banner->size.height);
    text(label, 0.4F * bar.h, bar, kDarkText);
  }

  if (standins.interstitial_on_screen()) {
    const InterstitialLayout layout = interstitial_layout(points);
    const Rect title = at(layout.title);
    const Rect hint = at(layout.hint);
    const Rect close = at(layout.close);
    fill(whole, {0x26, 0x32, 0x38, 255});
    text("Test interstitial", 0.8F * title.h, title, kLightText);
    text("Tap to visit the advertiser", 0.7F * hint.h, hint, {0xcf, 0xd8, 0xdc, 255});
    fill(close, {0xff, 0xff, 0xff, 0x40});
    text("\u00d7", 0.8F * close.h, close, kLightText);
  }

  if (const ShareSheet* shown = standins.sheet_on_screen(); shown != nullptr && sheet) {
    const SheetLayout layout = sheet_layout(points);
    const Rect copy = at(layout.copy);
    const Rect cancel = at(layout.cancel);
    fill(whole, {0, 0, 0, 0x70});
    fill(at(layout.panel), {0xff, 0xff, 0xff, 255});
    text(shown->title, 0.032F * h, at(layout.title), kDarkText);
    text(shown->text, 0.024F * h, at(layout.text), {0x44, 0x55, 0x55, 255});
    fill(copy, {0x3d, 0x7f, 0x73, 255});
    text("Copy", 0.03F * h, copy, kLightText);
    fill(cancel, {0x7b, 0x8a, 0x86, 255});
    text("Cancel", 0.03F * h, cancel, kLightText);
  }
}

void WebPainter::picture(Engine& engine, std::uint32_t id, const Rect& rect, bool stretch) {
  if (rect.w < 1 || rect.h < 1) return;
  page::picture(engine.picture_path(id), rect.x, rect.y, rect.w, rect.h, stretch);
}

float WebPainter::caption_size(const std::string& caption, float text_size, const Rect& rect) {
  // `textSize` is a share of an upright screen's height; on a wider screen
  // sizes follow the height of the upright screen of the same area, and a
  // caption that would then overflow its rectangle shrinks, down to the
  // authored size (the window's rule).
  const auto w = static_cast<float>(screen_.width);
  const auto h = static_cast<float>(screen_.height);
  const float least = text_size * h;
  const float most = text_size * std::max(h, std::sqrt(w * h * kUprightAspect));
  const FitKey key{
      caption, static_cast<int>(std::lround(most)), static_cast<int>(std::lround(least)),
      std::max(1, static_cast<int>(std::lround(rect.w))), static_cast<int>(std::lround(rect.h))};
  if (key.most <= key.least) return least;
  if (auto it = fitted_.find(key); it != fitted_.end()) return it->second;
  int size = key.most;
  while (size > key.least) {
    if (page::text_height(caption, static_cast<float>(size), static_cast<float>(key.wrap)) <=
        static_cast<float>(key.height))
      break;
    size = std::max(key.least, static_cast<int>(static_cast<float>(size) * kShrinkStep));
  }
  if (fitted_.size() >= kFitMemo) fitted_.clear();
  fitted_.emplace(key, static_cast<float>(size));
  return static_cast<float>(size);
}

}  // namespace zamrosa
