// The progress keys. Lesson n (counted from 1) stores entry n - 1 with the
// value 5 when it is finished; the unlocking reads the first ten, in order.
#pragma once

#include <array>
#include <string_view>

namespace zamrosa {

inline constexpr int kUnlocked = 5;

inline constexpr std::array<std::string_view, 41> kProgressKeys = {
    "Second",      "Third",       "four",        "five",        "six",        "seven",
    "eight",       "nine",        "ten",         "eleven",      "twelve",     "thirteen",
    "fourteen",    "fifteen",     "sixteen",     "seventeen",   "eighteen",   "ninteen",
    "twenty",      "twentyone",   "twentytwo",   "twentythree", "twentyfour", "twentyfive",
    "twentysix",   "twentyseven", "twentyeight", "twentynine",  "thirty",     "thirtyone",
    "thirtytwo",   "thirtythree", "thirtyfour",  "thirtyfive",  "thirtysix",  "thirtyseven",
    "thirtyeight", "thirtynine",  "fourty",      "fourtyone",   "fourtytwo",
};

// How many keys, from the first, the unlocking reads.
inline constexpr int kUnlockKeys = 10;

}  // namespace zamrosa
