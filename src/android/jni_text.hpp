// Texts across JNI. The app's texts are UTF-8; JNI's own UTF functions
// speak modified UTF-8 (NUL as two bytes, characters outside the Basic
// Multilingual Plane as two three-byte surrogates), so texts cross as
// UTF-16 instead, which Java strings are.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>

namespace zamrosa {

// Malformed input becomes U+FFFD, one per bad sequence.
std::u16string utf8_to_utf16(std::string_view text);
// A lone surrogate becomes U+FFFD.
std::string utf16_to_utf8(std::u16string_view text);

// A new local reference; JavaError when the JVM cannot make it.
jstring new_text(JNIEnv* env, std::string_view text);
// "" for null.
std::string text_of(JNIEnv* env, jstring text);

}  // namespace zamrosa
