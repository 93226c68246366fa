// A finger or a pointer on the page's canvas: what it lands on, what a tap
// does, and where a named thing is drawn, for tests that tap the real place;
// the scene's part of each is the engine's scene queries.
#pragma once

#include <optional>
#include <string_view>

#include "engine/engine.hpp"
#include "host/window/window_standins.hpp"

namespace zamrosa {

// What a press landed on: a part of a stand-in, or a scene object (of the
// scene that was current then).
struct WebTarget {
  StandIns::Part part = StandIns::Part::scene;
  std::optional<ObjectRef> object;  // handles of an earlier scene are dead
  bool operator==(const WebTarget&) const = default;
};

// The stand-ins are laid out in the page's CSS pixels, as a phone lays out
// its ads and sheets in its own points: `scale` device pixels each.
struct Canvas {
  ScreenSize screen;  // in device pixels
  float scale = 1;
  [[nodiscard]] ScreenSize points() const;
};

// The target under (x, y), in canvas pixels.
WebTarget target_at(Engine& engine, const StandIns& standins, float x, float y, Canvas canvas);
// A tap on `target`: a stand-in's part acts at once; a scene button's press
// is delivered for the next frame's press stage, as the window's is.
void activate(Engine& engine, StandIns& standins, const WebTarget& target);
// The held target's object when it is a button still on screen: it is shaded.
std::optional<std::uint32_t> pressed_button(Engine& engine, const std::optional<WebTarget>& held);

// Where `name` is drawn, in canvas pixels: the active scene object of that
// name, or "ad close" (the shown interstitial's close button) or "sheet
// close" (the drawn share sheet's cancel button); none when it is not there.
std::optional<Rect> rect_of(Engine& engine, const StandIns& standins, std::string_view name,
                            Canvas canvas, bool sheet_drawn);
// A rectangle of the stand-ins' layout, in canvas pixels.
Rect scaled(const Rect& r, float scale);

}  // namespace zamrosa
