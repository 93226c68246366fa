// Recording a session as a script: the lines written for each input, and
// presses named so that the script runner finds the very button pressed.
#include "host/window/recorder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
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

// --- the file the recording is written to ---------------------------------

TEST(Recorder, AWriteErrorIsToldOnceAndTheFileEndsAtAWholeLine) {
  TempDir dir;
  const auto file = dir.path() / "session.script";
  int told[2];
  ASSERT_EQ(::pipe(told), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A disk that fills 700 bytes in, in the middle of a line.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{700, 700};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    Recorder r(file, {{405, 720}, false, false, 60, {}, {}}, [&](std::string_view line) {
      (void)!::write(told[1], line.data(), line.size());
      (void)!::write(told[1], "\n", 1);
    });
    for (std::uint64_t tick = 0; tick < 100; ++tick) {
      r.frame(tick * 2);
      r.input("press a-button-with-a-long-name");
    }
    r.finish();
    _exit(r.cut() ? 0 : 4);
  }
  ::close(told[1]);
  std::string said;
  std::array<char, 512> buffer{};
  for (ssize_t n; (n = ::read(told[0], buffer.data(), buffer.size())) > 0;)
    said.append(buffer.data(), static_cast<std::size_t>(n));
  ::close(told[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the recorder did not know it was cut";
  EXPECT_EQ(said, file.string() +
                      ": the recording cannot be written (File too large); it ends at its last "
                      "whole line, and nothing more is written\n");
  std::ifstream in(file, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(text.empty());
  EXPECT_LE(text.size(), 700U);
  EXPECT_GT(text.size(), 600U) << "every line that fitted is there";
  EXPECT_EQ(text.back(), '\n');
  // It replays up to its last line.
  std::istringstream lines(text);
  EXPECT_NO_THROW((void)read_script(lines, "recorded"));
}

struct UnwritableCase {
  const char* what;
  // Makes what is at `file` in `dir`; false where it cannot be set up.
  std::function<bool(const std::filesystem::path& dir, const std::filesystem::path& file)> make;
  const char* problem;
  friend void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.what; }
};

class RecordingFile : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(RecordingFile, ThatCannotTakeLinesIsNamedWithItsProblem) {
  const UnwritableCase& c = GetParam();
  TempDir dir;
  const auto file = dir.path() / "shared" / "session.script";
  std::filesystem::create_directory(dir.path() / "shared");
  dir.write("victim.txt", "somebody else's file\n");
  if (!c.make(dir.path(), file)) GTEST_SKIP() << "cannot be set up here";
  try {
    Recorder r(file, {{405, 720}, false, false, 60, {}, {}});
    ADD_FAILURE() << "recording into " << c.what;
  } catch (const std::runtime_error& e) {
    std::string problem = c.problem;
    if (const auto at = problem.find("DIR"); at != std::string::npos)
      problem.replace(at, 3, dir.path().string());
    EXPECT_EQ(std::string(e.what()),
              file.string() + ": " + problem + "; the recording is not written");
  }
  std::ifstream in(dir.path() / "victim.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "somebody else's file\n");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RecordingFile,
    ::testing::Values(UnwritableCase{"a folder",
                                     [](const auto&, const auto& file) {
                                       return std::filesystem::create_directory(file);
                                     },
                                     "is a folder, not a file"},
                      UnwritableCase{"a named pipe",
                                     [](const auto&, const auto& file) {
                                       return ::mkfifo(file.c_str(), 0600) == 0;
                                     },
                                     "is a named pipe, not a file"},
                      UnwritableCase{"a missing folder",
                                     [](const auto& dir, const auto&) {
                                       std::filesystem::remove(dir / "shared");
                                       return true;
                                     },
                                     "the folder DIR/shared does not exist"},
                      UnwritableCase{
                          "a link planted in a folder others write to",
                          [](const auto& dir, const auto& file) {
                            ::chmod((dir / "shared").c_str(), 01777);
                            std::filesystem::create_symlink(dir / "victim.txt", file);
                            return true;
                          },
                          "is a symbolic link in a folder others can write to, which is not "
                          "followed"}),
    [](const auto& row) { return case_name(row.param.what); });

}  // namespace
}  // namespace zamrosa::test
