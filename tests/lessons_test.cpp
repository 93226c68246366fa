// The 47 lesson series, row by row, against the family table's "sent on
// pages" columns as their own expected data; then the selector and the
// unlocking.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "series_cases.hpp"
#include "support.hpp"

namespace zamrosa::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A lesson screen with its pages, the menu screen and a bare ad hub. The
// list holds one page more than the lesson's N: the handlers count N from
// their own constant, so that page is never shown.
std::string lesson_scene(const SeriesCase& c, bool hub = true) {
  // The screen starts inactive with its first page already marked active, which is the same state
  // expect_hidden looks for after a lesson is left.
  Obj screen = Obj("screen").inactive();
  Json ids = Json::array();
  // Runs to n inclusive: a lesson of 3 pages gets p0 to p3, and p3 must never show.
  for (int k = 0; k <= c.n; ++k) {
    const std::string id = "p" + std::to_string(k);
    screen.child(Obj(id).set("active", k == 0));
    ids.push_back(id);
  }
  std::vector<Obj> objects;
  // Without the hub the scene is otherwise the same, so a request is the one step that can fail
  // for lack of it.
  if (hub) objects.emplace_back("alladscallings");
  objects.emplace_back("menu");
  objects.push_back(screen);
  objects.push_back(
      Obj("lesson").with(c.cls, {{"pages", ids}, {"menuPage", "menu"}, {"thisPage", "screen"}}));
  return scene(objects);
}

class Series : public ::testing::TestWithParam<SeriesCase> {
 protected:
  // The messages sent to the hub in the last frame.
  std::vector<std::string> sent_in_last_frame(Harness& h) {
    // By the time a call returns, the engine's frame number has moved on by one, so the frame that
    // handled the press is frame() - 1. The trace detail reads "alladscallings <message>", and the
    // name is cut off to leave the message.
    std::vector<std::string> out;
    // The trailing space keeps a longer object name with the same beginning from matching.
    const std::string to = "alladscallings ";
    for (const TraceLine& line : h.trace().lines("send"))
      if (line.frame == h.engine().frame() - 1 && line.detail.starts_with(to))
        out.push_back(line.detail.substr(to.size()));
    return out;
  }
  static std::vector<std::string> expected(const std::vector<Sent>& sent, int page) {
    // Messages stay in table order, and the tests compare whole lists, so both a missing and an
    // extra request on a page fail.
    std::vector<std::string> out;
    for (const auto& s : sent)
      if (s.page == page) out.emplace_back(s.message);
    return out;
  }
  // The only active page, or -1 when none or several are; the page past
  // the N counts too.
  static int shown_page(Harness& h, int n) {
    // A second active page ends the search with -1, so a handler that shows the new page but
    // forgets to hide the old one cannot match an expected page.
    int shown = -1;
    for (int k = 0; k <= n; ++k) {
      if (!h.active("p" + std::to_string(k))) continue;
      if (shown != -1) return -1;
      shown = k;
    }
    return shown;
  }
  static void expect_hidden(Harness& h, int n) {
    // Page 0 is expected although the screen is off: the pages keep their own flags, and leaving
    // must set them back to the first page at once, not at the next opening.
    EXPECT_TRUE(h.active("menu"));
    EXPECT_FALSE(h.active("screen"));
    EXPECT_EQ(shown_page(h, n), 0);
  }
  static void expect_showing(Harness& h, int n, int page) {
    EXPECT_FALSE(h.active("menu"));
    EXPECT_TRUE(h.active("screen"));
    EXPECT_EQ(shown_page(h, n), page);
  }
};

TEST_P(Series, NextStepsThroughSendsOnItsPagesAndFinishes) {
  const SeriesCase& c = GetParam();
  Harness h({{"lesson", lesson_scene(c)}});
  h.call("lesson", c.entry);
  EXPECT_THAT(sent_in_last_frame(h), IsEmpty());
  expect_showing(h, c.n, 0);
  // Each press is made from `page` and judged against the requests listed for that page, not for
  // the one it leads to. With N = 3 the presses on pages 0 and 1 lead to 1 and 2, and the one on
  // page 2 finishes.
  for (int page = 0; page < c.n; ++page) {
    SCOPED_TRACE("next on page " + std::to_string(page));
    // Checked before each press, so the key can only have been stored by the finishing one.
    EXPECT_TRUE(h.trace().of("pref").empty());
    h.call("lesson", "nextbutton");
    EXPECT_EQ(sent_in_last_frame(h), expected(c.next, page));
    if (page + 1 < c.n) expect_showing(h, c.n, page + 1);
  }
  expect_hidden(h, c.n);
  if (c.key != nullptr) {
    // A single line is allowed, in the frame of the finishing press: one store for a lesson, with
    // the value 5.
    EXPECT_THAT(h.trace().of("pref"),
                ElementsAre(std::to_string(h.engine().frame() - 1) + " " + c.key + " 5"));
  } else {
    EXPECT_THAT(h.trace().of("pref"), IsEmpty());
  }
  // Opened again, it starts on its first page; finished again, the key holds 5.
  h.call("lesson", c.entry);
  expect_showing(h, c.n, 0);
  for (int page = 0; page < c.n; ++page) h.call("lesson", "nextbutton");
  if (c.key != nullptr) {
    EXPECT_EQ(h.host().prefs().get_int(c.key), 5);
  }
  EXPECT_TRUE(h.trace().of("error").empty());
}

TEST_P(Series, BackFromEachPageSendsOnItsPagesAndLeavesFromTheFirst) {
  const SeriesCase& c = GetParam();
  Harness h({{"lesson", lesson_scene(c)}});
  // One harness serves all rounds, so each round has to end in the menu, either by the back press
  // itself or by menu_button, before the entry is called again.
  for (int page = 0; page < c.n; ++page) {
    SCOPED_TRACE("back on page " + std::to_string(page));
    h.call("lesson", c.entry);
    for (int k = 0; k < page; ++k) h.call("lesson", "nextbutton");
    h.call("lesson", "backbutton");
    EXPECT_EQ(sent_in_last_frame(h), expected(c.back, page));
    // Up to leaves_up_to, back leaves the lesson; past it, back goes one page down. With
    // leaves_up_to 0, back on page 0 goes to the menu and back on page 2 shows page 1.
    if (page <= c.leaves_up_to) {
      expect_hidden(h, c.n);
    } else {
      expect_showing(h, c.n, page - 1);
      h.call("lesson", "menu_button");
      EXPECT_THAT(sent_in_last_frame(h), ElementsAre(A));
      expect_hidden(h, c.n);
    }
  }
  EXPECT_TRUE(h.trace().of("pref").empty());  // leaving stores nothing
  EXPECT_TRUE(h.trace().of("error").empty());
}

TEST_P(Series, LikeAndMoreOpenTheSameTwoLinksInEveryClass) {
  const SeriesCase& c = GetParam();
  Harness h({{"lesson", lesson_scene(c)}});
  // The lesson is not opened first: the links work with the screen still off. The numbers 0 and 1
  // in the expected lines are the frames of the first two presses; share_button adds neither a
  // link nor a request.
  h.call("lesson", "like_button");
  h.call("lesson", "more_button");
  h.call("lesson", "share_button");
  EXPECT_THAT(h.trace().of("url"),
              ElementsAre("0 https://store.example.com/store/apps/details?id=com.zamrosa.lessons",
                          "1 https://store.example.com/store/apps/developer?id=ZamrosaStudio"));
  EXPECT_THAT(h.trace().of("send"), IsEmpty());
}

// The order column, row by row. With the hub missing, a request ends its
// press at the step where it is made: tested before the completion (or
// return) step, the lesson is still on screen and nothing is stored; tested
// after it, the lesson has been left and its key stored first.
TEST_P(Series, WithoutAHubThePressEndsWhereItsRequestIsMade) {
  const SeriesCase& c = GetParam();
  // One press that leaves the lesson. `sent` refers to a list inside the test's parameter, which
  // outlives the loop, so nothing is copied.
  struct Press {
    const char* handler;
    int page;
    const std::vector<Sent>& sent;
    Order order;
  };
  // Only presses that leave are listed, since the order of request and leaving has a meaning only
  // there: next on the last page, and back on the pages up to leaves_up_to.
  std::vector<Press> presses = {{"nextbutton", c.n - 1, c.next, c.next_order}};
  for (int page = 0; page <= c.leaves_up_to; ++page)
    presses.push_back({"backbutton", page, c.back, c.back_order});
  for (const Press& press : presses) {
    SCOPED_TRACE(std::string(press.handler) + " on page " + std::to_string(press.page));
    // A fresh harness for each press, because a press cut off halfway leaves the lesson on screen
    // and would spoil the next round.
    Harness h({{"lesson", lesson_scene(c, false)}});
    h.call("lesson", c.entry);
    for (int k = 0; k < press.page; ++k) h.call("lesson", "nextbutton");
    // Taken after the walk to the page: with no hub, requests made on the way report errors of
    // their own, which must not count for this press.
    const auto before = h.trace().of("error").size();
    h.call("lesson", press.handler);
    const Sent* sent = nullptr;
    for (const Sent& s : press.sent)
      if (s.page == press.page) sent = &s;
    // The lesson stays open only if this page has a request, it is not made at the completion
    // step, and the order column says `bef`. A page without a request has nothing to fail, so it
    // leaves as usual.
    const bool ends_before = sent != nullptr && !sent->at_completion && press.order == bef;
    EXPECT_EQ(h.active("screen"), ends_before);
    EXPECT_EQ(h.active("menu"), !ends_before);
    // The handler is a const char*, so it is compared through std::string; a plain == would
    // compare addresses. Back never stores, and neither does a series without a key.
    const bool stores = press.handler == std::string("nextbutton") && c.key != nullptr;
    // A request that fails before the completion step also keeps the key from being stored, so the
    // count is 0 there even for a series that has one.
    EXPECT_EQ(h.trace().of("pref").size(), stores && !ends_before ? 1U : 0U);
    EXPECT_EQ(h.trace().of("error").size() - before, sent != nullptr ? 1U : 0U);
  }
}

INSTANTIATE_TEST_SUITE_P(FamilyTable, Series, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.cls); });

TEST(SeriesEdges, AMissingHubEndsThePressAfterThePageStepWithAnError) {
  SeriesCase eight = kCases[7];
  std::string text = lesson_scene(eight);
  // 14 is the length of "alladscallings". An object still stands in the hub's place but under
  // another name, so the lookup by name is what fails.
  text.replace(text.find("alladscallings"), 14, "somethingelse");
  Harness h({{"lesson", text}});
  h.call("lesson", eight.entry);
  h.call("lesson", "nextbutton");
  EXPECT_TRUE(h.active("p1"));  // the page step stands
  ASSERT_EQ(h.trace().of("error").size(), 1U);
  EXPECT_NE(h.trace().of("error")[0].find(
                "null-reference error in Eight.nextbutton: no active object named "
                "\"alladscallings\""),
            std::string::npos);
}

// Tests the class's own page counter as well as the page flags: if it still stood at 2 after the
// menu, the next press would not lead to p1.
TEST(SeriesEdges, MenuFromTheLastPageThenOpenAgainStartsOnPageOne) {
  Harness h({{"lesson", lesson_scene(kCases[0])}});
  h.call("lesson", "BallkSathStart");
  h.call("lesson", "nextbutton");
  h.call("lesson", "nextbutton");
  h.call("lesson", "menu_button");
  h.call("lesson", "BallkSathStart");
  EXPECT_TRUE(h.active("p0"));
  EXPECT_FALSE(h.active("p2"));
  h.call("lesson", "nextbutton");
  EXPECT_TRUE(h.active("p1"));
  EXPECT_FALSE(h.active("p0"));
}

// --- the selector ------------------------------------------------------------

std::string selector_scene(int panels, bool hub = true, int unassigned_at = -1) {
  // The default -1 matches no index, so every entry is assigned. An unassigned entry is null in
  // the list only; its panel object still exists and its flag can be read.
  std::vector<Obj> objects;
  if (hub) objects.emplace_back("alladscallings");
  Json ids = Json::array();
  for (int k = 0; k < panels; ++k) {
    const std::string id = "panel" + std::to_string(k);
    // Panel 4 is shown at the start; so is panel 11, past the eleven the
    // selector switches, in a longer list.
    objects.push_back(Obj(id).set("active", k == 4 || k == 11));
    ids.push_back(k == unassigned_at ? Json(nullptr) : Json(id));
  }
  objects.push_back(Obj("selector").with("ActivateButtons", {{"allButtons", ids}}));
  return scene(objects);
}

std::vector<bool> panel_flags(Harness& h, int panels) {
  std::vector<bool> out;
  for (int k = 0; k < panels; ++k) out.push_back(h.active("panel" + std::to_string(k)));
  return out;
}

TEST(Selector, EachHandlerShowsItsPanelAloneAndSendsItsRequest) {
  const std::vector<std::pair<const char*, const char*>> rows = {
      {"first", A}, {"second", A}, {"three", V}, {"four", V}, {"five", A},  {"six", V},
      {"seven", A}, {"eight", V},  {"nine", A},  {"ten", V},  {"eleven", A}};
  // Thirteen panels give two entries past the eleven that are switched, one shown and one hidden,
  // so a loop over the whole list would be noticed either way.
  Harness h({{"sel", selector_scene(13)}});
  for (std::size_t n = 0; n < rows.size(); ++n) {
    SCOPED_TRACE(rows[n].first);
    h.call("selector", rows[n].first);
    // Entries from 11 on are never touched: 11 stays shown, 12 hidden.
    std::vector<bool> want(13, false);
    // Row n belongs to panel n: "three" is row 2 and must show panel2. All flags are compared, so
    // the panel of the row before has to be hidden again.
    want[n] = true;
    want[11] = true;
    EXPECT_EQ(panel_flags(h, 13), want);
    EXPECT_EQ(h.trace().of("send").back(),
              std::to_string(h.engine().frame() - 1) + " alladscallings " + rows[n].second);
  }
  EXPECT_TRUE(h.active("panel11"));  // as authored
  EXPECT_FALSE(h.active("panel12"));
  h.call("selector", "first");
  h.call("selector", "first");  // pressed twice: still shown, sent twice
  EXPECT_TRUE(h.active("panel0"));
  // One request for each of the eleven rows and two for the repeated presses, 13 in all: pressing
  // for a panel already shown still sends.
  EXPECT_EQ(h.trace().of("send").size(), rows.size() + 2);
}

TEST(Selector, FivePanelsHidesThemThenEndsWithAnIndexError) {
  Harness h({{"sel", selector_scene(5)}});
  h.call("selector", "first");
  // All entries are hidden before the chosen one is shown. Panel 4 goes off, then index 5 is out
  // of range and the press ends, so panel 0 is not shown and nothing is sent.
  EXPECT_EQ(panel_flags(h, 5), std::vector<bool>(5, false));
  EXPECT_THAT(h.trace().of("send"), IsEmpty());
  ASSERT_EQ(h.trace().of("error").size(), 1U);
  EXPECT_NE(h.trace().of("error")[0].find("index error in ActivateButtons.first"),
            std::string::npos);
}

TEST(Selector, AnUnassignedEntryEndsTheSwitchThere) {
  Harness h({{"sel", selector_scene(11, true, 6)}});
  // "five" would show panel 4 at the end, but the null entry 6 stops the hiding loop first, so no
  // panel is left shown.
  h.call("selector", "five");
  EXPECT_EQ(panel_flags(h, 11), std::vector<bool>(11, false));  // panel 4 was hidden before entry 6
  EXPECT_NE(h.trace().of("error").at(0).find("null-reference error in ActivateButtons.five"),
            std::string::npos);
}

TEST(Selector, WithoutAHubThePanelSwitchStands) {
  Harness h({{"sel", selector_scene(11, false)}});
  h.call("selector", "three");
  // The request comes after the switch, so its failure leaves the panel shown.
  EXPECT_TRUE(h.active("panel2"));
  EXPECT_NE(h.trace().of("error").at(0).find("null-reference error in ActivateButtons.three"),
            std::string::npos);
}

TEST(Selector, MoreAppsOpensTheDeveloperPageAndNothingElse) {
  Harness h({{"sel", selector_scene(11)}});
  h.call("selector", "moreAppsOffered");
  EXPECT_THAT(h.trace().of("url"),
              ElementsAre("0 https://store.example.com/store/apps/developer?id=ZamrosaStudio"));
  EXPECT_TRUE(h.active("panel4"));
  EXPECT_THAT(h.trace().of("send"), IsEmpty());
  // No flag was changed at all, which is stronger than panel 4 merely being shown at the end.
  EXPECT_THAT(h.trace().of("active"), IsEmpty());
}

// --- the unlocking -----------------------------------------------------------

std::string unlock_scene(int overlays, int unassigned_at = -1) {
  std::vector<Obj> objects;
  Json ids = Json::array();
  for (int k = 0; k < overlays; ++k) {
    // Overlays start active, so a lock counts as opened once its object is switched off.
    objects.emplace_back("lock" + std::to_string(k));
    ids.push_back(k == unassigned_at ? Json(nullptr) : Json("lock" + std::to_string(k)));
  }
  objects.push_back(Obj("unlocking").with("unlockLocked", {{"allLockedButtons", ids}}));
  return scene(objects);
}

std::vector<int> hidden_locks(Harness& h, int overlays) {
  std::vector<int> out;
  for (int k = 0; k < overlays; ++k)
    if (!h.active("lock" + std::to_string(k))) out.push_back(k);
  return out;
}

// Stored key values and the overlay indices expected off after one frame; `hidden` must be in
// rising order, as hidden_locks lists them so.
struct UnlockCase {
  const char* what;
  std::vector<std::pair<const char*, int>> stored;
  std::vector<int> hidden;
  friend void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.what; }
};

class Unlock : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(Unlock, HidesTheOverlaysOfTheHighestKeyHoldingFive) {
  const UnlockCase& c = GetParam();
  Harness h({{"u", unlock_scene(12)}});
  // Stored before the first frame, so the very first pass already sees the keys.
  for (const auto& [key, value] : c.stored) h.host().prefs().set_int(key, value);
  h.frames(1);
  EXPECT_EQ(hidden_locks(h, 12), c.hidden);
  EXPECT_TRUE(h.trace().of("error").empty());
}

// The n-th key in order opens overlays 0 to n - 1: "Second" is first and opens one, "nine" is
// eighth and opens 0 to 7 even with no lower key stored. The value must be exactly 5, as the rows
// with 4 and 6 show.
INSTANTIATE_TEST_SUITE_P(
    Keys, Unlock,
    ::testing::Values(UnlockCase{"fresh install", {}, {}},
                      UnlockCase{"Second only", {{"Second", 5}}, {0}},
                      UnlockCase{"eleven only", {{"eleven", 5}}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                      UnlockCase{"later keys are not read", {{"twelve", 5}, {"fourtytwo", 5}}, {}},
                      UnlockCase{"four is not finished", {{"Second", 4}}, {}},
                      UnlockCase{"six is not finished", {{"Second", 6}}, {}},
                      UnlockCase{
                          "nine with lower keys missing", {{"nine", 5}}, {0, 1, 2, 3, 4, 5, 6, 7}}),
    [](const auto& row) { return case_name(row.param.what); });

TEST(UnlockEdges, AKeyStoredWhileActiveTakesEffectOnTheNextPass) {
  Harness h({{"u", unlock_scene(10)}});
  h.frames(2);
  EXPECT_THAT(hidden_locks(h, 10), IsEmpty());
  // Posted, so that the key changes inside a running frame and not between two.
  h.engine().post([&] { h.host().prefs().set_int("Third", 5); });
  // Read before frames(1), this is the number of the frame about to run. Both locks going off
  // under it shows that the pass in the same frame sees the posted key.
  const auto before = h.engine().frame();
  h.frames(1);
  EXPECT_THAT(hidden_locks(h, 10), ElementsAre(0, 1));
  EXPECT_THAT(h.trace().of("active"), ElementsAre(std::to_string(before) + " lock0 off",
                                                  std::to_string(before) + " lock1 off"));
}

TEST(UnlockEdges, AShortListHidesWhatItHasAndReportsEveryFrame) {
  Harness h({{"u", unlock_scene(4)}});
  // "seven" is the sixth key and reaches overlays 0 to 5, but the list ends at 3: four are hidden,
  // then index 4 fails. Nothing remembers the failure, so three frames give three errors.
  h.host().prefs().set_int("seven", 5);
  h.host().prefs().set_int("Second", 5);
  h.frames(3);
  EXPECT_THAT(hidden_locks(h, 4), ElementsAre(0, 1, 2, 3));
  EXPECT_EQ(h.trace().of("error").size(), 3U);
  EXPECT_NE(h.trace().of("error")[0].find("index error in unlockLocked.every_frame: index 4"),
            std::string::npos);
}

TEST(UnlockEdges, AnUnassignedOverlayEndsThePassWhenAKeyReachesIt) {
  Harness h({{"u", unlock_scene(10, 2)}});
  h.host().prefs().set_int("Third", 5);
  h.frames(1);
  EXPECT_THAT(h.trace().of("error"), IsEmpty());  // key order 2 reaches overlays 0 and 1 only
  // "four" is the third key and reaches overlay 2, the null entry. Overlays 0 and 1 are already
  // off from the frame before and stay so.
  h.host().prefs().set_int("four", 5);
  h.frames(1);
  EXPECT_EQ(h.trace().of("error").size(), 1U);
  EXPECT_THAT(hidden_locks(h, 10), ElementsAre(0, 1));
}

}  // namespace
}  // namespace zamrosa::test
