// The cheap look at a picture before it is decoded, and the trimming of the
// window's caches: what keeps content from holding a frame up.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host/tools/picture_scan.hpp"
#include "host/window/cache_trim.hpp"
#include "support.hpp"

namespace zamrosa::test {
namespace {

std::string png_header(std::uint32_t width, std::uint32_t height) {
  std::string out("\x89PNG\r\n\x1a\n", 8);
  const auto be = [&out](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFFU);
  };
  be(13);
  out += "IHDR";
  be(width);
  be(height);
  out += std::string("\x08\x06\x00\x00\x00", 5);
  be(0);  // the checksum is not looked at
  return out;
}

// An SVG path of `points` points: two numbers each, after the six of the
// header ("w3" and "2000" in the name space, the width, the height) and of
// the start.
std::string svg_path(std::size_t points) {
  std::string d = "M0 0";
  for (std::size_t i = 0; i < points; ++i) d += " L" + std::to_string(i % 97) + " 5";
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"><path d=")" + d +
         R"("/></svg>)";
}

// An SVG path of `points` points each written as `point` (two numbers),
// after the six numbers of the header and the start.
std::string svg_chained(const std::string& point, std::size_t points) {
  std::string d = "M0 0";
  for (std::size_t i = 0; i < points; ++i) d += "L" + point;
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"><path d=")" + d +
         R"("/></svg>)";
}

struct PictureCase {
  const char* what;
  const char* file;
  std::string content;
  const char* problem;  // empty: may be decoded
  friend void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.what; }
};

class PictureScan : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureScan, TellsWhatCannotBeDrawnInGoodTime) {
  const PictureCase& c = GetParam();
  TempDir dir;
  dir.write(c.file, c.content);
  const auto problem = picture_problem(dir.path() / c.file);
  if (std::string(c.problem).empty()) {
    EXPECT_FALSE(problem) << *problem;
  } else {
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
  }
}

// The limits from picture_scan.hpp: 2048x2048 pixels, 2000 numbers.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureScan,
    ::testing::Values(
        PictureCase{"small png", "a.png", png_header(640, 480), ""},
        PictureCase{"png at the limit", "a.png", png_header(2048, 2048), ""},
        PictureCase{"png over the limit", "a.png", png_header(2049, 2048),
                    "is 2049x2048 pixels; a PNG picture may have at most 4194304"},
        // 65536 x 65536 is 2^32: a product in 32 bits would be 0.
        PictureCase{"png whose pixels overflow 32 bits", "a.png", png_header(65536, 65536),
                    "is 65536x65536 pixels"},
        PictureCase{"text named png", "a.png", "just some words, long enough to be read\n",
                    "is not a PNG picture"},
        PictureCase{"svg named png", "a.png", svg_path(3), "is not a PNG picture"},
        PictureCase{"png named svg", "a.svg", png_header(10, 10), "is not an SVG picture"},
        PictureCase{"small svg", "a.svg", svg_path(10), ""},
        PictureCase{"svg at the limit", "a.svg", svg_path(997), ""},  // 4 + 2 + 2 x 997
        PictureCase{"svg over the limit", "a.svg", svg_path(998),
                    "holds 2002 numbers; an SVG picture may hold at most 2000"},
        // Numbers chained by dots and signs, as an SVG reader splits them:
        // ".1.1" is two, "1-2" two, "1e-2" one.
        PictureCase{"svg of numbers chained by dots", "a.svg", svg_chained(".1.1", 997), ""},
        PictureCase{"svg of numbers chained by dots over the limit", "a.svg",
                    svg_chained(".1.1", 998),
                    "holds 2002 numbers; an SVG picture may hold at most 2000"},
        PictureCase{"svg of numbers chained by signs over the limit", "a.svg",
                    svg_chained("1-2", 998), "holds 2002 numbers"},
        PictureCase{"svg of exponents", "a.svg", svg_chained("1e-2 3E+4", 997), ""},
        PictureCase{"svg of a million points", "a.svg", svg_path(1000000),
                    "a picture may have at most 2097152"},
        PictureCase{"empty", "a.png", "", "is not a PNG picture"}),
    [](const auto& row) { return case_name(row.param.what); });

TEST(PictureScan, AFolderIsNoPicture) {
  TempDir dir;
  dir.write("a.png/inside", "x");
  const auto problem = picture_problem(dir.path() / "a.png");
  ASSERT_TRUE(problem);
  EXPECT_EQ(*problem, "is not a file");
}

// A hundred thousand captions left behind by a scene change are trimmed in
// one selection, not one scan of the cache per caption: the work is counted
// in looks at an entry's last paint, a few per entry, where a scan for the
// oldest for each one took n * n / 2.
TEST(CacheTrim, TrimsInAFewLooksPerEntryAndKeepsTheNewest) {
  constexpr std::size_t kEntries = 100000;
  constexpr std::size_t kKeep = 256;
  struct Entry {
    std::uint64_t used;
    bool* released;
  };
  std::map<std::size_t, Entry> cache;
  std::vector<char> released(kEntries, 0);
  // Paints 1 .. kEntries, in an order that is not the keys' order.
  for (std::size_t i = 0; i < kEntries; ++i)
    cache.emplace((i * 7919) % kEntries, Entry{i + 1, reinterpret_cast<bool*>(&released[i])});
  std::size_t looks = 0;
  trim_least_recent(
      cache, kKeep, kEntries + 1, false,
      [&looks](const Entry& e) {
        ++looks;
        return e.used;
      },
      [](Entry& e) { *e.released = true; });
  EXPECT_EQ(cache.size(), kKeep);
  EXPECT_LT(looks, 40 * kEntries);
  for (const auto& [key, e] : cache) EXPECT_GT(e.used, kEntries - kKeep) << key;
  std::size_t freed = 0;
  for (char r : released) freed += r != 0 ? 1U : 0U;
  EXPECT_EQ(freed, kEntries - kKeep);
}

TEST(CacheTrim, WhatThisPaintDrewStaysUnlessAllGo) {
  std::map<int, std::uint64_t> cache{{1, 5}, {2, 9}, {3, 9}, {4, 2}};
  const auto used = [](std::uint64_t u) { return u; };
  int freed = 0;
  const auto release = [&freed](std::uint64_t) { ++freed; };
  trim_least_recent(cache, 0, 9, false, used, release);
  EXPECT_EQ(cache, (std::map<int, std::uint64_t>{{2, 9}, {3, 9}}));
  trim_least_recent(cache, 0, 9, true, used, release);
  EXPECT_TRUE(cache.empty());
  EXPECT_EQ(freed, 4);
}

// Every caption at every size is a key of the caption-fit memo: however
// many there are, it holds at most its bound, and the newest is there.
TEST(CacheTrim, AMemoHoldsNoMoreThanItsBoundAndKeepsTheNewest) {
  constexpr std::size_t kMost = 8;
  BoundedMemo<int, int> memo(kMost);
  for (int key = 0; key < 100; ++key) {
    memo.add(key, key * key);
    ASSERT_LE(memo.size(), kMost) << "after key " << key;
    ASSERT_NE(memo.find(key), nullptr);
    EXPECT_EQ(*memo.find(key), key * key);
  }
  EXPECT_EQ(memo.find(0), nullptr);
}

}  // namespace
}  // namespace zamrosa::test
