// Drawing the app on the page's canvas, as the window draws it: the
// scene's active objects in their order (colour, picture, caption), the GUI
// pass over them and the stand-ins on top. The browser rasterises the same
// SVG files at the size they are shown and sets captions in the bundled
// font, so the canvas is sharp at the device's pixel ratio.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "engine/engine.hpp"
#include "host/web/web_input.hpp"
#include "host/window/window_standins.hpp"

namespace zamrosa {

class WebPainter {
 public:
  // Draws one whole picture of the app on a canvas of `screen` pixels.
  // `pressed` is the scene object held down under a finger; `sheet` whether
  // the share sheet is drawn here (not the browser's own). A picture the
  // browser is still decoding is left out: the page asks again once it can.
  void paint(Engine& engine, const StandIns& standins, Canvas canvas,
             std::optional<std::uint32_t> pressed, bool sheet);

 private:
  void draw_scene(Engine& engine, const Scene& scene, std::optional<std::uint32_t> pressed);
  void draw_standins(const StandIns& standins, bool sheet);
  void picture(Engine& engine, std::uint32_t id, const Rect& rect, bool stretch);
  float caption_size(const std::string& text, float text_size, const Rect& rect);

  ScreenSize screen_;
  float scale_ = 1;
  struct FitKey {
    std::string text;
    int most;
    int least;
    int wrap;
    int height;
    // libc++ 14's strings have no <=> to default one from.
    bool operator<(const FitKey& o) const {
      return std::tie(text, most, least, wrap, height) <
             std::tie(o.text, o.most, o.least, o.wrap, o.height);
    }
  };
  std::map<FitKey, float> fitted_;  // caption sizes worked out, for this screen
};

}  // namespace zamrosa
