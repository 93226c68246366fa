// The family table's expected behaviour, entered from the table itself:
// the pages on which each press sends its request, the stored key, the
// pages from which back leaves, and where each button tests its rule.
// Shared by the lesson and content tests.
#pragma once

#include <ostream>
#include <vector>

namespace zamrosa::test {

// Builds a constant table of expected results, one row for each lesson class, giving the pages on
// which next and back send a message, the stored key and the moment each button tests its rule. A
// helper expands a list of pages that share one message into entries; a row that mixes messages or
// needs the completion flag spells its entries out. The table is an inline constant, so every
// source file that includes this header shares one copy. The short constants keep each row on a
// single line.
constexpr const char* A = "admobads";
constexpr const char* V = "vireoadsCall";
constexpr const char* S = "startappadsCall";

// Pages count from 0. One entry in the table sets at_completion, the {2, S, true} of Tenth;
// entries made by the helper or written with two values leave it false.
struct Sent {
  int page;
  const char* message;
  bool at_completion = false;  // the fixed request at the end of completion, not the rule's
};

// Where the rule of a button is tested: before or after the completion step
// (next) or the return step (back); never for a button that sends nothing.
enum class Order { before, after, never };
// The enum is scoped, so without these constants each row would have to write Order:: before its
// values.
constexpr Order bef = Order::before, aft = Order::after, never = Order::never;

// Rows fill these fields by position, so a field added in the middle shifts the values after it in
// every row. An order is never exactly where the matching list is empty: Thirteen has no next
// entries and next_order never, Fifth no back entries and back_order never.
struct SeriesCase {
  const char* cls;
  // Not unique: BallkSathStart stands in First, Eighteen, TwentyThree and ThirtyEight. Only cls
  // tells the rows apart.
  const char* entry;
  // Each page in a row's two lists is smaller than this number: Eleventh has 2 and lists pages 0
  // and 1, warzishksath has 17 and lists none above 15.
  int n;
  // Written out because it cannot be derived from a class name: Three has "four" in lower case
  // while First has "Second", and Ninth has "ten". FourtyTwo and the five rows after it have none,
  // so test for null before making a string of it.
  const char* key;  // nullptr: none
  // Only pages that send are listed. For First, next sends on page 2, so a press on page 0 or 1 is
  // expected to send nothing.
  std::vector<Sent> next;
  // Independent of next, even on the same page: in Sixth, pages 1 and 2 stand in both lists, with
  // V for next and A for back.
  std::vector<Sent> back;
  // The bound is inclusive: 0 means the first page alone, and 1, in the last five rows, means
  // pages 0 and 1. A press that leaves can send as well: First lists page 0 under back and also
  // leaves from it.
  int leaves_up_to;  // back on pages 0..this leaves the lesson
  // The two buttons are set apart because they can differ: Four tests before the step on next but
  // after it on back.
  Order next_order;
  Order back_order;
  // gtest finds this by argument-dependent lookup and prints the class name for a failing row
  // instead of its raw bytes.
  friend void PrintTo(const SeriesCase& c, std::ostream* os) { *os << c.cls; }
};

// Keeps the order of the pages: on({2, 5}, A) gives {2, A, false} and {5, A, false}. The message
// pointer is stored as it is, so the text must outlive the table, as string literals do.
inline std::vector<Sent> on(std::initializer_list<int> pages, const char* message) {
  std::vector<Sent> out;
  for (int p : pages) out.push_back({p, message});
  return out;
}

// clang-format off
inline const std::vector<SeriesCase> kCases = {
  {"First",        "BallkSathStart",     3, "Second",      on({2}, V),             on({0, 1}, A),          0, aft, aft},
  {"Second",       "charrikSathStart",   3, "Third",       on({2}, A),             on({1}, V),             0, bef, bef},
  {"Three",        "dairaykSathStart",   3, "four",        on({2}, V),             on({1}, A),             0, bef, bef},
  {"Four",         "chataiiksathStart",  3, "five",        on({2}, S),             on({0, 1, 2}, V),       0, bef, aft},
  {"Fifth",        "dewaarksathStart",   3, "six",         on({2}, V),             {},                     0, bef, never},
  {"Sixth",        "harkaatksathStart",  3, "seven",       on({1, 2}, V),          on({0, 1, 2}, A),       0, bef, bef},
  {"Seventh",      "indianksathStart",   3, "eight",       on({0, 1, 2}, A),       on({0, 1, 2}, V),       0, bef, bef},
  {"Eight",        "kursiksathStart",    3, "nine",        on({0, 1, 2}, V),       on({0, 1, 2}, A),       0, bef, bef},
  {"Ninth",        "meezksathStart",     3, "ten",         on({0, 1, 2}, A),       on({0, 1, 2}, V),       0, bef, bef},
  {"Tenth",        "rassiksathStart",    3, "eleven",      {{1, V}, {2, S, true}}, on({0, 1, 2}, A),       0, bef, bef},
  {"Eleventh",     "meezksathStart",     2, "twelve",      on({0, 1}, V),          on({0, 1}, A),          0, bef, bef},
  {"Twelve",       "dewaarksathStart",   3, "thirteen",    on({2}, A),             on({1}, A),             0, bef, bef},
  {"Thirteen",     "chataiiksathStart",  2, "fourteen",    {},                     on({0, 1}, A),          0, never, aft},
  {"Fourteen",     "harkaatksathStart",  2, "fifteen",     on({1}, A),             on({1}, A),             0, bef, bef},
  {"Fifteen",      "indianksathStart",   3, "sixteen",     on({2}, A),             on({1}, A),             0, bef, bef},
  {"Sexteen",      "charrikSathStart",   2, "seventeen",   on({1}, A),             on({0, 1}, A),          0, bef, bef},
  {"Seventeen",    "kursiksathStart",    3, "eighteen",    on({2}, A),             on({1}, A),             0, bef, bef},
  {"Eighteen",     "BallkSathStart",     3, "ninteen",     on({1, 2}, A),          on({0, 1}, A),          0, aft, aft},
  {"Ninteen",      "dairaykSathStart",   2, "twenty",      on({1}, A),             {},                     0, bef, never},
  {"Twenty",       "rassiksathStart",    2, "twentyone",   on({1}, A),             on({0, 1}, A),          0, bef, bef},
  {"TwentyOne",    "rassiksathStart",    6, "twentytwo",   on({2, 5}, A),          on({1, 3, 5}, A),       0, bef, bef},
  {"TwentyTwo",    "dairaykSathStart",   3, "twentythree", on({1}, V),             {},                     0, bef, never},
  {"TwentyThree",  "BallkSathStart",     2, "twentyfour",  on({1}, A),             on({0, 1}, A),          0, aft, aft},
  {"TwentyFour",   "kursiksathStart",    3, "twentyfive",  on({2}, A),             on({1}, A),             0, bef, bef},
  {"TwentyFive",   "charrikSathStart",   4, "twentysix",   on({2}, A),             on({1, 3}, A),          0, bef, bef},
  {"TwentySix",    "indianksathStart",   3, "twentyseven", on({2}, A),             on({1}, A),             0, bef, bef},
  {"TwentySeven",  "harkaatksathStart",  2, "twentyeight", on({1}, A),             on({0, 1}, A),          0, bef, bef},
  {"TwentyEight",  "chataiiksathStart",  2, "twentynine",  {},                     on({0, 1}, A),          0, never, aft},
  {"TwentyNine",   "dewaarksathStart",   6, "thirty",      on({2, 5}, A),          on({1, 3, 5}, A),       0, bef, bef},
  {"Thirty",       "meezksathStart",     2, "thirtyone",   on({1}, A),             on({1}, A),             0, bef, bef},
  {"ThirtyOne",    "meezksathStart",     5, "thirtytwo",   on({2}, A),             on({1, 3}, A),          0, bef, bef},
  {"ThirtyTwo",    "dewaarksathStart",   6, "thirtythree", on({2, 5}, A),          on({1, 3, 5}, A),       0, bef, bef},
  {"ThirtyThree",  "chataiiksathStart",  4, "thirtyfour",  {},                     on({0, 1, 2, 3}, A),    0, never, aft},
  {"ThirtyFour",   "harkaatksathStart",  6, "thirtyfive",  on({2, 5}, A),          on({1, 3, 5}, V),       0, bef, bef},
  {"ThirtyFive",   "indianksathStart",   2, "thirtysix",   on({1}, A),             on({1}, A),             0, bef, bef},
  {"ThirtySix",    "charrikSathStart",   4, "thirtyseven", on({2}, A),             on({1, 3}, A),          0, bef, bef},
  {"ThirtySeven",  "kursiksathStart",    2, "thirtyeight", on({1}, A),             on({0, 1}, A),          0, bef, bef},
  {"ThirtyEight",  "BallkSathStart",     2, "thirtynine",  on({1}, A),             on({0, 1}, A),          0, aft, aft},
  {"ThirtyNine",   "dairaykSathStart",   2, "fourty",      on({1}, A),             {},                     0, bef, never},
  {"Fourty",       "rassiksathStart",    3, "fourtyone",   on({2}, A),             on({1}, A),             0, bef, bef},
  {"FourtyOne",    "rassiksathStart",    3, "fourtytwo",   on({2}, A),             on({1}, A),             0, bef, bef},
  {"FourtyTwo",    "rassiksathStart",    2, nullptr,       on({1}, A),             on({0, 1}, A),          0, bef, bef},
  {"pechidaksath", "pechidaksathStart",  7, nullptr,       on({2, 5}, A),          on({1, 3, 5}, A),       1, bef, bef},
  {"sakaatksath",  "sakaatksathStart",   6, nullptr,       on({2, 5}, A),          on({1, 3, 5}, A),       1, bef, bef},
  {"seerioksath",  "seerioksathStart",   3, nullptr,       on({2}, A),             on({1}, A),             1, bef, bef},
  {"tooliyeksath", "tooliyeksathStart",  3, nullptr,       on({2}, A),             on({1}, A),             1, bef, bef},
  {"warzishksath", "warzishksathStart", 17, nullptr,       on({2, 5, 8, 11, 14}, A), on({1, 3, 5, 7, 9, 11, 13, 15}, A), 1, bef, bef},
};
// clang-format on

}  // namespace zamrosa::test
