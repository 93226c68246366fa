// The family table's expected behaviour, entered from the table itself:
// the pages on which each press sends its request, the stored key, and the
// pages from which back leaves. Shared by the lesson and content tests.
#pragma once

#include <vector>

namespace zamrosa::test {

constexpr const char* A = "admobads";
constexpr const char* V = "vireoadsCall";
constexpr const char* S = "startappadsCall";

struct Sent {
  int page;
  const char* message;
};

struct SeriesCase {
  const char* cls;
  const char* entry;
  int n;
  const char* key;  // nullptr: none
  std::vector<Sent> next;
  std::vector<Sent> back;
  int leaves_up_to;  // back on pages 0..this leaves the lesson
};

inline std::vector<Sent> on(std::initializer_list<int> pages, const char* message) {
  std::vector<Sent> out;
  for (int p : pages) out.push_back({p, message});
  return out;
}

// clang-format off
inline const std::vector<SeriesCase> kCases = {
  {"First",        "BallkSathStart",     3, "Second",      on({2}, V),             on({0, 1}, A),          0},
  {"Second",       "charrikSathStart",   3, "Third",       on({2}, A),             on({1}, V),             0},
  {"Three",        "dairaykSathStart",   3, "four",        on({2}, V),             on({1}, A),             0},
  {"Four",         "chataiiksathStart",  3, "five",        on({2}, S),             on({0, 1, 2}, V),       0},
  {"Fifth",        "dewaarksathStart",   3, "six",         on({2}, V),             {},                     0},
  {"Sixth",        "harkaatksathStart",  3, "seven",       on({1, 2}, V),          on({0, 1, 2}, A),       0},
  {"Seventh",      "indianksathStart",   3, "eight",       on({0, 1, 2}, A),       on({0, 1, 2}, V),       0},
  {"Eight",        "kursiksathStart",    3, "nine",        on({0, 1, 2}, V),       on({0, 1, 2}, A),       0},
  {"Ninth",        "meezksathStart",     3, "ten",         on({0, 1, 2}, A),       on({0, 1, 2}, V),       0},
  {"Tenth",        "rassiksathStart",    3, "eleven",      {{1, V}, {2, S}},       on({0, 1, 2}, A),       0},
  {"Eleventh",     "meezksathStart",     2, "twelve",      on({0, 1}, V),          on({0, 1}, A),          0},
  {"Twelve",       "dewaarksathStart",   3, "thirteen",    on({2}, A),             on({1}, A),             0},
  {"Thirteen",     "chataiiksathStart",  2, "fourteen",    {},                     on({0, 1}, A),          0},
  {"Fourteen",     "harkaatksathStart",  2, "fifteen",     on({1}, A),             on({1}, A),             0},
  {"Fifteen",      "indianksathStart",   3, "sixteen",     on({2}, A),             on({1}, A),             0},
  {"Sexteen",      "charrikSathStart",   2, "seventeen",   on({1}, A),             on({0, 1}, A),          0},
  {"Seventeen",    "kursiksathStart",    3, "eighteen",    on({2}, A),             on({1}, A),             0},
  {"Eighteen",     "BallkSathStart",     3, "ninteen",     on({1, 2}, A),          on({0, 1}, A),          0},
  {"Ninteen",      "dairaykSathStart",   2, "twenty",      on({1}, A),             {},                     0},
  {"Twenty",       "rassiksathStart",    2, "twentyone",   on({1}, A),             on({0, 1}, A),          0},
  {"TwentyOne",    "rassiksathStart",    6, "twentytwo",   on({2, 5}, A),          on({1, 3, 5}, A),       0},
  {"TwentyTwo",    "dairaykSathStart",   3, "twentythree", on({1}, V),             {},                     0},
  {"TwentyThree",  "BallkSathStart",     2, "twentyfour",  on({1}, A),             on({0, 1}, A),          0},
  {"TwentyFour",   "kursiksathStart",    3, "twentyfive",  on({2}, A),             on({1}, A),             0},
  {"TwentyFive",   "charrikSathStart",   4, "twentysix",   on({2}, A),             on({1, 3}, A),          0},
  {"TwentySix",    "indianksathStart",   3, "twentyseven", on({2}, A),             on({1}, A),             0},
  {"TwentySeven",  "harkaatksathStart",  2, "twentyeight", on({1}, A),             on({0, 1}, A),          0},
  {"TwentyEight",  "chataiiksathStart",  2, "twentynine",  {},                     on({0, 1}, A),          0},
  {"TwentyNine",   "dewaarksathStart",   6, "thirty",      on({2, 5}, A),          on({1, 3, 5}, A),       0},
  {"Thirty",       "meezksathStart",     2, "thirtyone",   on({1}, A),             on({1}, A),             0},
  {"ThirtyOne",    "meezksathStart",     5, "thirtytwo",   on({2}, A),             on({1, 3}, A),          0},
  {"ThirtyTwo",    "dewaarksathStart",   6, "thirtythree", on({2, 5}, A),          on({1, 3, 5}, A),       0},
  {"ThirtyThree",  "chataiiksathStart",  4, "thirtyfour",  {},                     on({0, 1, 2, 3}, A),    0},
  {"ThirtyFour",   "harkaatksathStart",  6, "thirtyfive",  on({2, 5}, A),          on({1, 3, 5}, V),       0},
  {"ThirtyFive",   "indianksathStart",   2, "thirtysix",   on({1}, A),             on({1}, A),             0},
  {"ThirtySix",    "charrikSathStart",   4, "thirtyseven", on({2}, A),             on({1, 3}, A),          0},
  {"ThirtySeven",  "kursiksathStart",    2, "thirtyeight", on({1}, A),             on({0, 1}, A),          0},
  {"ThirtyEight",  "BallkSathStart",     2, "thirtynine",  on({1}, A),             on({0, 1}, A),          0},
  {"ThirtyNine",   "dairaykSathStart",   2, "fourty",      on({1}, A),             {},                     0},
  {"Fourty",       "rassiksathStart",    3, "fourtyone",   on({2}, A),             on({1}, A),             0},
  {"FourtyOne",    "rassiksathStart",    3, "fourtytwo",   on({2}, A),             on({1}, A),             0},
  {"FourtyTwo",    "rassiksathStart",    2, nullptr,       on({1}, A),             on({0, 1}, A),          0},
  {"pechidaksath", "pechidaksathStart",  7, nullptr,       on({2, 5}, A),          on({1, 3, 5}, A),       1},
  {"sakaatksath",  "sakaatksathStart",   6, nullptr,       on({2, 5}, A),          on({1, 3, 5}, A),       1},
  {"seerioksath",  "seerioksathStart",   3, nullptr,       on({2}, A),             on({1}, A),             1},
  {"tooliyeksath", "tooliyeksathStart",  3, nullptr,       on({2}, A),             on({1}, A),             1},
  {"warzishksath", "warzishksathStart", 17, nullptr,       on({2, 5, 8, 11, 14}, A), on({1, 3, 5, 7, 9, 11, 13, 15}, A), 1},
};
// clang-format on

}  // namespace zamrosa::test
