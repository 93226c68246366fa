#include "host/web/web_input.hpp"

#include <cmath>

#include "host/web/page.hpp"

namespace zamrosa {
namespace {

using Part = StandIns::Part;

// The topmost active object under the point (in fractions of the screen)
// that shows anything; an empty holder object is not there to be hit.
std::optional<ObjectRef> scene_object_at(Scene& scene, float fx, float fy) {
  for (std::uint32_t i = scene.object_count(); i-- > 0;) {
    if (!scene.active_in_hierarchy(i)) continue;
    const PreparedObject& o = *scene.object_at(i).prepared;
    if (!o.color && o.picture < 0 && o.text.empty() && !o.button) continue;
    const Rect& r = o.rect;
    if (fx >= r.x && fx < r.x + r.w && fy >= r.y && fy < r.y + r.h) return scene.ref(i);
  }
  return std::nullopt;
}

Rect on_screen(const Rect& f, ScreenSize screen) {
  const auto w = static_cast<float>(screen.width);
  const auto h = static_cast<float>(screen.height);
  return {f.x * w, f.y * h, f.w * w, f.h * h};
}

}  // namespace

ScreenSize Canvas::points() const {
  return {static_cast<int>(std::lround(static_cast<float>(screen.width) / scale)),
          static_cast<int>(std::lround(static_cast<float>(screen.height) / scale))};
}

Rect scaled(const Rect& r, float scale) {
  return {r.x * scale, r.y * scale, r.w * scale, r.h * scale};
}

WebTarget target_at(Engine& engine, const StandIns& standins, float x, float y, Canvas canvas) {
  const ScreenSize screen = canvas.screen;
  WebTarget target{standins.hit(x / canvas.scale, y / canvas.scale, canvas.points()), std::nullopt};
  Scene* scene = engine.scene();
  if (target.part == Part::scene && scene != nullptr && screen.width > 0 && screen.height > 0)
    target.object = scene_object_at(*scene, x / static_cast<float>(screen.width),
                                    y / static_cast<float>(screen.height));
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
  if (!target.object || !engine.scene()->valid(*target.object) ||
      !engine.scene()->object_at(target.object->index()).prepared->button)
    return;
  // A click on the scene before never reaches the one after it: its handle is dead.
  engine.post_press([&engine, ref = *target.object] { engine.click(ref); });
}

std::optional<std::uint32_t> pressed_button(Engine& engine, const std::optional<WebTarget>& held) {
  if (!held || !held->object || engine.scene() == nullptr || !engine.scene()->valid(*held->object))
    return std::nullopt;
  const std::uint32_t index = held->object->index();
  if (!engine.scene()->object_at(index).prepared->button) return std::nullopt;
  return index;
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
  Scene* scene = engine.scene();
  if (scene == nullptr) return std::nullopt;
  const auto found = scene->find(name);
  if (!found) return std::nullopt;
  return on_screen(scene->object_at(found->index()).prepared->rect, canvas.screen);
}

}  // namespace zamrosa
