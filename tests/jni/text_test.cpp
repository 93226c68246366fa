// Texts across JNI: the UTF-8 / UTF-16 conversion, and texts through the JVM
// both ways, characters outside the Basic Multilingual Plane and NUL included.
#include <gtest/gtest.h>

#include <array>

#include "android/jni_text.hpp"
#include "jvm_support.hpp"
#include "support.hpp"

namespace zamrosa::test {
namespace {

using namespace std::string_literals;

// One row of the conversion table, the same text in both encodings. PrintTo writes the label
// alone, so the parameter is printed as "nul inside" and not as raw bytes.
struct TextCase {
  const char* what;
  std::string utf8;
  std::u16string utf16;
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.what; }
};

// The s suffix keeps a NUL in the text: a bare "a\0b" would end after the a. Past U+FFFF a
// surrogate pair is needed: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give 0xD83D and
// whose low ten bits 0x200 give 0xDE00.
const TextCase kTexts[] = {
    {"plain", "Zamrosa", u"Zamrosa"},
    {"empty", "", u""},
    {"nul inside", "a\0b"s, u"a\0b"s},
    {"two byte", "\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
    {"three byte", "\xE2\x82\xAC", u"\u20AC"},
    {"outside the plane", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
    {"highest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
    {"mixed", "x\0\xF0\x9D\x84\x9E y"s, u"x\0\xD834\xDD1E y"s},
};

class Utf : public ::testing::TestWithParam<TextCase> {};

// Rows must be well-formed, since a malformed text turns into U+FFFD and cannot come back; such
// input belongs in UtfMalformed.
TEST_P(Utf, ConvertsBothWays) {
  EXPECT_EQ(utf8_to_utf16(GetParam().utf8), GetParam().utf16);
  EXPECT_EQ(utf16_to_utf8(GetParam().utf16), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Texts, Utf, ::testing::ValuesIn(kTexts),
                         [](const auto& row) { return case_name(row.param.what); });

// The count goes by bytes, not by sequences: the cut-short F0 9F 98 gives three U+FFFD, one for
// each byte, while good neighbours such as the a and z around 80 are kept.
TEST(UtfMalformed, EachBadSequenceBecomesOneReplacementCharacter) {
  const struct {
    std::string in;
    std::u16string out;
  } cases[] = {
      {"\xFF", u"\uFFFD"},
      {"a\x80z", u"a\uFFFDz"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong '/'
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // a surrogate written as UTF-8
      {"\xF0\x9F\x98", u"\uFFFD\uFFFD\uFFFD"},            // cut short
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(utf8_to_utf16(c.in), c.out);
  }
  // An unpaired surrogate, whether a high one before an ordinary letter or a low one at the end,
  // becomes U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_EQ(utf16_to_utf8(u"a\xD800z"), "a\xEF\xBF\xBDz");
  EXPECT_EQ(utf16_to_utf8(u"\xDC00"), "\xEF\xBF\xBD");
}

class JvmTexts : public JvmTest {
 protected:
  JavaClass texts() { return bridge().find_class("com.zamrosa.standins.Texts"); }
};

TEST_F(JvmTexts, ATextReachesJavaAsTheSameCodePointsAndComesBackWhole) {
  const struct {
    std::string text;
    const char* code_points;
  } cases[] = {
      {"A\0\xF0\x9F\x98\x80\xC3\xA9"s, "U+0041 U+0000 U+1F600 U+00E9"},
      {"\xF0\x9D\x84\x9E\xF0\x9D\x84\x9E", "U+1D11E U+1D11E"},
      {"\0"s, "U+0000"},
      {"plain", "U+0070 U+006C U+0061 U+0069 U+006E"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code_points);
    const JavaClass cls = texts();
    bridge().call_static_object(cls, "keep", std::array<JavaArg, 1>{c.text});
    // Checked apart from the way back: an error made going in and undone coming out would pass the
    // comparison with last() alone.
    EXPECT_EQ(bridge().static_text(cls, "codePoints"), c.code_points);
    EXPECT_EQ(bridge().static_text(cls, "last"), c.text);
    bridge().release_handles();
  }
}

TEST_F(JvmTexts, ATextMadeInJavaArrivesAsUtf8) {
  const JavaClass cls = texts();
  // The argument is plain ASCII naming code points in hex, so the NUL and U+1F600 first exist on
  // the Java side and only the return conversion is tested.
  bridge().call_static_object(cls, "make", std::array<JavaArg, 1>{std::string("41 0 1F600 7A")});
  EXPECT_EQ(bridge().static_text(cls, "made"), "A\0\xF0\x9F\x98\x80z"s);
  bridge().release_handles();
}

TEST_F(JvmTexts, AnExceptionMessageOutsideThePlaneSurvives) {
  // The report carries the exception's own text, converted like any other.
  const JavaClass cls = texts();
  try {
    bridge().call_static_object(cls, "refuse",
                                std::array<JavaArg, 1>{std::string("\xF0\x9F\x98\x80 no")});
    FAIL() << "no error";
  } catch (const JavaError& e) {
    EXPECT_STREQ(e.what(), "java.lang.IllegalArgumentException: \xF0\x9F\x98\x80 no");
  }
  // Placed after the catch so that the handles are released once the expected exception has been
  // handled.
  bridge().release_handles();
}

}  // namespace
}  // namespace zamrosa::test
