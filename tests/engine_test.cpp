// The engine model: frame order, delayed calls, tasks, broadcasts, lookups,
// the error model, scene loads and weak references.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "host/headless/script.hpp"
#include "support.hpp"
#include "test_behaviours.hpp"

namespace zamrosa::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

// An object of its own name carrying a Recorder labelled with that name.
Obj recorder(const std::string& name, const Json& fields = Json::object()) {
  Json all = Json::object({{"label", name}});
  all.update(fields);
  return Obj(name).with("Recorder", all);
}

TEST(FrameOrder, StagesRunInTheDocumentedOrder) {
  // Its button destroys the marker: the press notes "gone".
  Harness h({{"main", scene({recorder("a", {{"tick", true}, {"delay_ms", 0}, {"target", "marker"}})
                                 .on_click("a", "Recorder", "destroy_target"),
                             Obj("marker")})}});
  h.frames(1);
  // Creation, before-first-frame, per-frame and GUI calls, in that order.
  EXPECT_THAT(journal(), ElementsAre("0 a created", "0 a start", "0 a frame", "0 a gui"));

  // An input in frame 1 runs before the per-frame call; a delayed call and a
  // task step come after it, the GUI pass last.
  journal().clear();
  h.engine().post([&] {
    h.engine().call_handler(h.object("a"), nullptr, "ping");
    h.engine().call_handler(h.object("a"), nullptr, "later");
    h.engine().call_handler(h.object("a"), nullptr, "wait_frames");
  });
  h.frames(1);
  // A press in frame 2, the frame the delayed call (0 s, asked for in frame 1)
  // and the task's second step are due: after the per-frame call, before both.
  h.press("a");
  EXPECT_THAT(journal(), ElementsAre("1 a ping", "1 a step 0", "1 a frame", "1 a gui", "2 a frame",
                                     "2 a gone", "2 a ping", "2 a step 1", "2 a gui"));
}

// One rule for what a behaviour leaves behind: its delayed calls, the
// listeners it added to a button and the tasks it starts belong to its
// object, and do nothing once that object has ended.
TEST(Lifetime, AnEndedBehavioursListenerTaskAndDelayedCallDoNothing) {
  Harness h({{"main", scene({recorder("a", {{"button", "btn"}, {"delay_ms", 100}}),
                             recorder("killer", {{"target", "a"}}), Obj("btn").button()})}});
  h.frames(1);
  h.call("a", "listen");
  journal().clear();
  // While a lives: the listener runs and its task's first step with it
  // (in the press stage of frame 2), the next step a frame later.
  h.press("btn");
  h.frames(1);
  EXPECT_THAT(journal(), ElementsAre("2 a listener", "2 a step 0", "3 a step 1"));

  h.call("a", "later");  // due 0.1 s on, after a has gone
  journal().clear();
  h.call("killer", "destroy_target");
  h.press("btn");
  h.frames(12);
  EXPECT_THAT(journal(), ElementsAre("5 a destroyed", "5 killer gone"));

  // A task the ended behaviour starts runs no step, now or later.
  journal().clear();
  ASSERT_NE(Recorder::last_listening, nullptr);
  h.engine().post([] { Recorder::last_listening->wait_frames(); });
  h.frames(3);
  EXPECT_THAT(journal(), ElementsAre());
}

// What a touch front end or a web page asks: what lies under a point (in
// the screen's pixels), whether a click there would reach a button, and
// where an object is on screen.
TEST(SceneQueries, AnswerWhatLiesUnderAPointAndWhereAnObjectIs) {
  HeadlessOptions options;
  options.screen = {400, 800};
  Harness h({{"main",
              scene({Obj("back").set("rect", Json::array({0, 0, 1, 1})).set("color", "#000000"),
                     Obj("holder").set("rect", Json::array({0, 0, 0.5, 0.5})),
                     Obj("ok").set("rect", Json::array({0.25, 0.5, 0.5, 0.25})).button(),
                     Obj("cover")
                         .set("rect", Json::array({0.25, 0.5, 0.25, 0.25}))
                         .set("color", "#ff0000"),
                     Obj("hidden")
                         .set("rect", Json::array({0.5, 0.5, 0.5, 0.5}))
                         .set("color", "#00ff00")
                         .inactive()})}},
            options);
  h.frames(1);
  Engine& e = h.engine();
  // ok spans x 100..300, y 400..600; cover, drawn after it, its left half.
  EXPECT_EQ(e.object_at(250, 500), h.object("ok"));
  EXPECT_TRUE(e.pressable(*e.object_at(250, 500)));
  EXPECT_EQ(e.object_at(150, 500), h.object("cover"));  // over the button: swallows the click
  EXPECT_FALSE(e.pressable(*e.object_at(150, 500)));
  // The empty holder is not there to be hit, nor the inactive one.
  EXPECT_EQ(e.object_at(50, 50), h.object("back"));
  EXPECT_EQ(e.object_at(350, 700), h.object("back"));
  EXPECT_EQ(e.object_at(400, 400), std::nullopt);  // past the right edge
  EXPECT_EQ(e.rect_of("ok"), (Rect{100, 400, 200, 200}));
  EXPECT_EQ(e.rect_of("hidden"), std::nullopt);
  EXPECT_EQ(e.button_name(h.object("ok")), (Target{"ok", false, {}, std::nullopt}));
  EXPECT_EQ(e.button_name(h.object("cover")), std::nullopt);
}

// A need or a press that names nothing the class declares is found when
// the description is made: at compile time for a constexpr one.
struct Needy : Behaviour {
  ObjectRef panel;
  void open() {}
};
constexpr HandlerInfo kNeedyHandlers[] = {handler<&Needy::open>("open")};
constexpr FieldInfo kNeedyFields[] = {field<&Needy::panel>("panel")};
constexpr ClassInfo kNeedy = describe<Needy>("Needy", kNeedyHandlers, kNeedyFields);
constexpr FieldNeed kRightNeed[] = {{"panel"}};
constexpr FieldNeed kTypoNeed[] = {{"panel"}, {"pannel"}};
constexpr PressNeed kRightPress[] = {{"open", "opens it", "panel"}};
constexpr PressNeed kTypoPress[] = {{"opne", "opens it"}};
constexpr PressNeed kTypoInside[] = {{"open", "opens it", "pnael"}};

constexpr std::string_view unknown(std::span<const FieldNeed> needs,
                                   std::span<const PressNeed> presses) {
  ClassInfo c = kNeedy;
  c.needs = needs;
  c.presses = presses;
  return c.unknown_need();
}
static_assert(unknown(kRightNeed, kRightPress).empty());
static_assert(unknown(kTypoNeed, {}) == "pannel");
static_assert(unknown({}, kTypoPress) == "opne");
static_assert(unknown({}, kTypoInside) == "pnael");
// Through the builders, the constexpr description that compiles is the right one.
static_assert(kNeedy.needing(kRightNeed).pressing(kRightPress).needs.size() == 1);

TEST(Descriptions, ANeedNamingNoFieldIsRefusedWhenTheDescriptionIsMade) {
  EXPECT_THROW((void)kNeedy.needing(kTypoNeed), std::logic_error);
  EXPECT_THROW((void)kNeedy.pressing(kTypoPress), std::logic_error);
  EXPECT_NO_THROW((void)kNeedy.needing(kRightNeed).pressing(kRightPress));
}

// A per-frame call that switches another object off: a later behaviour of
// that object gets no call in this frame; an earlier one has had its call.
TEST(FrameOrder, APerFrameCallThatHidesAnObjectStopsItsLaterCallsThatFrame) {
  const Obj hider =
      recorder("a", {{"tick", true}, {"target", "victim"}, {"hide_target_each_frame", true}});
  const Obj victim = recorder("victim", {{"tick", true}});
  Harness after({{"main", scene({hider, victim})}});
  after.frames(1);
  EXPECT_THAT(journal(), ElementsAre("0 a created", "0 victim created", "0 a start",
                                     "0 victim start", "0 a frame", "0 a gui"));
  Harness before({{"main", scene({victim, hider})}});
  before.frames(1);
  EXPECT_THAT(journal(), ElementsAre("0 victim created", "0 a created", "0 victim start",
                                     "0 a start", "0 victim frame", "0 a frame", "0 a gui"));
}

TEST(FrameOrder, AHandlerCalledBeforeTheFirstFrameRunsBetweenCreationAndStart) {
  Harness h({{"main", scene({recorder("a")})}});
  h.engine().post([&] { h.engine().call_handler(h.object("a"), nullptr, "ping"); });
  h.frames(1);
  EXPECT_THAT(journal(), ElementsAre("0 a created", "0 a ping", "0 a start"));
}

TEST(FrameOrder, AnObjectSwitchedOnIsCreatedOnTheNextFrame) {
  Harness h({{"main", scene({recorder("a", {{"target", "b"}}), recorder("b").inactive()})}});
  h.frames(1);
  EXPECT_THAT(journal(), ElementsAre("0 a created", "0 a start"));
  journal().clear();
  h.engine().post([&] { h.object("b").set_active(true); });
  h.frames(2);
  EXPECT_THAT(journal(), ElementsAre("2 b created", "2 b start"));
}

struct DelayCase {
  int fps;
  int delay_ms;
  int asked_in_frame;
  int expected_frame;
  friend void PrintTo(const DelayCase& c, std::ostream* os) {
    *os << c.delay_ms << " ms asked for in frame " << c.asked_in_frame << " at " << c.fps << " fps";
  }
};

class DelayedCall : public ::testing::TestWithParam<DelayCase> {};

TEST_P(DelayedCall, RunsOnTheFirstFrameAtOrAfterItsTime) {
  const DelayCase c = GetParam();
  HeadlessOptions options;
  options.fps = c.fps;
  Harness h({{"main", scene({recorder("a", {{"delay_ms", c.delay_ms}})})}}, options);
  h.frames(c.asked_in_frame);
  h.call("a", "later");
  journal().clear();
  h.frames(c.expected_frame + 5);
  ASSERT_FALSE(journal().empty());
  EXPECT_EQ(journal().front(), std::to_string(c.expected_frame) + " a ping");
  EXPECT_EQ(journal().size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Times, DelayedCall,
                         ::testing::Values(DelayCase{60, 3000, 0, 180},  // 3 s is frame 180
                                           DelayCase{60, 3000, 7, 187}, DelayCase{60, 1500, 0, 90},
                                           DelayCase{30, 3000, 0, 90}, DelayCase{60, 10, 0, 1},
                                           DelayCase{60, 0, 4, 5}),  // 0 s: the next frame
                         [](const auto& row) {
                           return case_name(::testing::PrintToString(row.param));
                         });

TEST(DelayedCall, IsDroppedWhenItsObjectEndsFirstAndKeptWhileItIsInactive) {
  Harness h(
      {{"main",
        scene({recorder("a", {{"delay_ms", 1000}}), recorder("b", {{"delay_ms", 1000}}),
               recorder("killer", {{"target", "a"}}), recorder("switcher", {{"target", "b"}})})}});
  h.call("a", "later");
  h.call("b", "later");
  h.call("killer", "destroy_target");
  h.engine().post([&] { h.object("b").set_active(false); });
  journal().clear();
  h.frames(70);
  EXPECT_THAT(journal(), ElementsAre("61 b ping"));  // asked for in frame 1
}

TEST(Task, FirstStepAtOnceThenOneStepPerFrame) {
  Harness h({{"main", scene({recorder("a")})}});
  h.frames(3);
  journal().clear();
  h.call("a", "wait_frames");
  h.frames(3);
  EXPECT_THAT(journal(), ElementsAre("3 a step 0", "4 a step 1", "5 a step 2"));
}

TEST(Task, TimedWaitResumesOnTheFrameOfItsTime) {
  Harness h({{"main", scene({recorder("a", {{"delay_ms", 500}})})}});
  h.frames(10);
  journal().clear();
  h.call("a", "wait_time");
  h.frames(40);
  EXPECT_THAT(journal(), ElementsAre("10 a waiting", "40 a woke"));
}

TEST(Task, ConditionIsTestedOncePerFrameFromTheNextFrame) {
  Harness h({{"main", scene({recorder("a")})}});
  h.frames(1);
  journal().clear();
  h.call("a", "wait_flag");
  h.frames(1);
  h.call("a", "raise_flag");
  h.frames(2);
  EXPECT_THAT(journal(), ElementsAre("1 a waiting", "2 a check", "3 a check", "3 a flag seen"));
}

TEST(Task, EndsWithItsObject) {
  Harness h({{"main", scene({recorder("a"), recorder("killer", {{"target", "a"}})})}});
  h.call("a", "wait_flag");
  h.call("killer", "destroy_target");
  journal().clear();
  h.frames(3);  // the waiting task is gone: its condition is never tested again
  EXPECT_TRUE(journal().empty()) << journal().front();
}

TEST(Broadcast, ReachesTheObjectAndItsActiveChildrenOnly) {
  const Obj root = recorder("root")
                       .child(recorder("child"))
                       .child(recorder("hidden").inactive().child(recorder("under hidden")))
                       .child(Obj("plain").child(recorder("grandchild")));
  Harness h({{"main", scene({root, recorder("sender")})}});
  h.frames(1);
  journal().clear();
  h.engine().post([&] { h.engine().broadcast(h.engine().find("root"), "ping"); });
  h.frames(1);
  EXPECT_THAT(journal(), ElementsAre("1 root ping", "1 child ping", "1 grandchild ping"));
  // Nobody answering is no error.
  h.engine().post([&] { h.engine().broadcast(h.engine().find("root"), "nobody_has_this"); });
  h.frames(1);
  EXPECT_TRUE(h.trace().of("error").empty());
}

TEST(Lookup, FindsActiveObjectsOnly) {
  Harness h({{"main", scene({recorder("twin").inactive(), recorder("other"),
                             Obj("twin").id("second twin")})}});
  EXPECT_EQ(h.scene().find("twin")->index(), 2U);  // the first one is inactive
  h.object("other").set_active(false);
  EXPECT_FALSE(h.scene().find("other").has_value());
  EXPECT_THROW(h.engine().find("other"), NullReferenceError);
}

TEST(Errors, PartialEffectsStandTheReportNamesKindClassAndHandlerAndTheNextCallRuns) {
  Harness h(
      {{"main", scene({recorder("a", {{"target", "victim"}, {"items", Json::array({"victim"})}}),
                       Obj("victim")})}});
  h.frames(1);
  journal().clear();
  h.engine().post([&] {
    h.engine().call_handler(h.object("a"), nullptr, "partial");
    h.engine().call_handler(h.object("a"), nullptr, "index_past");
    h.engine().call_handler(h.object("a"), nullptr, "ping");
  });
  h.frames(1);
  EXPECT_FALSE(h.active("victim"));  // done before the error
  EXPECT_THAT(journal(), ElementsAre("1 a before", "1 a before", "1 a ping"));
  const auto errors = h.trace().of("error");
  ASSERT_EQ(errors.size(), 2U);
  EXPECT_EQ(errors[0].rfind("1 null-reference error in Recorder.partial: ", 0), 0U) << errors[0];
  EXPECT_EQ(errors[1].rfind("1 index error in Recorder.index_past: index 99", 0), 0U) << errors[1];
}

TEST(WeakReference, AfterDestroyItRaisesNullReference) {
  Harness h({{"main", scene({recorder("a", {{"target", "victim"}}),
                             Obj("victim").child(recorder("inner"))})}});
  h.frames(1);
  journal().clear();
  h.call("a", "destroy_target");
  EXPECT_THAT(journal(), ElementsAre("1 inner destroyed", "1 a gone"));
  h.call("a", "use_target");
  ASSERT_EQ(h.trace().of("error").size(), 1U);
  EXPECT_NE(h.trace().of("error")[0].find("null-reference error in Recorder.use_target"),
            std::string::npos);
  EXPECT_FALSE(h.scene().find_any("inner").has_value());
}

TEST(WeakReference, ABehaviourCanDestroyItsOwnObjectFromItsHandler) {
  Harness h({{"main", scene({recorder("a")})}});
  h.frames(1);
  journal().clear();
  h.call("a", "self_destroy");
  EXPECT_THAT(journal(), ElementsAre("1 a destroyed", "1 a destroyed myself"));
}

TEST(SceneLoad, AtOnceTakesEffectAtTheEndOfTheFrame) {
  Harness h(
      {{"one", scene({recorder("a", {{"target", "marker"}, {"delay_ms", 100}}), Obj("marker")})},
       {"two", scene({recorder("b")})}});
  h.frames(1);
  h.call("a", "later");  // pending when the scene goes: dropped
  h.call("a", "wait_frames");
  journal().clear();
  h.call("a", "load_next");
  // The rest of the handler acted on the old scene, which ran to the end of
  // that frame and then ended with its task and its delayed call.
  EXPECT_THAT(journal(), ElementsAre("3 a asked", "3 a step 1", "3 a destroyed"));
  EXPECT_EQ(h.scene().name(), "two");
  EXPECT_THAT(h.trace().of("scene"), ElementsAre("0 one 0", "4 two 1"));
  journal().clear();
  h.frames(10);
  EXPECT_THAT(journal(), ElementsAre("4 b created", "4 b start"));
}

// Two scenes of the same layout, one after the other: the old handle names
// the same index and generation as an object of the new scene, and the new
// scene may well be made where the old one was. It is dead all the same.
TEST(WeakReference, AHandleIntoAnUnloadedSceneIsDead) {
  const std::string layout = scene({recorder("a"), Obj("marker")});
  Harness h({{"one", layout}, {"two", layout}});
  h.frames(1);
  const ObjectRef old_marker = h.object("marker");
  h.call("a", "load_next");
  ASSERT_EQ(h.scene().name(), "two");
  const ObjectRef new_marker = h.object("marker");
  ASSERT_EQ(new_marker.index(), old_marker.index());
  ASSERT_EQ(new_marker.generation(), old_marker.generation());
  EXPECT_FALSE(old_marker.valid());
  EXPECT_FALSE(h.scene().valid(old_marker));
  EXPECT_THROW(old_marker.set_active(false), NullReferenceError);
  EXPECT_THROW((void)old_marker.name(), NullReferenceError);
  EXPECT_TRUE(h.active("marker"));  // the new scene's object is untouched
  EXPECT_TRUE(new_marker.valid());
}

// --- the bulk write of a list's flags ---------------------------------------
//
// set_active_first(n, active) stands for at(i).set_active(active), i = 0 to
// n - 1. It keeps what it found from one call to the next, so each case
// first makes a call that succeeds, then changes the scene under the list,
// then makes the call under test: both ways, each in a fresh host, must
// raise the same error at the same entry and leave the same flags and trace.

constexpr int kEntries = 6;

std::string entry_name(int i) { return "o" + std::to_string(i); }

std::string bulk_scene() {
  std::vector<Obj> objects;
  for (int i = 0; i < kEntries; ++i) {
    objects.emplace_back(entry_name(i));
    if (i == 3) objects.back().inactive();  // authored off: nothing to write
  }
  return scene(objects);
}

struct BulkCase {
  const char* what;
  int unassigned_entry;  // -1: every entry assigned; -2: the list itself unassigned
  int first_n;           // the call before the change
  void (*change)(Harness&);
  int n;              // the call under test
  const char* error;  // the start of what it raises, empty for none
  // Each object after it, by name: '+' on, '-' off, 'x' gone.
  const char* flags;
  std::vector<std::string> switched;  // "active" trace lines of the call under test
  friend void PrintTo(const BulkCase& c, std::ostream* os) { *os << c.what; }
};

struct BulkOutcome {
  std::string error;
  std::string flags;
  std::vector<std::string> switched;
  bool operator==(const BulkOutcome&) const = default;
};

BulkOutcome run_bulk_case(const BulkCase& c, bool bulk) {
  Harness h({{"one", bulk_scene()}, {"two", bulk_scene()}});
  h.frames(1);
  std::vector<ObjectRef> refs;
  for (int i = 0; i < kEntries; ++i)
    refs.push_back(i == c.unassigned_entry ? ObjectRef{} : h.object(entry_name(i)));
  const ObjectList list = c.unassigned_entry == -2 ? ObjectList{} : ObjectList(refs);
  const auto write = [&](int n) {
    if (bulk)
      list.set_active_first(n, false);
    else
      for (int i = 0; i < n; ++i) list.at(i).set_active(false);
  };
  // Twice, as on two frames: the second call finds what the first one left.
  write(c.first_n);
  write(c.first_n);
  c.change(h);
  const std::size_t before = h.trace().of("active").size();
  BulkOutcome out;
  try {
    write(c.n);
  } catch (const NullReferenceError& e) {
    out.error = std::string("null-reference: ") + e.what();
  } catch (const IndexError& e) {
    out.error = std::string("index: ") + e.what();
  }
  for (int i = 0; i < kEntries; ++i) {
    const auto found = h.scene().find_any(entry_name(i));
    out.flags += !found ? 'x' : found->active_self() ? '+' : '-';
  }
  const auto lines = h.trace().of("active");
  out.switched.assign(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end());
  return out;
}

class BulkWrite : public ::testing::TestWithParam<BulkCase> {};

TEST_P(BulkWrite, DoesWhatTheWritesOneByOneDo) {
  const BulkCase& c = GetParam();
  const BulkOutcome expected{c.error, c.flags, c.switched};
  const BulkOutcome one_by_one = run_bulk_case(c, false);
  const BulkOutcome bulk = run_bulk_case(c, true);
  EXPECT_EQ(one_by_one.error.rfind(c.error, 0), 0U) << one_by_one.error;
  EXPECT_EQ(one_by_one.flags, expected.flags);
  EXPECT_EQ(one_by_one.switched, expected.switched);
  EXPECT_EQ(bulk, one_by_one);
}

void nothing(Harness&) {}
void switch_o1_on(Harness& h) { h.object("o1").set_active(true); }
// o0 is written again before the destroyed o2 is reached; o4 never is.
void destroy_o2(Harness& h) {
  h.object("o0").set_active(true);
  h.object("o4").set_active(true);
  h.object("o2").destroy();
}
// The same layout takes the ended scene's place, most likely its anchor too.
void load_two(Harness& h) {
  h.engine().load_scene("two");
  h.frames(1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BulkWrite,
    ::testing::Values(BulkCase{"only flags that differ are written",
                               -1,
                               0,
                               nothing,
                               6,
                               "",
                               "------",
                               {"1 o0 off", "1 o1 off", "1 o2 off", "1 o4 off", "1 o5 off"}},
                      BulkCase{"a flag switched on since is written again",
                               -1,
                               6,
                               switch_o1_on,
                               6,
                               "",
                               "------",
                               {"1 o1 off"}},
                      BulkCase{"a shorter call writes only its entries",
                               -1,
                               0,
                               nothing,
                               2,
                               "",
                               "--+-++",
                               {"1 o0 off", "1 o1 off"}},
                      BulkCase{"an entry destroyed since raises there, after the earlier writes",
                               -1,
                               6,
                               destroy_o2,
                               6,
                               "null-reference: the object reference is not assigned or was",
                               "--x-+-",
                               {"1 o0 off"}},
                      BulkCase{"an unassigned entry raises there",
                               3,
                               2,
                               nothing,
                               5,
                               "null-reference: the object reference is not assigned",
                               "----++",
                               {"1 o2 off"}},
                      BulkCase{"n past the end raises at the end",
                               -1,
                               6,
                               switch_o1_on,
                               8,
                               "index: index 6 is outside a list of 6",
                               "------",
                               {"1 o1 off"}},
                      BulkCase{"an unassigned list raises at once",
                               -2,
                               0,
                               nothing,
                               3,
                               "null-reference: the list is not assigned",
                               "+++-++",
                               {}},
                      BulkCase{
                          "a list into a scene that has ended raises at its first entry",
                          -1,
                          6,
                          load_two,
                          6,
                          "null-reference: the object reference belongs to a scene that has ended",
                          "+++-++",
                          {}}),
    [](const auto& row) { return case_name(row.param.what); });

TEST(SceneLoad, InTheBackgroundTheOldSceneRunsOnUntilItTakesOver) {
  Harness h({{"one", scene({recorder("a", {{"tick", true}})})}, {"two", scene({recorder("b")})}});
  h.frames(1);
  h.call("a", "load_background");
  journal().clear();
  h.frames(3);
  // Frame 2 still ran the old scene; the new one is current from frame 3.
  EXPECT_THAT(journal(),
              ElementsAre("2 a frame", "2 a gui", "2 a destroyed", "3 b created", "3 b start"));
  EXPECT_THAT(h.trace().of("scene"), ElementsAre("0 one 0", "3 two 1"));
}

// The scenes differ but reach the same epoch in their first per-frame stage
// (one behaviour created and started in each): only the new scene's serial
// tells the call list resolved for the old one from the one it needs. Taken
// for the old, it would call the old scene's ended Recorder in frame 3 and
// not the Blinker, whatever the memory under it holds.
TEST(SceneLoad, TheNewSceneTakesItsOwnPerFrameCallsAtTheSameEpoch) {
  Harness h({{"one", scene({recorder("a", {{"tick", true}})})},
             {"two", scene({Obj("blinker").with("FrameBlinker", {{"target", "m"}}), Obj("m")})}});
  h.frames(1);
  h.call("a", "load_background");  // frame 1; frame 2 still runs "one"
  h.frames(2);
  EXPECT_THAT(h.trace().of("scene"), ElementsAre("0 one 0", "3 two 1"));
  EXPECT_THAT(h.trace().of("active"), ElementsAre("3 m off"));  // its first per-frame call
  EXPECT_EQ(journal().back(), "2 a destroyed");
}

TEST(SceneLoad, AMissingSceneIsOneErrorAndTheSceneRunsOn) {
  Harness h({{"one", scene({recorder("a", {{"tick", true}})})}});
  h.call("a", "load_missing");
  h.frames(1);
  EXPECT_EQ(h.scene().name(), "one");
  EXPECT_THAT(
      h.trace().of("error"),
      ElementsAre(
          "0 scene error in Recorder.load_missing: no scene named \"nowhere\" in the scene list"));
  EXPECT_EQ(journal().back(), "1 a gui");
}

TEST(Quit, NoFurtherStepRuns) {
  Harness h({{"one", scene({recorder("a", {{"tick", true}})})}});
  h.frames(1);
  journal().clear();
  h.call("a", "quit_now");
  h.frames(3);
  // The press stage follows the per-frame calls, so only that frame's
  // per-frame call came before the quit.
  EXPECT_THAT(journal(), ElementsAre("1 a frame"));
  EXPECT_TRUE(h.engine().quitting());
  EXPECT_THAT(h.trace().of("quit"), ElementsAre("1"));
}

TEST(Gui, TraceShowsADrawingOnlyWhenItChanges) {
  Harness h({{"one", scene({recorder("a", {{"picture", "pic.svg"}})})}}, {},
            {{"pic.svg", "<svg/>"}});
  h.frames(3);
  const auto gui = h.trace().of("gui");
  ASSERT_EQ(gui.size(), 1U);
  EXPECT_NE(gui[0].find("pic.svg 1 2 3 4"), std::string::npos) << gui[0];
}

TEST(Inputs, FocusAndScreenChangesReachTheirHooks) {
  Harness h({{"one", scene({recorder("a")})}});
  h.frames(1);
  journal().clear();
  h.engine().post([&] { h.engine().focus_changed(false); });
  h.engine().post([&] {
    h.host().system().set_screen({1920, 1080});
    h.engine().screen_changed();
  });
  h.frames(1);
  EXPECT_THAT(journal(), ElementsAre("1 a focus off", "1 a rect"));
}

TEST(Inputs, ARectangleWhosePixelSizeStaysGetsNoNotice) {
  Harness h({{"one", scene({recorder("wide").set("rect", {0, 0, 1, 0}), recorder("full")})}});
  h.frames(1);
  journal().clear();
  h.engine().post([&] {
    h.host().system().set_screen({1080, 1000});  // same width: "wide" keeps its size
    h.engine().screen_changed();
  });
  h.frames(1);
  EXPECT_THAT(journal(), ElementsAre("1 full rect"));
}

// The frames an idle host skips: those in which no call could change
// anything. A script run with every frame and with the idle ones skipped
// writes the same trace, and in it the lines each case's rule gives.
struct IdleCase {
  const char* what;
  std::vector<Obj> objects;
  const char* script;
  std::vector<std::string> lines;  // "FRAME KIND DETAIL"
  friend void PrintTo(const IdleCase& c, std::ostream* os) { *os << c.what; }
};

class IdleFrame : public ::testing::TestWithParam<IdleCase> {};

TEST_P(IdleFrame, IsSkippedOnlyWhenNoCallCouldChangeAnything) {
  const IdleCase& c = GetParam();
  std::string traces[2];
  for (int idle = 0; idle < 2; ++idle) {
    HeadlessOptions options;
    options.idle = idle == 1;
    Harness h({{"main", scene(c.objects)}}, options);
    std::istringstream in(c.script);
    run_script(read_script(in, c.what), h.host());
    traces[idle] = h.trace().text();
  }
  EXPECT_EQ(traces[1], traces[0]);
  std::vector<std::string> written;
  const Trace idle(traces[1]);
  for (const auto& line : idle.lines())
    written.push_back(std::to_string(line.frame) + " " + line.event());
  EXPECT_THAT(written, IsSupersetOf(c.lines));
}

const Obj kFollower = Obj("watcher").with("Follower", {{"target", "Shown"}, {"delay_ms", 500}});

Obj blinker(const std::string& cls) {
  return Obj("blinker").with(cls, {{"target", "m"}, {"period", 30}});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rules, IdleFrame,
    ::testing::Values(
        // "frames 5" runs frames 0-4; the press runs in frame 5's press stage,
        // after the per-frame calls, so the steady Follower sees it in frame 6.
        IdleCase{"a press", {kFollower, Obj("Shown").inactive(),
                             Obj("Store").on_click("watcher", "Follower", "store")},
                 "frames 5\npress Store\nframes 5\n", {"5 pref Shown 1", "6 active Shown on"}},
        // Asked for in frame 5 (5/60 s), due 0.5 s later: 5/60 + 30/60 is
        // frame 35; the Follower sees its store in frame 36.
        IdleCase{"a delayed call", {kFollower, Obj("Shown").inactive(),
                                    Obj("Later").on_click("watcher", "Follower", "store_later")},
                 "frames 5\npress Later\nseconds 1\n", {"35 pref Shown 1", "36 active Shown on"}},
        // Call k is in frame k - 1: every 30th switches m, in frames 29, 59, 89.
        IdleCase{"a per-frame call of a class not steady", {blinker("FrameBlinker"), Obj("m")},
                 "frames 90\n", {"29 active m off", "59 active m on", "89 active m off"}},
        IdleCase{"a GUI call of a class not steady", {blinker("GuiBlinker"), Obj("m")},
                 "frames 90\n", {"29 active m off", "59 active m on", "89 active m off"}}),
    [](const auto& row) { return case_name(row.param.what); });
// clang-format on

}  // namespace
}  // namespace zamrosa::test
