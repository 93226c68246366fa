// Captions as the window draws them and as `zamrosa check` measures them:
// the line count check uses must be the one the drawn block has, and lines
// come out centred.
#include "host/window/caption_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace zamrosa {
namespace {

class Captions : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
  void TearDown() override {
    fonts_.clear();
    TTF_Quit();
  }
  TTF_Font* font(int size) {
    fonts_.emplace_back(TTF_OpenFont(ZAMROSA_FONT_FILE, size));
    EXPECT_NE(fonts_.back(), nullptr) << ZAMROSA_FONT_FILE << ": " << TTF_GetError();
    return fonts_.back().get();
  }
  static int width_of(TTF_Font* f, const std::string& text) {
    int w = 0;
    TTF_SizeUTF8(f, text.c_str(), &w, nullptr);
    return w;
  }

 private:
  std::vector<FontPtr> fonts_;
};

constexpr SDL_Color kInk{0, 0, 0, 255};

TEST_F(Captions, TheLinesCheckCountsAreTheLinesDrawn) {
  struct Case {
    const char* text;
    int size;
    int width;
  };
  const Case cases[] = {
      {"Start", 20, 300},
      {"Hold the ball overhead and lean gently to one side, then the other.", 20, 200},
      {"Hold the ball overhead and lean gently to one side, then the other.", 31, 405},
      {"Hold the ball overhead and lean gently to one side, then the other.", 12, 81},
      {"first line\nsecond line", 25, 600},
      {"www.averyverylongwebaddressthatfitsnowhere.example.com/and/a/path", 18, 120},
      {"Share Zamrosa \u00b7 \u00d7 caf\u00e9 na\u00efve", 40, 230},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.size) + " px, " +
                 std::to_string(c.width) + " wide");
    TTF_Font* f = font(c.size);
    ASSERT_NE(f, nullptr);
    const int lines = caption_lines(f, c.text, c.width);
    const SurfacePtr block = render_caption(f, c.text, c.width, kInk);
    ASSERT_TRUE(block);
    const int skip = TTF_FontLineSkip(f);
    // As tall as that many lines, give or take a pixel of SDL_ttf's
    // rounding: not one line more nor less.
    EXPECT_GE(block->h, TTF_FontHeight(f) + skip * (lines - 1));
    EXPECT_LT(block->h, TTF_FontHeight(f) + skip * lines);
    EXPECT_LE(block->w, c.width);
    const ScreenSize extent = caption_extent(f, c.size, c.text, c.width);
    EXPECT_EQ(extent.height, c.size + skip * (lines - 1));
    EXPECT_LE(extent.width, c.width);
  }
}

TEST_F(Captions, LinesBreakAtSpacesAtLineFeedsAndInsideAWordTooWide) {
  TTF_Font* f = font(20);
  ASSERT_NE(f, nullptr);
  const std::string words = "aaa bbb ccc";
  EXPECT_EQ(caption_lines(f, words, width_of(f, words) + 2), 1);
  EXPECT_EQ(caption_lines(f, words, width_of(f, words) - 1), 2) << "the last word moves down";
  EXPECT_EQ(caption_lines(f, "aaa\nbbb", 1000), 2);
  EXPECT_EQ(caption_lines(f, "aaa\n\nbbb", 1000), 3) << "an empty line is a line";
  // Twenty letters of one width, six and a half to a line: 6, 6, 6 and 2.
  int advance = 0;
  ASSERT_EQ(TTF_GlyphMetrics32(f, 'W', nullptr, nullptr, nullptr, nullptr, &advance), 0);
  ASSERT_EQ(width_of(f, "WW"), 2 * advance) << "no kerning between two W";
  EXPECT_EQ(caption_lines(f, std::string(20, 'W'), 6 * advance + advance / 2), 4);
}

// Texts of every kind of break (spaces, tabs, line feeds, a carriage
// return, words wider than a line, letters of two and three bytes) at
// sizes and widths down to less than a letter: the lines counted are the
// lines SDL_ttf draws.
TEST_F(Captions, TheLinesCountedAreTheLinesDrawnForManyTexts) {
  const char* const pieces[] = {"Hold",
                                "the",
                                "ball",
                                "overhead,",
                                "lean",
                                "  ",
                                "\t",
                                "\n",
                                "\n\n",
                                "\r\n",
                                "W",
                                "i",
                                "caf\u00e9",
                                "\u65e5\u672c\u8a9e",
                                "www.averyverylongwebaddressthatfitsnowhere.example.com/path"};
  std::mt19937 random(20);
  for (int round = 0; round < 300; ++round) {
    const int size = 8 + static_cast<int>(random() % 50);
    const int width = 1 + static_cast<int>(random() % 700);
    std::string text;
    for (std::size_t n = 1 + random() % 60; n > 0; --n) {
      text += pieces[random() % std::size(pieces)];
      if (random() % 3 != 0) text += ' ';
    }
    SCOPED_TRACE("round " + std::to_string(round) + ": " + std::to_string(size) + " px, " +
                 std::to_string(width) + " wide");
    TTF_Font* f = font(size);
    ASSERT_NE(f, nullptr);
    const SurfacePtr block = render_caption(f, text, width, kInk);
    ASSERT_TRUE(block);
    const int skip = TTF_FontLineSkip(f);
    const int drawn = (block->h - TTF_FontHeight(f) + skip / 2) / skip + 1;
    ASSERT_EQ(caption_lines(f, text, width), drawn);
  }
}

// SDL_ttf's own wrapping measures the rest of the text for each line, and
// a caption of a megabyte held the window for minutes: counting the lines
// measures a few times the text, however long it is.
TEST_F(Captions, CountingTheLinesMeasuresAFewTimesTheText) {
  TTF_Font* f = font(40);
  ASSERT_NE(f, nullptr);
  std::string text;
  while (text.size() < 65536) text += "Hold the ball overhead and lean ";
  std::size_t measured = 0;
  const int lines = caption_lines(f, text, 400, &measured);
  EXPECT_GT(lines, 1000);
  EXPECT_LE(measured, 8 * text.size());
}

TEST_F(Captions, EachLineIsCentredInTheWidth) {
  TTF_Font* f = font(30);
  ASSERT_NE(f, nullptr);
  constexpr int kWidth = 400;
  const SurfacePtr block = render_caption(f, "i\nWWWWWW", kWidth, kInk);
  ASSERT_TRUE(block);
  ASSERT_EQ(SDL_LockSurface(block.get()), 0);
  const int skip = TTF_FontLineSkip(f);
  // The middle of the inked columns of each line.
  for (int line = 0; line < 2; ++line) {
    SCOPED_TRACE("line " + std::to_string(line + 1));
    int left = block->w;
    int right = -1;
    for (int y = line * skip; y < std::min(block->h, (line + 1) * skip); ++y)
      for (int x = 0; x < block->w; ++x) {
        Uint32 pixel = 0;
        const auto* row = static_cast<const Uint8*>(block->pixels) + y * block->pitch;
        std::memcpy(&pixel, row + x * block->format->BytesPerPixel, sizeof pixel);
        Uint8 r = 0;
        Uint8 g = 0;
        Uint8 b = 0;
        Uint8 a = 0;
        SDL_GetRGBA(pixel, block->format, &r, &g, &b, &a);
        if (a > 128) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    ASSERT_LE(left, right) << "no ink";
    EXPECT_NEAR((left + right) / 2.0, block->w / 2.0, 3.0);
  }
  SDL_UnlockSurface(block.get());
}

}  // namespace
}  // namespace zamrosa
