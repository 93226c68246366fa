// `zamrosa check`: finds in scene content, before it runs, what would
// otherwise surface as errors in the log, a blank page or a user stranded.
// Every class is checked from its own description (the fields it needs,
// the objects it looks up, the scenes it loads, the presses it waits for):
// nothing here knows one class from another.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "engine/registry.hpp"
#include "platform/system.hpp"

namespace zamrosa {

// What the window can tell and the checker alone cannot: whether a picture
// decodes, and how large a caption is drawn. Either may be empty (a build
// without the window), and those checks are then left out.
struct CheckTools {
  // Why the picture does not decode; none when it does.
  std::function<std::optional<std::string>(const std::string& path)> decode;
  // The caption's size in pixels, drawn `size` pixels high and wrapped at
  // `wrap` pixels, as the window draws it; none when no font is at hand.
  std::function<std::optional<ScreenSize>(const std::string& text, int size, int wrap)> caption;
  // What a drawing's paint covers and the frame it is drawn in, in the
  // drawing's own units; none when that cannot be told (not a drawing).
  struct Extent {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the paint, strokes included
    float width = 0, height = 0;           // the frame, from 0, 0
  };
  std::function<std::optional<Extent>(const std::string& path)> extent;
};

// The window sizes captions are checked at: the window as it opens, and
// turned on its side.
inline constexpr ScreenSize kCheckedScreens[] = {{405, 720}, {720, 405}};

struct CheckCounts {
  int errors = 0;
  int warnings = 0;
};

// Writes one line per finding, `FILE: PLACE: PROBLEM`, or
// `FILE: PLACE: warning: PROBLEM` for a matter of taste; every problem of
// every file is written in one run.
CheckCounts check_scenes(const std::filesystem::path& dir, const ClassRegistry& classes,
                         std::ostream& out, const CheckTools& tools = {});

}  // namespace zamrosa
