// The script reader's typed commands: what each documented line kind reads
// as, and a runner that runs those commands and never their text.
#include "host/headless/script.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "host/input_line.hpp"
#include "host/window/recorder.hpp"
#include "support.hpp"

namespace zamrosa::test {
namespace {

using namespace commands;

// Feeds script text to the reader and compares the typed commands it gives with values built by
// hand. Recorded inputs are then written with to_line and must read back equal, both through a
// whole script and through from_line. The tests share two helpers: one makes a target from a plain
// object name, with no @ flag, field or index, and the other runs read_script over a string under
// the script name "test". The last test skips the reader and fills a Script by hand, so that what
// runs can differ from what its lines say.
Target named(const std::string& name) { return {name, false, {}, std::nullopt}; }

// Whatever the reader throws passes straight to the caller; the length test below relies on this
// to see the ScriptError.
Script read(const std::string& text) {
  std::istringstream in(text);
  return read_script(in, "test");
}

// The line carries no newline, as the test adds one, and it doubles as the expected text. So a
// case must not begin with spaces, which the reader drops. A space at the end stays: "push token "
// is a line with an empty token.
struct ReadCase {
  const char* line;
  Command command;
};

// An @ target splits at the dot and the brackets: @ActivateButtons.allButtons[3] gives
// "ActivateButtons", the flag true, "allButtons" and 3. Without the @, a bare or quoted word is an
// object name. The type of a pref value follows its spelling: none gives NotStored, -5 an integer
// and a quoted word a string.
TEST(ScriptReader, ReadsEachLineKindIntoItsCommand) {
  // The values as docs/headless.md describes each line.
  const ReadCase cases[] = {
      {"frames 12", Frames{12}},
      {"seconds 0.25", Seconds{0.25}},
      {"press Start", Input{Press{named("Start")}}},
      {"press \"Tab \\\"2\\\"\"", Input{Press{named("Tab \"2\"")}}},
      {"press @ActivateButtons", Input{Press{{"ActivateButtons", true, {}, std::nullopt}}}},
      {"press @datainfoact.datainfogm", Input{Press{{"datainfoact", true, "datainfogm", {}}}}},
      {"press @ActivateButtons.allButtons[3]",
       Input{Press{{"ActivateButtons", true, "allButtons", 3}}}},
      {"call @exitbtn yesbtnnew", Input{Call{{"exitbtn", true, {}, {}}, "yesbtnnew"}}},
      {"focus off", Input{Focus{false}}},
      {"key back down", Input{BackKey{true}}},
      {"key back up", Input{BackKey{false}}},
      {"screen 300 500", Input{Screen{{300, 500}}}},
      {"ad banner impression", Input{Ad{true, AdEvent::impression, {}}}},
      // A failure's text runs to the end of the line, its spaces kept.
      {"ad banner failed no  fill", Input{Ad{true, AdEvent::failed, "no  fill"}}},
      {"ad interstitial destroyed", Input{Ad{false, AdEvent::activity_destroyed, {}}}},
      {"ad interstitial #3 failed timed out",
       Input{NumberedAd{false, 3, "#3", AdEvent::failed, "timed out"}}},
      {"ad banner #12 clicked", Input{NumberedAd{true, 12, "#12", AdEvent::clicked, {}}}},
      {"share dismiss", Input{Share{false}}},
      {"push token ", Input{PushToken{""}}},
      {"push token abc", Input{PushToken{"abc"}}},
      {"push message Bob", Input{PushMessage{"Bob"}}},
      {"push message \"\"", Input{PushMessage{""}}},
      {"push message \"Bob \\\"B\\\" Smith\"", Input{PushMessage{"Bob \"B\" Smith"}}},
      {"java fail createChooser", JavaFail{"createChooser"}},
      {"expect active Menu", Expect{ExpectActive{named("Menu"), true}}},
      {"expect inactive @exitbtn.exitTexture",
       Expect{ExpectActive{{"exitbtn", true, "exitTexture", {}}, false}}},
      {"expect pref Second none", Expect{ExpectPref{"Second", NotStored{}}}},
      {"expect pref Second -5", Expect{ExpectPref{"Second", -5LL}}},
      {"expect pref name \"a\\nb\"", Expect{ExpectPref{"name", std::string("a\nb")}}},
      {"expect scene level1", Expect{ExpectScene{"level1"}}},
      {"expect log Banner  loaded", Expect{ExpectLog{"Banner  loaded"}}},
      {"expect url https://example.com/a", Expect{ExpectUrl{"https://example.com/a"}}},
      {"expect quit", Expect{ExpectQuit{}}},
      {"expect errors 2", Expect{ExpectErrors{2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Script script = read(std::string(c.line) + "\n");
    // Stops the test before lines[0] is read from an empty list; the cases after a failing one are
    // then not run.
    ASSERT_EQ(script.lines.size(), 1U);
    EXPECT_EQ(script.lines[0].number, 1);
    EXPECT_EQ(script.lines[0].text, c.line);
    EXPECT_FALSE(script.lines[0].also);
    // A mismatch reports only that the comparison was false, so the scoped trace above is what
    // names the failing line.
    EXPECT_TRUE(script.lines[0].command == c.command);
  }
}

// Comment, host and blank lines give no command but still count, so "focus off" is number 4. The
// stored text has lost its indent, its carriage return and the word also with the spaces after it:
// "also   screen 20 30" is kept as "screen 20 30".
TEST(ScriptReader, KeepsLineNumbersAndTheTextAfterAlso) {
  const Script script = read(
      "# a comment\n"
      "host fps 30\n"
      "\n"
      "  focus off\r\n"
      "also   screen 20 30\n"
      "also key back down\n"
      "frames 2\n");
  EXPECT_EQ(script.host.fps, 30);
  // The loop below runs to the script's own size and indexes expected with it, so a longer script
  // would read past the four entries.
  ASSERT_EQ(script.lines.size(), 4U);
  const struct {
    int number;
    const char* text;
    bool also;
    Command command;
  } expected[] = {
      {4, "focus off", false, Input{Focus{false}}},
      {5, "screen 20 30", true, Input{Screen{{20, 30}}}},
      {6, "key back down", true, Input{BackKey{true}}},
      {7, "frames 2", false, Frames{2}},
  };
  for (std::size_t i = 0; i < script.lines.size(); ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(script.lines[i].number, expected[i].number);
    EXPECT_EQ(script.lines[i].text, expected[i].text);
    EXPECT_EQ(script.lines[i].also, expected[i].also);
    EXPECT_TRUE(script.lines[i].command == expected[i].command);
  }
}

// What a recording writes for each kind of input reads back as that input:
// to_line and the reader, through a whole script and through from_line.
TEST(ScriptReader, ReadsTheRecordersLinesAsWhatTheyRecord) {
  // The awkward values are the point here: a plain name that begins with @ must not come back as a
  // class target, and a name or message with spaces, quotes or nothing in it must come back whole.
  // Double spaces and commas in a failure's text must survive too.
  const Input inputs[] = {
      Press{named("Start")},
      Press{named("Tab \"2\"")},
      Press{named("@odd")},
      Press{{"datainfoact", true, "datainfogm", {}}},
      Press{{"ActivateButtons", true, "allButtons", 3}},
      Call{{"exitbtn", true, {}, {}}, "yesbtnnew"},
      Call{named("Menu"), "open"},
      Focus{true},
      Focus{false},
      BackKey{true},
      BackKey{false},
      Screen{{405, 720}},
      Ad{true, AdEvent::impression, {}},
      Ad{false, AdEvent::failed, "no  fill"},
      Ad{false, AdEvent::activity_destroyed, {}},
      NumberedAd{true, 2, "#2", AdEvent::failed, "no fill, try later"},
      NumberedAd{false, 7, "#7", AdEvent::activity_destroyed, {}},
      Share{true},
      Share{false},
      PushToken{"xxxxx"},
      PushToken{""},
      PushMessage{"Alice"},
      PushMessage{"Alice Smith"},
      PushMessage{"\"x"},
      PushMessage{""},
  };
  for (const Input& in : inputs) {
    const std::string line = to_line(in);
    SCOPED_TRACE(line);
    const Script script = read(line + "\n");
    ASSERT_EQ(script.lines.size(), 1U);
    EXPECT_TRUE(script.lines[0].command == Command{in});
    // from_line takes the line without a newline and gives a bare Input, while a script holds the
    // same value wrapped in a Command.
    EXPECT_TRUE(from_line(line) == in);
  }
}

// "frames 3" and "expect quit" are good script lines, but their commands are not inputs, so
// from_line throws for them just as it does for an empty or incomplete line.
TEST(ScriptReader, FromLineRefusesWhatIsNoInputLine) {
  for (const char* line : {"", "frames 3", "expect quit", "ad banner closed", "focus maybe",
                           "press", "key back sideways"}) {
    SCOPED_TRACE(line);
    EXPECT_THROW(from_line(line), std::invalid_argument);
  }
}

// Pressing open calls exitbtnnew on host, which shows exitpanel through the exitTexture field. The
// panel starts inactive, so in the runner test only a press can make it active.
const char* kPanel = R"({"objects": [
  {"name": "exitpanel", "active": false},
  {"name": "host", "behaviours": [{"class": "exitbtn", "fields": {"exitTexture": "exitpanel"}}]},
  {"name": "open", "button": [{"object": "host", "class": "exitbtn", "handler": "exitbtnnew"}]}
]})";

TEST(ScriptReader, TakesALineOfTheLongestAllowedLengthAndNotOneByteMore) {
  // "expect log " is 11 characters long, so the filler brings the line to exactly kMaxScriptLine;
  // the newline does not count towards the limit.
  const std::string line = "expect log " + std::string(kMaxScriptLine - 11, 'x');
  ASSERT_EQ(line.size(), kMaxScriptLine);
  const Script script = read("frames 1\n" + line + "\n");
  ASSERT_EQ(script.lines.size(), 2U);
  EXPECT_EQ(script.lines[1].text, line);
  EXPECT_THROW(read("frames 1\n" + line + "x\n"), ScriptError);
}

// Each line's text says something else than its command: only the commands
// may run, and the text only names the line.
TEST(ScriptRunner, RunsTheCommandsAndNotTheirText) {
  Harness h(SceneTexts{{"panel", kPanel}});
  Script script;
  script.name = "built";
  script.lines = {
      {1, "frames 7", false, Frames{1}},
      {2, "focus on", false, Input{Press{named("open")}}},
      {3, "press open", false, Frames{2}},
      {4, "expect active exitpanel", false, Expect{ExpectActive{named("exitpanel"), false}}},
  };
  try {
    run_script(script, h.host());
    // Reached if the runner went by the texts: they too press open, but then expect exitpanel to
    // be active, which would hold and throw nothing.
    ADD_FAILURE() << "the expectation held";
  } catch (const ExpectationFailed& e) {
    // The message joins the script's name, the line's number and its text to the state found. The
    // text asks for an active panel and the complaint is that it is active, which shows that the
    // command, expecting inactive, was the one checked.
    EXPECT_STREQ(e.what(), "built:4: expect active exitpanel: \"exitpanel\" is active");
  }
  // Frame 0, then the press's frame 1, then frames 2 and 3.
  EXPECT_THAT(h.trace().of("active"), ::testing::ElementsAre("1 exitpanel on"));
  EXPECT_EQ(h.host().ticks(), 4U);
}

}  // namespace
}  // namespace zamrosa::test
