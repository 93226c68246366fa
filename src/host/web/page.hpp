// What the web host asks of its page (web/page.js): the canvas
// drawing, the trace array, storage, the share and the addresses opened.
// Everything the C++ side of the web build says to the browser goes
// through these functions, so nothing else includes an Emscripten header.
#pragma once

#include <cstdint>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

namespace zamrosa::page {

// Appends a trace line to window.zamrosaTrace.
void trace_line(std::string_view line);
// A line of the browser's console: information, or an error.
void log(std::string_view line);
void log_error(std::string_view line);

// The canvas, in device pixels.
void begin(int width, int height);
void fill(float x, float y, float w, float h, std::uint32_t rgba);
void outline(float x, float y, float w, float h, std::uint32_t rgba);
// Draws the picture at `path` in the content: stretched over the
// rectangle with `stretch`, else at its own shape, centred. One the browser
// is still decoding is left out, and the page asks for a paint once it can
// be drawn.
void picture(const std::string& path, float x, float y, float w, float h, bool stretch);
// A caption, wrapped at the rectangle's width and centred in it.
void text(const std::string& text, float size, float x, float y, float w, float h,
          std::uint32_t rgba);
// The height of a caption's lines at `size`, wrapped at `width`.
float text_height(const std::string& text, float size, float width);

// Saves the preferences folder to the browser's storage.
void persist();
void open_url(std::string_view url);
// Opens the browser's own share sheet; false when it has none. Its answer
// comes back through zamrosa_share_done.
bool share(std::string_view title, std::string_view text);
void copy_text(std::string_view text);
void quit();

// An output stream that hands each line it is given to `line`.
class LineBuf final : public std::streambuf {
 public:
  explicit LineBuf(void (*line)(std::string_view)) : line_(line) {}
  ~LineBuf() override {
    if (!pending_.empty()) line_(pending_);
  }
  LineBuf(const LineBuf&) = delete;
  LineBuf& operator=(const LineBuf&) = delete;

 protected:
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    if (c == '\n') {
      line_(pending_);
      pending_.clear();
    } else {
      pending_ += static_cast<char>(c);
    }
    return c;
  }

 private:
  void (*line_)(std::string_view);
  std::string pending_;
};

}  // namespace zamrosa::page
