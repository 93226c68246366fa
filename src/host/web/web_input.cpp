#include "host/web/web_input.hpp"

#include <cmath>

#include "host/web/page.hpp"

namespace zamrosa {
namespace {

using Part = StandIns::Part;

}  // namespace

ScreenSize Canvas::points() const {
  return {static_cast<int>(std::lround(static_cast<float>(screen.width) / scale)),
          static_cast<int>(std::lround(static_cast<float>(screen.height) / scale))};
}

Rect scaled(const Rect& r, float scale) {
  return {r.x * scale, r.y * scale, r.w * scale, r.h * scale};
}

WebTarget target_at(Engine& engine, const StandIns& standins, float x, float y, Canvas canvas) {
  WebTarget target{standins.hit(x / canvas.scale, y / canvas.scale, canvas.points()), std::nullopt};
  // The canvas is the screen the app has been told of.
  if (target.part == Part::scene) target.object = engine.object_at(x, y);
  return target;
}

void activate(Engine& engine, StandIns& standins, const WebTarget& target) {
  if (target.part != Part::scene) {
    if (target.part == Part::sheet_copy)
      if (const ShareSheet* sheet = standins.sheet_on_screen()) page::copy_text(sheet->text);
    standins.click(target.part);
    return;
  }
  // Only a button takes a click; anything else on top (a lock) swallows it.
  // A click on the scene before never reaches the one after it: its handle
  // is dead.
  if (target.object && engine.pressable(*target.object))
    engine.deliver(input::Press{{}, *target.object});
}

std::optional<std::uint32_t> pressed_button(Engine& engine, const std::optional<WebTarget>& held) {
  if (!held || !held->object || !engine.pressable(*held->object)) return std::nullopt;
  return held->object->index();
}

std::optional<Rect> rect_of(Engine& engine, const StandIns& standins, std::string_view name,
                            Canvas canvas, bool sheet_drawn) {
  if (name == "ad close") {
    if (!standins.interstitial_on_screen()) return std::nullopt;
    return scaled(interstitial_layout(canvas.points()).close, canvas.scale);
  }
  if (name == "sheet close") {
    if (standins.sheet_on_screen() == nullptr || !sheet_drawn) return std::nullopt;
    return scaled(sheet_layout(canvas.points()).cancel, canvas.scale);
  }
  return engine.rect_of(name);
}

}  // namespace zamrosa
