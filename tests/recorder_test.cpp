// Recording a session as a script: the lines written for each input, and
// presses named so that the script runner finds the very button pressed.
#include "host/window/recorder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "host/headless/script.hpp"
#include "host/input_line.hpp"
#include "support.hpp"

namespace zamrosa::test {
namespace {

TEST(Recorder, WritesTheHostLinesThenEachInputAtItsFrame) {
  std::ostringstream out;
  Recorder r(out, {{405, 720},
                   true,
                   false,
                   60,
                   {{"Second", true, 5, {}}, {"name", false, 0, "a \"b\""}},
                   {"a note"}});
  r.frame(0);
  r.input("focus off");
  r.frame(1);
  r.input("focus on");
  r.input("key back down");
  r.frame(5);
  r.input("key back up");
  r.frame_done();
  r.frame(70);  // 65 frames unwritten since tick 6: over a second's worth
  r.frame_done();
  r.frame(75);
  r.frame_done();
  r.finish();  // ticks 71 to 75
  EXPECT_EQ(out.str(),
            "# A session recorded by zamrosa --record. Replay it with\n"
            "#   zamrosa --headless --script FILE\n"
            "# whose trace equals the session's own --trace, line for line.\n"
            "# a note\n"
            "host screen 405 720\n"
            "host android on\n"
            "host editor off\n"
            "host fps 60\n"
            "host pref Second 5\n"
            "host pref name \"a \\\"b\\\"\"\n"
            "focus off\n"
            "focus on\n"
            "also key back down\n"
            "frames 3\n"
            "key back up\n"
            "frames 65\n"
            "frames 5\n");
  // And the runner reads it back: the host lines, every input line.
  std::istringstream in(out.str());
  const Script script = read_script(in, "recorded");
  EXPECT_EQ(script.host.screen->width, 405);
  EXPECT_EQ(*script.host.android, true);
  ASSERT_EQ(script.host.prefs.size(), 2U);
  EXPECT_EQ(script.host.prefs[1].text, "a \"b\"");
  EXPECT_EQ(script.lines.size(), 7U);
  EXPECT_TRUE(script.lines[2].also);
}

std::string token_line(std::string_view token) {
  return to_line(Input{input::PushToken{masked_token(token)}});
}

// The line the window records for a click on `button`, as the engine hands
// the press to its recorder: none for a press that reaches no button.
std::optional<std::string> press_line(Engine& engine, const ObjectRef& button) {
  if (!engine.pressable(button)) return std::nullopt;
  return to_line(Input{input::Press{engine.button_name(button).value_or(Target{}), button}});
}

TEST(Recorder, LinesForThePushClientKeepWhatTheTraceShowsOnly) {
  struct Case {
    std::string line;
    std::string expected;
  };
  const Case cases[] = {
      {token_line("0123456789abcdef0123456789abcdef01234567"),
       "push token xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx4567"},
      {token_line("short"), "push token xxxxx"},  // the log shows no tail of it either
      {to_line(Input{input::PushMessage{"Alice"}}), "push message Alice"},
      {to_line(Input{input::PushMessage{"Alice Smith"}}), "push message \"Alice Smith\""},
      {to_line(Input{input::PushMessage{"\"x"}}), "push message \"\\\"x\""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.line, c.expected);
}

// Two buttons named "go" (ids go1, go2), a third one no field references,
// one named with a space, and a host holding the second in a field.
const std::string kButtons = [] {
  std::vector<Obj> objects;
  for (const char* p : {"p1", "p2", "p3", "p4"}) objects.push_back(Obj(p).inactive());
  for (int k = 1; k <= 4; ++k)
    objects.push_back(
        Obj("h" + std::to_string(k)).with("exitbtn", {{"exitTexture", "p" + std::to_string(k)}}));
  for (int k = 1; k <= 3; ++k)
    objects.push_back(Obj("go")
                          .id("go" + std::to_string(k))
                          .on_click("h" + std::to_string(k), "exitbtn", "exitbtnnew"));
  objects.push_back(Obj("Tab 2").on_click("h4", "exitbtn", "exitbtnnew"));
  objects.emplace_back("plain");
  objects.push_back(Obj("holder").with("datainfoact", {{"datainfogm", "go2"}}));
  return scene(objects);
}();

TEST(Recorder, NamesAPressSoThatTheRunnerFindsThatButton) {
  struct Case {
    std::uint32_t index;  // in kButtons
    const char* line;
    const char* opens;  // the panel its press switches on
  };
  const Case cases[] = {
      {8, "press go", "p1"},
      {9, "press @datainfoact.datainfogm", "p2"},
      {11, "press \"Tab 2\"", "p4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Harness h(SceneTexts{{"buttons", kButtons}});
    h.frames(1);
    const auto line = press_line(h.engine(), h.scene().ref(c.index));
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, c.line);
    std::istringstream in(*line + "\n");
    run_script(read_script(in, "recorded"), h.host());
    for (const char* panel : {"p1", "p2", "p3", "p4"})
      EXPECT_EQ(h.active(panel), std::string(panel) == c.opens) << panel;
  }
}

TEST(Recorder, APressThatDoesNothingIsNotRecordedAndOneNoLineNamesIsNoted) {
  Harness h(SceneTexts{{"buttons", kButtons}});
  h.frames(1);
  Scene& s = h.scene();
  Engine& e = h.engine();
  EXPECT_FALSE(press_line(e, s.ref(12)));  // no button
  EXPECT_FALSE(press_line(e, s.ref(0)));   // not a button, and inactive
  EXPECT_EQ(press_line(e, s.ref(10)), "# a press on \"go\" that no script line can name");
  const ObjectRef gone = s.ref(8);
  s.destroy(gone);
  EXPECT_FALSE(press_line(e, gone));  // a dead handle
}

// The one place a host records: the engine hands its observer each input as
// it took effect, in the order the stages ran them, and nothing that
// reached nobody.
struct Heard final : InputObserver {
  std::vector<std::string> lines;
  void delivered(const Input& in) override { lines.push_back(to_line(in)); }
};

TEST(Recorder, TheEngineHandsItsObserverEachInputAsItTookEffect) {
  Harness h(SceneTexts{{"buttons", kButtons}});
  h.frames(1);
  Heard heard;
  Engine& e = h.engine();
  e.observe_inputs(&heard);
  e.deliver(input::Press{{}, h.scene().ref(9)});  // go2, named through the holder's field
  e.deliver(input::Focus{false});
  e.deliver(input::Screen{{300, 500}});
  e.deliver(input::Ad{true, AdEvent::loaded, {}});  // no banner was made: nobody hears it
  e.deliver(input::PushMessage{"Alice Smith"});
  e.deliver(input::Press{{}, h.scene().ref(12)});  // no button: does nothing
  h.frames(1);
  // The input stage before the press stage, each in delivery order.
  EXPECT_THAT(heard.lines,
              ::testing::ElementsAre("focus off", "screen 300 500", "push message \"Alice Smith\"",
                                     "press @datainfoact.datainfogm"));
  EXPECT_TRUE(h.active("p2"));  // the press went through
}

}  // namespace
}  // namespace zamrosa::test
