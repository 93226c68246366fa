// The family table of the 47 lesson series: one row per controller class.
// The controller code reads only these constants; it never asks which row
// it runs.
#pragma once

#include <array>
#include <string_view>

#include "ads/names.hpp"

namespace zamrosa {

// Picks the page indexes a request fires on. The index tested is the one after the step: a 3-page
// lesson, tested before completion, sees 1, 2 and 3 going forward, so multiple_of_3 fires on the
// third press and even on the second.
enum class Rule { every, multiple_of_3, even, even_or_multiple_of_3, index, none };
// The choice matters because finishing and returning to the menu both reset the index to 0. On the
// last press of a 3-page lesson, an even rule with before tests 3 and stays silent; with after it
// tests 0 and sends.
enum class When { before, after };  // tested before or after completion / return
// When a step back leaves for the menu. From page 1 the index drops to 0: below_0 stays on page 0
// and leaves on the next press, at -1, while at_or_below_0 leaves at once.
enum class Leave { below_0, at_or_below_0 };

struct Request {
  std::string_view message;
  Rule rule = Rule::none;
  When when = When::before;
  int k = -1;  // for Rule::index: the index, and a second one or -1
  // A forward step tests 1 or more, so an unused -1 cannot match there. A back step tested before
  // the return can reach -1 and would match it; the table uses the index rule only for next
  // requests.
  int m = -1;
};

// Controllers keep a reference to their row, so a row must outlive them, as the entries of kSeries
// do.
struct SeriesRow {
  std::string_view cls;
  std::string_view entry;
  // Page indexes run from 0 to pages - 1, and reaching pages itself is completion. The class's
  // needs also take this number as the exact length of its page list.
  int pages;
  // With -1, completion stores nothing; otherwise the value must be 0 to 40, the range of the 41
  // keys.
  int key;  // index into kProgressKeys, or -1 for none
  Leave leave;
  Request next;
  Request back;
  // Independent of the next request. In row Tenth the second press makes the index 2 and sends V;
  // the third makes it 3, which fails that rule, so only S goes out.
  std::string_view completion_request;  // sent at the end of completion, or empty
};

// Short names for the table's columns.
namespace family_columns {
inline constexpr std::string_view A = kAdmobads;
inline constexpr std::string_view V = kVireoadsCall;
inline constexpr std::string_view S = kStartappadsCall;
inline constexpr Rule every = Rule::every, m3 = Rule::multiple_of_3, even = Rule::even,
                      em3 = Rule::even_or_multiple_of_3, idx = Rule::index;
inline constexpr When bef = When::before, aft = When::after;
inline constexpr Leave lt0 = Leave::below_0, le0 = Leave::at_or_below_0;
// Rule::none holds for no index, so send_if() passes this by without using its empty message.
inline constexpr Request none{};
}  // namespace family_columns

// clang-format off
inline constexpr std::array<SeriesRow, 47> kSeries = [] {
  using namespace family_columns;
  // The size is written out, so a row left out would still compile, as an empty one with 0 pages:
  // change the count together with the rows. SeriesClass picks its constants by position, so the
  // class order follows the row order.
  return std::array<SeriesRow, 47>{{
  // class          entry handler          N  key leave  next request           back request
  {"First",        "BallkSathStart",      3,  0, lt0, {V, m3,   aft},         {A, em3,  aft}, {}},
  {"Second",       "charrikSathStart",    3,  1, lt0, {A, m3,   bef},         {V, em3,  bef}, {}},
  {"Three",        "dairaykSathStart",    3,  2, lt0, {V, m3,   bef},         {A, em3,  bef}, {}},
  {"Four",         "chataiiksathStart",   3,  3, lt0, {S, m3,   bef},         {V, every, aft}, {}},
  {"Fifth",        "dewaarksathStart",    3,  4, lt0, {V, m3,   bef},         none,           {}},
  {"Sixth",        "harkaatksathStart",   3,  5, lt0, {V, em3,  bef},         {A, every, bef}, {}},
  {"Seventh",      "indianksathStart",    3,  6, lt0, {A, every, bef},        {V, every, bef}, {}},
  {"Eight",        "kursiksathStart",     3,  7, lt0, {V, every, bef},        {A, every, bef}, {}},
  {"Ninth",        "meezksathStart",      3,  8, lt0, {A, every, bef},        {V, every, bef}, {}},
  {"Tenth",        "rassiksathStart",     3,  9, lt0, {V, idx,  bef, 2},      {A, every, bef}, S},
  {"Eleventh",     "meezksathStart",      2, 10, lt0, {V, every, bef},        {A, every, bef}, {}},
  {"Twelve",       "dewaarksathStart",    3, 11, lt0, {A, m3,   bef},         {A, even, bef}, {}},
  {"Thirteen",     "chataiiksathStart",   2, 12, lt0, none,                   {A, every, aft}, {}},
  {"Fourteen",     "harkaatksathStart",   2, 13, lt0, {A, idx,  bef, 2},      {A, even, bef}, {}},
  {"Fifteen",      "indianksathStart",    3, 14, lt0, {A, m3,   bef},         {A, even, bef}, {}},
  {"Sexteen",      "charrikSathStart",    2, 15, lt0, {A, even, bef},         {A, every, bef}, {}},
  {"Seventeen",    "kursiksathStart",     3, 16, lt0, {A, m3,   bef},         {A, even, bef}, {}},
  {"Eighteen",     "BallkSathStart",      3, 17, lt0, {A, even, aft},         {A, even, aft}, {}},
  {"Ninteen",      "dairaykSathStart",    2, 18, lt0, {A, even, bef},         none,           {}},
  {"Twenty",       "rassiksathStart",     2, 19, lt0, {A, even, bef},         {A, every, bef}, {}},
  {"TwentyOne",    "rassiksathStart",     6, 20, lt0, {A, m3,   bef},         {A, even, bef}, {}},
  {"TwentyTwo",    "dairaykSathStart",    3, 21, lt0, {V, even, bef},         none,           {}},
  {"TwentyThree",  "BallkSathStart",      2, 22, lt0, {A, even, aft},         {A, every, aft}, {}},
  {"TwentyFour",   "kursiksathStart",     3, 23, lt0, {A, m3,   bef},         {A, even, bef}, {}},
  {"TwentyFive",   "charrikSathStart",    4, 24, lt0, {A, m3,   bef},         {A, even, bef}, {}},
  {"TwentySix",    "indianksathStart",    3, 25, lt0, {A, m3,   bef},         {A, even, bef}, {}},
  {"TwentySeven",  "harkaatksathStart",   2, 26, lt0, {A, idx,  bef, 2},      {A, every, bef}, {}},
  {"TwentyEight",  "chataiiksathStart",   2, 27, lt0, none,                   {A, every, aft}, {}},
  {"TwentyNine",   "dewaarksathStart",    6, 28, lt0, {A, m3,   bef},         {A, even, bef}, {}},
  {"Thirty",       "meezksathStart",      2, 29, lt0, {A, even, bef},         {A, even, bef}, {}},
  {"ThirtyOne",    "meezksathStart",      5, 30, lt0, {A, m3,   bef},         {A, even, bef}, {}},
  {"ThirtyTwo",    "dewaarksathStart",    6, 31, lt0, {A, m3,   bef},         {A, even, bef}, {}},
  {"ThirtyThree",  "chataiiksathStart",   4, 32, lt0, none,                   {A, every, aft}, {}},
  {"ThirtyFour",   "harkaatksathStart",   6, 33, lt0, {A, idx,  bef, 3, 6},   {V, even, bef}, {}},
  {"ThirtyFive",   "indianksathStart",    2, 34, lt0, {A, even, bef},         {A, even, bef}, {}},
  {"ThirtySix",    "charrikSathStart",    4, 35, lt0, {A, m3,   bef},         {A, even, bef}, {}},
  {"ThirtySeven",  "kursiksathStart",     2, 36, lt0, {A, even, bef},         {A, every, bef}, {}},
  {"ThirtyEight",  "BallkSathStart",      2, 37, lt0, {A, even, aft},         {A, even, aft}, {}},
  {"ThirtyNine",   "dairaykSathStart",    2, 38, lt0, {A, even, bef},         none,           {}},
  {"Fourty",       "rassiksathStart",     3, 39, lt0, {A, m3,   bef},         {A, even, bef}, {}},
  {"FourtyOne",    "rassiksathStart",     3, 40, lt0, {A, m3,   bef},         {A, even, bef}, {}},
  {"FourtyTwo",    "rassiksathStart",     2, -1, lt0, {A, even, bef},         {A, every, bef}, {}},
  {"pechidaksath", "pechidaksathStart",   7, -1, le0, {A, m3,   bef},         {A, even, bef}, {}},
  {"sakaatksath",  "sakaatksathStart",    6, -1, le0, {A, m3,   bef},         {A, even, bef}, {}},
  {"seerioksath",  "seerioksathStart",    3, -1, le0, {A, m3,   bef},         {A, even, bef}, {}},
  {"tooliyeksath", "tooliyeksathStart",   3, -1, le0, {A, m3,   bef},         {A, even, bef}, {}},
  {"warzishksath", "warzishksathStart",  17, -1, le0, {A, m3,   bef},         {A, even, bef}, {}},
  }};
}();
// clang-format on

}  // namespace zamrosa
