/*
 * Converts between UTF-8 and the UTF-16 of Java strings, one code point at a time. new_text and
 * text_of put these conversions around JNI calls that take an explicit length, so a NUL inside a
 * text survives. Malformed input yields replacement characters, not an error; JavaError comes only
 * from an exception the JVM raised.
 */
#include "android/jni_text.hpp"

#include "android/jni_env.hpp"
#include "platform/java.hpp"

namespace zamrosa {
namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Above U+FFFF a pair is written: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give D83D
// and lower ten bits 0x200 give DE00.
void append_utf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

// Six bits go into each trailing byte: U+20AC becomes E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}
}  // namespace

std::u16string utf8_to_utf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    int length = 0;
    char32_t c = 0;
    // The smallest code point that needs this length; C0 AF decodes to 0x2F, below 0x80, and is
    // refused as overlong.
    char32_t least = 0;
    if (b < 0x80) {
      length = 1;
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      length = 2;
      c = b & 0x1F;
      least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      length = 3;
      c = b & 0x0F;
      least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      length = 4;
      c = b & 0x07;
      least = 0x10000;
    }
    // Length 0 means the byte cannot start a sequence. The size check comes first so that the loop
    // never reads past the end of the text.
    bool ok = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
    for (int k = 1; ok && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      ok = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    ok = ok && c >= least && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    // Only one byte is skipped, so decoding resumes at the next possible start: E2 82 41 gives two
    // U+FFFD and then "A".
    if (!ok) {
      out += static_cast<char16_t>(kReplacement);
      ++i;
      continue;
    }
    append_utf16(out, c);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

std::string utf16_to_utf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t u = text[i];
    // A high surrogate at the very end has no partner to read and falls to the next branch as a
    // lone one.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      append_utf8(out, kReplacement);
    } else {
      append_utf8(out, u);
    }
  }
  return out;
}

jstring new_text(JNIEnv* env, std::string_view text) {
  const std::u16string wide = utf8_to_utf16(text);
  jstring s =
      env->NewString(reinterpret_cast<const jchar*>(wide.data()), static_cast<jsize>(wide.size()));
  // With no string made, the JVM's pending exception becomes the JavaError.
  if (s == nullptr) throw_pending(env);
  return s;
}

std::string text_of(JNIEnv* env, jstring text) {
  if (text == nullptr) return {};
  const jsize length = env->GetStringLength(text);
  std::u16string wide(static_cast<std::size_t>(length), u'\0');
  env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(wide.data()));
  throw_pending(env);
  return utf16_to_utf8(wide);
}

}  // namespace zamrosa
