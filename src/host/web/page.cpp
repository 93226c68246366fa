/*
 * Carries the web host's drawing, logging, storage and sharing requests from C++ into JavaScript.
 * Each function in the page namespace flattens its arguments to numbers and pointers and passes
 * them to an EM_JS function, whose body runs in the browser and decodes them again for the page's
 * object. No state is kept here, and only the text height and the share call bring an answer back.
 */
#include "host/web/page.hpp"

#include <emscripten.h>

// Each of these calls the page's object `zamrosaPage` (web/page.js).

// clang-format off
EM_JS(void, js_trace_line, (const char* text, int size), {
  zamrosaPage.traceLine(UTF8ToString(text, size));
});
EM_JS(void, js_log, (const char* text, int size, int error), {
  zamrosaPage.log(UTF8ToString(text, size), error !== 0);
});
EM_JS(void, js_begin, (int width, int height), { zamrosaPage.begin(width, height); });
// A 32-bit integer reaches JavaScript signed, so `>>> 0` makes the colour unsigned again: opaque
// white, 0xffffffff, arrives as -1 and becomes 4294967295.
EM_JS(void, js_fill, (float x, float y, float w, float h, unsigned rgba), {
  zamrosaPage.fill(x, y, w, h, rgba >>> 0);
});
EM_JS(void, js_outline, (float x, float y, float w, float h, unsigned rgba), {
  zamrosaPage.outline(x, y, w, h, rgba >>> 0);
});
// The path comes without a size, so it is read up to its terminating NUL.
EM_JS(void, js_picture, (const char* path, float x, float y, float w, float h, int stretch), {
  zamrosaPage.picture(UTF8ToString(path), x, y, w, h, stretch !== 0);
});
EM_JS(void, js_text, (const char* text, float size, float x, float y, float w, float h,
                      unsigned rgba), {
  zamrosaPage.text(UTF8ToString(text), size, x, y, w, h, rgba >>> 0);
});
EM_JS(float, js_text_height, (const char* text, float size, float width), {
  return zamrosaPage.textHeight(UTF8ToString(text), size, width);
});
EM_JS(void, js_persist, (), { zamrosaPage.persist(); });
EM_JS(void, js_open_url, (const char* url, int size), {
  zamrosaPage.openUrl(UTF8ToString(url, size));
});
EM_JS(int, js_share, (const char* title, int title_size, const char* text, int text_size), {
  return zamrosaPage.share(UTF8ToString(title, title_size), UTF8ToString(text, text_size)) ? 1 : 0;
});
EM_JS(void, js_copy_text, (const char* text, int size), {
  zamrosaPage.copyText(UTF8ToString(text, size));
});
EM_JS(void, js_quit, (), { zamrosaPage.quit(); });
// clang-format on

namespace zamrosa::page {
namespace {

// A string_view need not end in NUL, so its byte count goes with the pointer to stop UTF8ToString
// at the view's end.
int size_of(std::string_view text) { return static_cast<int>(text.size()); }

}  // namespace

void trace_line(std::string_view line) { js_trace_line(line.data(), size_of(line)); }
void log(std::string_view line) { js_log(line.data(), size_of(line), 0); }
void log_error(std::string_view line) { js_log(line.data(), size_of(line), 1); }
void begin(int width, int height) { js_begin(width, height); }
void fill(float x, float y, float w, float h, std::uint32_t rgba) { js_fill(x, y, w, h, rgba); }
void outline(float x, float y, float w, float h, std::uint32_t rgba) {
  js_outline(x, y, w, h, rgba);
}
void picture(const std::string& path, float x, float y, float w, float h, bool stretch) {
  js_picture(path.c_str(), x, y, w, h, stretch ? 1 : 0);
}
void text(const std::string& text, float size, float x, float y, float w, float h,
          std::uint32_t rgba) {
  js_text(text.c_str(), size, x, y, w, h, rgba);
}
// WebPainter::caption_size calls this for each size it tries, and compares the answer with the
// rectangle's height before shrinking further.
float text_height(const std::string& text, float size, float width) {
  return js_text_height(text.c_str(), size, width);
}
void persist() { js_persist(); }
void open_url(std::string_view url) { js_open_url(url.data(), size_of(url)); }
// On false, WebHost::offer_share falls back to the sheet drawn on the canvas.
bool share(std::string_view title, std::string_view text) {
  return js_share(title.data(), size_of(title), text.data(), size_of(text)) != 0;
}
void copy_text(std::string_view text) { js_copy_text(text.data(), size_of(text)); }
void quit() { js_quit(); }

}  // namespace zamrosa::page
