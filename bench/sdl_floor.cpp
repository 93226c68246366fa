// The floor of the drawn frame: a small SDL program, with no engine and no
// app, that opens the window as the app does (same size, flags, hints and
// renderer) and draws a drawing the app logged (ZAMROSA_PAINT_LOG: its fills,
// pictures and captions, in order) with the same libraries, every frame at
// the app clock's 60 frames a second. bench/window.py runs it beside the app.
//
//   zamrosa_sdl_floor DRAWING [--frames N] [--log FILE] [--reload-after MS]
//
// DRAWING: the lines of one logged drawing ("drawing NS NAME W H", the
// operations, "end"). --frames: how many frames to draw (default: until
// SIGTERM). --log: "paint NS floor full" for each frame presented, as the
// app's paint log writes it. --reload-after: after that many milliseconds,
// every texture is dropped and the drawing made again from its files, as a
// new scene's first drawing is; its time from the start of the making to its
// present is logged as "reload NS_TAKEN".
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Release {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using Surface = std::unique_ptr<SDL_Surface, Release>;
using Texture = std::unique_ptr<SDL_Texture, Release>;
using Font = std::unique_ptr<TTF_Font, Release>;

struct Op {
  std::string kind;  // fill, outline, picture, text
  SDL_Color color{};
  SDL_FRect rect{};
  bool stretch = false;
  float size = 0;
  std::string what;  // a picture's path or a caption
  Texture texture;
  int width = 0;
  int height = 0;
};

struct Drawing {
  int width = 0;
  int height = 0;
  std::vector<Op> ops;
};

long long now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

Drawing read_drawing(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file + ": cannot be read");
  Drawing d;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "drawing") {
      std::string ns, name;
      fields >> ns >> name >> d.width >> d.height;
      continue;
    }
    if (kind == "end") break;
    Op op;
    op.kind = kind;
    if (kind == "fill" || kind == "outline" || kind == "text") {
      int r = 0, g = 0, b = 0, a = 0;
      fields >> r >> g >> b >> a;
      op.color = {static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b),
                  static_cast<Uint8>(a)};
    }
    fields >> op.rect.x >> op.rect.y >> op.rect.w >> op.rect.h;
    if (kind == "picture") {
      int stretch = 0;
      fields >> stretch;
      op.stretch = stretch != 0;
    } else if (kind == "text") {
      fields >> op.size;
    }
    if (kind == "picture" || kind == "text") {
      fields.get();  // the one space before the rest of the line
      std::getline(fields, op.what);
      std::replace(op.what.begin(), op.what.end(), '\x1f', '\n');
    }
    d.ops.push_back(std::move(op));
  }
  if (d.width <= 0 || d.ops.empty()) throw std::runtime_error(file + ": no drawing in it");
  return d;
}

bool is_svg(const std::string& path) {
  return path.size() > 4 && (path.ends_with(".svg") || path.ends_with(".SVG"));
}

// Each picture and caption made into a texture, as the app makes them: an
// SVG rasterised at the size it is drawn, a caption wrapped and centred.
void make_textures(SDL_Renderer* renderer, Drawing& d, const char* font_file) {
  std::map<int, Font> fonts;
  for (Op& op : d.ops) {
    Surface surface;
    if (op.kind == "picture") {
      if (is_svg(op.what)) {
        if (SDL_RWops* file = SDL_RWFromFile(op.what.c_str(), "rb")) {
          surface.reset(IMG_LoadSizedSVG_RW(file, static_cast<int>(std::lround(op.rect.w)),
                                            static_cast<int>(std::lround(op.rect.h))));
          SDL_RWclose(file);
        }
      } else {
        surface.reset(IMG_Load(op.what.c_str()));
      }
    } else if (op.kind == "text") {
      const int size = std::max(1, static_cast<int>(std::lround(op.size)));
      Font& font = fonts[size];
      if (!font) font.reset(TTF_OpenFont(font_file, size));
      if (font) {
        TTF_SetFontWrappedAlign(font.get(), TTF_WRAPPED_ALIGN_CENTER);
        surface.reset(TTF_RenderUTF8_Blended_Wrapped(
            font.get(), op.what.c_str(), op.color,
            static_cast<Uint32>(std::max(1, static_cast<int>(std::lround(op.rect.w))))));
      }
    }
    if (!surface) continue;
    op.width = surface->w;
    op.height = surface->h;
    op.texture.reset(SDL_CreateTextureFromSurface(renderer, surface.get()));
  }
}

void draw(SDL_Renderer* renderer, const Drawing& d) {
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  for (const Op& op : d.ops) {
    if (op.kind == "fill" || op.kind == "outline") {
      SDL_SetRenderDrawColor(renderer, op.color.r, op.color.g, op.color.b, op.color.a);
      if (op.kind == "fill")
        SDL_RenderFillRectF(renderer, &op.rect);
      else
        SDL_RenderDrawRectF(renderer, &op.rect);
      continue;
    }
    if (!op.texture) continue;
    SDL_FRect at = op.rect;
    const auto w = static_cast<float>(op.width);
    const auto h = static_cast<float>(op.height);
    if (op.kind == "text") {
      at = {std::round(op.rect.x + (op.rect.w - w) / 2),
            std::round(op.rect.y + (op.rect.h - h) / 2), w, h};
    } else if (!op.stretch && op.width > 0 && op.height > 0) {
      const float scale = std::min(op.rect.w / w, op.rect.h / h);
      at.w = w * scale;
      at.h = h * scale;
      at.x = op.rect.x + (op.rect.w - at.w) / 2;
      at.y = op.rect.y + (op.rect.h - at.h) / 2;
    }
    SDL_RenderCopyF(renderer, op.texture.get(), nullptr, &at);
  }
  SDL_RenderPresent(renderer);
}

volatile std::sig_atomic_t stop = 0;
void on_signal(int) { stop = 1; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: zamrosa_sdl_floor DRAWING [--frames N] [--log FILE] [--reload-after MS]\n";
    return 2;
  }
  long frames = -1;
  long reload_after_ms = -1;
  std::FILE* log = nullptr;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--frames") {
      frames = std::atol(argv[i + 1]);
    } else if (option == "--reload-after") {
      reload_after_ms = std::atol(argv[i + 1]);
    } else if (option == "--log") {
      log = std::fopen(argv[i + 1], "w");
      if (log != nullptr) std::setvbuf(log, nullptr, _IOLBF, 0);
    }
  }
  Drawing drawing;
  try {
    drawing = read_drawing(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "zamrosa_sdl_floor: " << e.what() << '\n';
    return 2;
  }
  std::signal(SIGTERM, on_signal);
  std::signal(SIGINT, on_signal);

  // As the app sets SDL up and opens its window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
    std::cerr << "zamrosa_sdl_floor: " << SDL_GetError() << '\n';
    return 1;
  }
  IMG_Init(IMG_INIT_PNG);
  SDL_Window* window = SDL_CreateWindow("Zamrosa floor", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, drawing.width, drawing.height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    std::cerr << "zamrosa_sdl_floor: " << SDL_GetError() << '\n';
    return 1;
  }
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    std::cerr << "zamrosa_sdl_floor: " << SDL_GetError() << '\n';
    return 1;
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  make_textures(renderer, drawing, ZAMROSA_FONT_FILE);

  // Paced as the app's clock paces its frames: frame k at k/60 s.
  const long long start = now_ns();
  constexpr long long kFrameNs = 1'000'000'000LL / 60;
  bool reloaded = false;
  for (long k = 0; (frames < 0 || k < frames) && stop == 0; ++k) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
      if (event.type == SDL_QUIT) stop = 1;
    if (!reloaded && reload_after_ms >= 0 && now_ns() - start >= reload_after_ms * 1'000'000LL) {
      reloaded = true;
      const long long from = now_ns();
      for (Op& op : drawing.ops) op.texture.reset();
      make_textures(renderer, drawing, ZAMROSA_FONT_FILE);
      draw(renderer, drawing);
      if (log != nullptr) std::fprintf(log, "reload %lld\n", now_ns() - from);
    } else {
      draw(renderer, drawing);
    }
    if (log != nullptr) std::fprintf(log, "paint %lld floor full\n", now_ns());
    const long long next = start + (k + 1) * kFrameNs;
    const long long wait = next - now_ns();
    if (wait > 0) SDL_Delay(static_cast<Uint32>(wait / 1'000'000));
  }
  if (log != nullptr) std::fclose(log);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
  return 0;
}
