// The `zamrosa --headless --script` contract: the trace, the script lines and
// the exit statuses, run as a user would run the command.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "engine/prefs_store.hpp"
#include "support.hpp"

namespace zamrosa::test {
namespace {

// Whether this build has the window host, whose options and caption layout
// some cases need.
constexpr bool kWindowBuilt = ZAMROSA_WINDOW_BUILT;

// The status stays -1 when the shell did not end by exiting. Real exit statuses run from 0 to 255,
// so -1 matches no status a test expects.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// A file that cannot be opened comes back as an empty string, because the failed stream has
// nothing to copy. A test that needs to tell "no file" from "empty file" cannot do it through this
// helper.
std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes the script to script.txt, gives it to the command as standard input and collects both
// output streams from files. The arguments go through the shell unquoted, so they split at spaces
// and quotes in them work, which the case with --screen ' 100x+200' relies on. The folder's own
// path must therefore hold no space. A second call on the same folder overwrites the three files,
// but an Outcome already returned keeps its own copies.
Outcome zamrosa(const TempDir& dir, const std::string& args, const std::string& script) {
  dir.write("script.txt", script);
  const auto d = dir.path().string();
  // Bounded, so that a run that hangs is a failure rather than a stuck suite.
  const std::string command = "timeout 60 " + std::string(ZAMROSA_BINARY) + " " + args + " < " + d +
                              "/script.txt > " + d + "/out.txt 2> " + d + "/err.txt";
  // A run cut off by timeout ends with status 124, which no test here expects, so a hang shows up
  // as a wrong status.
  const int raw = std::system(command.c_str());
  // WEXITSTATUS has a meaning only when WIFEXITED holds, hence the test before it. The files are
  // complete by now, as std::system returns after the shell has ended.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir.path() / "out.txt"),
          slurp(dir.path() / "err.txt")};
}

// A scene with an exit panel, an info panel and their buttons.
const std::string kPanels = scene({Obj("exitpanel").inactive(), Obj("info").inactive(),
                                   Obj("host")
                                       .with("exitbtn", {{"exitTexture", "exitpanel"}})
                                       .with("datainfoact", {{"datainfogm", "info"}}),
                                   Obj("open").on_click("host", "exitbtn", "exitbtnnew"),
                                   Obj("hook").with("NotificationManager")});

// Base of the suites that run the command against a scene folder. The parameterised suites below
// derive from it too, so they get the same folder and the same starting scene.
class Cli : public ::testing::Test {
 protected:
  // Runs before each test, in derived suites as well. A test that needs another scene writes it
  // over this one before it runs the command.
  void SetUp() override { write_scenes(dir, {{"panels", kPanels}}); }
  // The dash makes the command read its script from standard input, which is where zamrosa() puts
  // the script text. Extra options go last, after the scenes folder.
  std::string args(const std::string& more = "") const {
    return "--headless --script - --scenes " + dir.path().string() + " " + more;
  }
  // The test framework makes a new fixture object for each test, so tests share no scripts,
  // preferences or output files.
  TempDir dir;
};

TEST_F(Cli, RunsTheScriptAndPrintsTheTrace) {
  // Comments, blank lines and expect lines take no frame. So "frames 2" covers frames 0 and 1, the
  // press is 2, the call 3, and "seconds 3" covers 4 to 183. The "frames 5" after the quit must
  // neither add to the trace nor change the status.
  const Outcome r = zamrosa(dir, args(),
                            "# a comment\n\nframes 2\npress open\nexpect active exitpanel\n"
                            "call host datainfotrue\nseconds 3\nexpect inactive info\n"
                            "call host yesbtnnew\nexpect quit\nframes 5\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // Each input line runs exactly one frame: the press is frame 2, the call frame 3,
  // its 3-second hide frame 3 + 180; the quit the frame after the seconds.
  EXPECT_EQ(r.out,
            "0 scene panels 0\n"
            "2 active exitpanel on\n"
            "3 active info on\n"
            "183 active info off\n"
            "184 quit\n");
}

TEST_F(Cli, AlsoPutsAnInputIntoTheFrameOfTheLineBefore) {
  // The press and the call reach frame 2 together; the call's 3-second
  // hide comes 180 frames later, at 182; the focus line after it runs 183.
  const Outcome r = zamrosa(dir, args(),
                            "frames 2\npress open\nalso call host datainfotrue\nseconds 3\n"
                            "focus off\nexpect inactive info\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // Both lines carry frame 2, with the press first: inputs that share a frame take effect in the
  // order of the script.
  EXPECT_EQ(r.out,
            "0 scene panels 0\n"
            "2 active exitpanel on\n"
            "2 active info on\n"
            "182 active info off\n");
}

TEST_F(Cli, HostLinesSetTheRunUpWithoutOptions) {
  // At 30 frames a second the 3-second hide of a call in frame 0 is frame
  // 90; the preset values are held without a pref line in the trace.
  const Outcome r = zamrosa(dir, args(),
                            "host fps 30\nhost screen 300 500\nhost pref twenty 5\n"
                            "host pref name \"a \\\"b\\\"\"\n"
                            "call host datainfotrue\nseconds 3\nexpect pref twenty 5\n"
                            "expect pref name \"a \\\"b\\\"\"\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // Host lines take no frame either, so the call is frame 0 and "seconds 3" covers frames 1 to 90,
  // that is 3 times 30. The expect lines on the two preferences are what shows that the presets
  // arrived.
  EXPECT_EQ(r.out,
            "0 scene panels 0\n"
            "0 active info on\n"
            "90 active info off\n");
  // An option that agrees with the script is no conflict.
  EXPECT_EQ(zamrosa(dir, args("--fps 30"), "host fps 30\nframes 1\n").status, 0);
}

// One run that must fail: the options and script to give, and the exit status and message to get
// back.
struct BadRun {
  // Turned into the test's name by case_name, so two rows must not share it: the test framework
  // refuses duplicate names within one suite.
  const char* what;
  const char* options;
  // Lines count from 1, and host lines, expect lines and waits all count. The message of a failing
  // line gives that number after the script's name, which is "-" for standard input.
  const char* script;
  // The rows use 1 for an expect that turned out false, and 2 for options or a script that the
  // command refuses.
  int status;
  // Looked for anywhere in the error output, so a row may give just the start or the telling part
  // of a long message.
  const char* message;
  const char* prefs = nullptr;  // the text of a preferences file to start from
  bool window = false;          // an option only a build with the window knows
  // The test framework finds this by argument lookup and prints the short name in a failure,
  // instead of the bytes of the struct.
  friend void PrintTo(const BadRun& c, std::ostream* os) { *os << c.what; }
};

// Uses WithParamInterface and not TestWithParam, because Cli already derives from testing::Test
// and a second copy of that base would make the class ambiguous.
class CliFailure : public Cli, public ::testing::WithParamInterface<BadRun> {};

// Puts together the row's options, an optional preferences file and the script, then checks the
// status and the message. The trace is not checked, since some of these scripts run for a few
// frames before they fail.
TEST_P(CliFailure, ExitsWithItsStatusAndAMessage) {
  const BadRun& c = GetParam();
  // Without the window such an option is unknown to the command, and the run would fail with
  // another message than the row expects.
  if (c.window && !kWindowBuilt)
    GTEST_SKIP() << "a build without the window knows no " << c.options;
  std::string options = c.options;
  // A null text means the run gets no --prefs option at all. Otherwise the file must be written
  // before the run, so that its keys are already stored at the script's first line.
  if (c.prefs != nullptr) {
    dir.write("prefs.json", c.prefs);
    options += " --prefs " + (dir.path() / "prefs.json").string();
  }
  std::string script = c.script;
  // Lengthens the one row that ends this way, so that the table need not hold the long text.
  // "expect log x" has 12 bytes and 5000 more make 5012, over the limit of 4096.
  if (script.ends_with("expect log x")) script += std::string(5000, 'x') + "\n";
  const Outcome r = zamrosa(dir, args(options), script);
  // The error output is attached to both checks, as it usually tells why a run ended in another
  // way than planned.
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
}

// Where the limit depends on the rate, the row sits just past it: at 10 frames a second a day has
// 86400 times 10, or 864000 frames, so 864001 is refused. Conflicts between a host line and an
// option are reported as "-:" with no line number, unlike faults in a single line.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliFailure,
    ::testing::Values(
        // Every kind of expect, false: exit 1 at that line, naming it.
        BadRun{"failed expect", "", "frames 1\nexpect active exitpanel\nframes 1\n", 1,
               "-:2: expect active exitpanel: \"exitpanel\" is inactive"},
        BadRun{"expect inactive", "", "press open\nexpect inactive exitpanel\n", 1,
               "-:2: expect inactive exitpanel: \"exitpanel\" is active"},
        BadRun{"expect pref", "", "expect pref nine 5\n", 1,
               "-:1: expect pref nine 5: the key is not stored"},
        BadRun{"expect pref other number", "", "frames 1\nexpect pref ten 5\n", 1,
               "-:2: expect pref ten 5: it holds 4", R"({"ten": 4})"},
        BadRun{"expect pref none", "", "frames 1\nexpect pref ten none\n", 1,
               "-:2: expect pref ten none: the key is stored", R"({"ten": 4})"},
        BadRun{"expect pref text", "", "frames 1\nexpect pref URL_PREFIX \"post\"\n", 1,
               "-:2: expect pref URL_PREFIX \"post\": it holds \"pre\"",
               R"({"URL_PREFIX": "pre"})"},
        BadRun{"expect scene", "", "frames 1\nexpect scene Menu\n", 1,
               "-:2: expect scene Menu: the current scene is panels"},
        BadRun{"expect log none logged", "", "frames 1\nexpect log Banner loaded\n", 1,
               "-:2: expect log Banner loaded: no line was logged since"},
        BadRun{"expect log another", "",
               "frames 1\npush message a\nexpect log Received a new message from: b\n", 1,
               "-:3: expect log Received a new message from: b: the lines logged since were:\n"
               "  Received a new message from: a"},
        BadRun{"expect url", "", "frames 1\nexpect url https://example.com/\n", 1,
               "-:2: expect url https://example.com/: no address was opened"},
        BadRun{"expect quit", "", "frames 1\nexpect quit\n", 1,
               "-:2: expect quit: the app did not quit"},
        BadRun{"expect errors", "", "frames 1\nexpect errors 1\n", 1,
               "-:2: expect errors 1: 0 error(s) were reported"},
        BadRun{"bad script line", "", "frames 1\nfrobnicate\n", 2,
               "-:2: unknown command \"frobnicate\""},
        BadRun{"bad count", "", "frames many\n", 2, "-:1: needs a frame count"},
        // A single wait is at most a day: 86400 s, 5184000 frames at 60 a second.
        BadRun{"frames past a day", "", "frames 100000000\n", 2,
               "-:1: waits longer than a day (86400 seconds, 5184000 frames at 60 a second)"},
        BadRun{"frames past a day at the script's rate", "", "host fps 10\nframes 864001\n", 2,
               "-:2: waits longer than a day (86400 seconds, 864000 frames at 10 a second)"},
        BadRun{"seconds past a day", "", "seconds 86400.5\n", 2, "-:1: waits longer than a day"},
        BadRun{"missing target", "", "press nowhere\n", 2,
               "-:1: no active object named \"nowhere\""},
        BadRun{"handler nobody has", "", "call host nothing\n", 2,
               "nothing on \"host\" has a handler \"nothing\""},
        BadRun{"bad option", "--fps zero", "frames 1\n", 2, "--fps"},
        BadRun{"bad screen", "--screen 10by20", "frames 1\n", 2, "--screen must be WIDTHxHEIGHT"},
        // Values that pass a lenient number reader.
        BadRun{"screen with a space and a plus", "--screen ' 100x+200'", "frames 1\n", 2,
               "--screen must be WIDTHxHEIGHT"},
        BadRun{"fps in hex", "--fps 0x10", "frames 1\n", 2,
               "--fps: must be a whole number in decimal digits"},
        BadRun{"fps with a sign", "--fps +30", "frames 1\n", 2, "--fps: must be"},
        // The window's options, headless.
        BadRun{"trace file headless", "--trace t.txt", "frames 1\n", 2,
               "--headless excludes --trace", nullptr, true},
        BadRun{"continuous headless", "--continuous", "frames 1\n", 2,
               "--headless excludes --continuous", nullptr, true},
        BadRun{"ad failures headless", "--ad-failures 0.5", "frames 1\n", 2,
               "--headless excludes --ad-failures", nullptr, true},
        BadRun{"ad failures not a number", "--ad-failures nan", "frames 1\n", 2,
               "--ad-failures: must be a plain decimal number", nullptr, true},
        // Scripts that cannot be read whole.
        BadRun{"a line too long", "", "frames 1\nexpect log x", 2, "-:2: longer than 4096 bytes"},
        BadRun{"a quoted sender left open", "", "push message \"Alice\n", 2,
               "-:1: the sender must be one word or a \"quoted text\""},
        BadRun{"host line late", "", "frames 1\nhost fps 30\n", 2,
               "-:2: host lines come before every other line"},
        BadRun{"host set twice", "", "host fps 30\nhost fps 60\n", 2,
               "-:2: sets fps a second time"},
        BadRun{"host pref value", "", "host pref a b\n", 2,
               "-:1: the value must be a whole number or a \"quoted text\""},
        BadRun{"host screen against option", "--screen 10x20", "host screen 300 500\n", 2,
               "-: host screen: the script is for a 300x500 screen, --screen gives "
               "10x20"},
        BadRun{"host android against option", "--android", "host android off\n", 2,
               "-: host android: the script is for a platform other than Android"},
        BadRun{"also first", "", "also focus on\n", 2,
               "-:1: also needs an input line, or another also line, just before it"},
        BadRun{"also after frames", "", "focus on\nframes 1\nalso focus off\n", 2,
               "-:3: also needs an input line"},
        BadRun{"also without input", "", "focus on\nalso frames 2\n", 2,
               "-:2: also goes with an input line"},
        BadRun{"ad number of no ad", "", "ad interstitial #1 loaded\n", 2,
               "-:1: the app has made 0 ads, no #1"},
        BadRun{"ad number without event", "", "ad banner #1\n", 2,
               "-:1: needs an event after the ad's number"}),
    [](const auto& row) { return case_name(row.param.what); });

// A script named by path that the command must refuse to read, with the words it gives as the
// reason.
struct ScriptSource {
  const char* what;
  // Any text other than the two placeholders is used as the path itself, such as /dev/zero.
  std::string file;  // "DIR" for the test's own folder, "FIFO" for a named pipe in it
  // Comes right after the file's name in the error output, so a row leaves the name out.
  const char* message;
  friend void PrintTo(const ScriptSource& c, std::ostream* os) { *os << c.what; }
};

// Each row gets its own folder from Cli, in which the pipe of the FIFO row can be made.
class ScriptFile : public Cli, public ::testing::WithParamInterface<ScriptSource> {};

TEST_P(ScriptFile, ThatCannotBeReadWholeExitsWithTwoAndAMessage) {
  const ScriptSource& c = GetParam();
  // The folder's path is known only once the test runs, so the table holds a placeholder and the
  // real path goes in here.
  std::string file = c.file == "DIR" ? dir.path().string() : c.file;
  if (c.file == "FIFO") {
    file = (dir.path() / "pipe").string();
    // An ASSERT, because without the pipe the command would report a missing file and the check on
    // the message would mislead.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  }
  // Spells out its options because args() would name standard input as the script. The text passed
  // here lands on standard input, which this run has no reason to read.
  const Outcome r = zamrosa(dir, "--headless --scenes " + dir.path().string() + " --script " + file,
                            "frames 1\n");
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("zamrosa: " + file + ": " + c.message), std::string::npos) << r.err;
  // Even the trace's first line, which names the scene, must be absent: the script is refused
  // before frame 0.
  EXPECT_EQ(r.out, "") << "nothing ran";
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ScriptFile,
    ::testing::Values(ScriptSource{"a folder", "DIR", "is a folder, not a script"},
                      ScriptSource{"a device without end", "/dev/zero", "is not a regular file"},
                      // Nobody writes to it: opened as a file, it would never open.
                      ScriptSource{"a named pipe", "FIFO", "is not a regular file"},
                      ScriptSource{"a missing file", "/nonexistent/script",
                                   "cannot be read (No such file or directory)"}),
    [](const auto& row) { return case_name(row.param.what); });

// The help page as a user reads it: its form, not its words.
TEST_F(Cli, HelpGivesEachOptionItsValueNameAndDescriptionWithinEightyColumns) {
  const Outcome r = zamrosa(dir, "--help", "");
  // An ASSERT, as the parsing below has nothing to work on if the help page was not printed.
  ASSERT_EQ(r.status, 0) << r.err;
  // Help that was asked for is normal output, so it belongs on standard output, with nothing on
  // the error stream.
  EXPECT_EQ(r.err, "");
  // An option: its names, the name of its value (a word in capitals, the
  // choices, or WxH), its description here or on the next lines, indented.
  const std::regex option(
      R"(  (-[a-z],)?(--[a-z][a-z-]*)( [A-Z]+| [a-z]+(\|[a-z]+)+| WxH)?( {2,}(\S.*))?)");
  // Eight or more spaces mark the continuation of a description. Option lines start with two
  // spaces and a dash, so the two patterns cannot match the same line.
  const std::regex more(R"( {8,}(\S.*))");
  const std::regex heading(R"([A-Z][a-z]+:)");
  // An option that the page lacks reads as an empty heading, since operator[] inserts one. It then
  // fails the heading check below without a separate test for presence.
  std::map<std::string, std::string> group;        // an option's heading
  std::map<std::string, std::string> description;  // its description, on one line
  std::string heading_now;
  // The long name of the option whose description may still go on. Empty means that an indented
  // line belongs to no option.
  std::string last;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    // Counts bytes, which equals columns as long as the help text is plain ASCII.
    EXPECT_LE(line.size(), 80U) << line;
    std::smatch m;
    // A new heading also ends the option before it, so that text under the heading is not added to
    // that option's description.
    if (std::regex_match(line, heading)) {
      heading_now = line;
      last.clear();
    } else if (line.starts_with("  -")) {
      // Anything that looks like an option must match the whole pattern. A value name in another
      // form, such as one in mixed case, stops the test here with the line shown.
      ASSERT_TRUE(std::regex_match(line, m, option)) << line;
      // Group 2 is the long name and group 6 the description without its leading spaces. Group 6
      // is empty when the description starts on the next line.
      last = m[2];
      group[last] = heading_now;
      description[last] = m[6];
    } else if (!last.empty() && std::regex_match(line, m, more)) {
      // Wrapped lines are joined with one space, so the search for a default at the end of the
      // description also works when the default stands on a later line. No space is put in front
      // when the description starts here.
      description[last] += (description[last].empty() ? "" : " ") + m[1].str();
    } else {
      // Any other line, a blank one for instance, ends the description.
      last.clear();
    }
  }
  // Without this, a page on which no option was recognised would pass the loop below by having
  // nothing to check.
  ASSERT_FALSE(description.empty()) << r.out;
  // An option with no text on its own line or on the lines after it has an empty entry here.
  for (const auto& [name, text] : description) EXPECT_NE(text, "") << name << " is not described";
  // The option library's own notes on types, checks and exclusions stay out.
  for (const char* note : {"Excludes", "Needs", "TEXT", "INT", "FLOAT", "DIGITS", "[1 - 1000]"})
    EXPECT_EQ(r.out.find(note), std::string::npos) << note << " in:\n" << r.out;
  // The headless host's options are told apart from those of both hosts.
  for (const char* name : {"--headless", "--script", "--fps", "--screen", "--idle", "--java"})
    EXPECT_EQ(group[name], "Headless:") << name;
  // Each default is shown, and is a value the command takes.
  std::string defaults = "--headless --script - --scenes " + dir.path().string();
  for (const char* name : {"--fps", "--screen", "--java"}) {
    std::smatch m;
    // The match keeps iterators into the text it searched, so the text has to be a string that
    // outlives the reading of m[1]. The map's entry does.
    const std::string& text = description[name];
    // The default must close the description and hold no space or bracket: a text that ends in
    // "(default 30)" would give 30.
    ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(\(default ([^ ()]+)\)$)")))
        << name << ": " << text;
    // Collects the defaults into one command line, so that the run below checks them together.
    defaults += std::string(" ") + name + " " + m[1].str();
  }
  const Outcome run = zamrosa(dir, defaults, "frames 1\n");
  // Fails if the page shows a default in a form that the option itself would refuse, such as a
  // screen size not written as WIDTHxHEIGHT.
  EXPECT_EQ(run.status, 0) << defaults << ": " << run.err;
}

TEST_F(Cli, VersionIsOneLineOfTheCommandAndTheBuildsVersion) {
  const Outcome r = zamrosa(dir, "--version", "");
  EXPECT_EQ(r.status, 0) << r.err;
  // Checks the form apart from the value: three numbers with dots between them and one newline at
  // the end. The whole output must match, so a second line fails.
  EXPECT_TRUE(std::regex_match(r.out, std::regex(R"(zamrosa [0-9]+\.[0-9]+\.[0-9]+\n)"))) << r.out;
  // ZAMROSA_VERSION is a string literal from the build, joined to its neighbours by the compiler.
  // The form check above still matters, because this comparison would accept a badly formed
  // version if the build had one.
  EXPECT_EQ(r.out, "zamrosa " ZAMROSA_VERSION "\n");
}

// The headless host's options mean nothing to the window (it has its own
// clock and its size is the screen): refused there, not ignored.
class HeadlessOnly : public Cli, public ::testing::WithParamInterface<const char*> {};

// Gives one headless option without --headless and expects the refusal to name that option.
TEST_P(HeadlessOnly, IsRefusedWithoutHeadless) {
  const std::string given = GetParam();
  const Outcome r = zamrosa(dir, "--scenes " + dir.path().string() + " " + given, "");
  EXPECT_EQ(r.status, 2) << r.err;
  // Keeps the part before the value: "--fps 30" becomes "--fps". For "--idle" there is no space,
  // find returns npos, and substr then takes the whole text.
  const std::string name = given.substr(0, given.find(' '));
  EXPECT_NE(r.err.find(name + " requires --headless"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Options, HeadlessOnly,
                         ::testing::Values("--script -", "--fps 30", "--screen 300x500", "--idle",
                                           "--java jvm"),
                         [](const auto& row) { return case_name(row.param); });

TEST_F(Cli, StandardInputWithoutEndIsCutAtItsBoundWithExitTwo) {
  // A first run with an empty script has to succeed. It shows that the options themselves are
  // accepted, so the status 2 below comes from the input.
  const Outcome r = zamrosa(dir, args(), "");
  ASSERT_EQ(r.status, 0);
  const auto d = dir.path().string();
  // Builds its own command because zamrosa() always feeds script.txt to standard input. The output
  // files are the same ones, so they now hold this run's text and not the first one's.
  const std::string command = std::string(ZAMROSA_BINARY) + " " + args() + " < /dev/zero > " + d +
                              "/out.txt 2> " + d + "/err.txt";
  const int raw = std::system(command.c_str());
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
  // The dash is the script's name for standard input. The bound is on the script as a whole, apart
  // from the limit of 4096 bytes on one line.
  EXPECT_NE(slurp(dir.path() / "err.txt").find("zamrosa: -: longer than 8 MiB"), std::string::npos)
      << slurp(dir.path() / "err.txt");
}

// How `push message` takes its sender: a word as it stands, a quoted text
// decoded as `expect pref` decodes one.
struct PushLine {
  const char* what;
  const char* line;
  // The sender as the trace prints it, which may differ from the bytes that were sent.
  const char* logged;
  friend void PrintTo(const PushLine& c, std::ostream* os) { *os << c.what; }
};

// Each row runs one push line in a scene that holds nothing but the object receiving it.
class PushMessageLine : public Cli, public ::testing::WithParamInterface<PushLine> {};

TEST_P(PushMessageLine, DeliversTheSenderAsWritten) {
  const PushLine& c = GetParam();
  // Replaces the panels scene of SetUp, which is why the expected trace starts with the scene
  // "hook".
  write_scenes(dir, {{"hook", scene({Obj("hook").with("NotificationManager")})}});
  // "frames 1" is frame 0, so the push falls in frame 1, the number in front of the expected log
  // line.
  const Outcome r = zamrosa(dir, args(), std::string("frames 1\n") + c.line + "\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // Compares the whole trace, so a sender that broke its line in two or added another entry would
  // fail.
  EXPECT_EQ(r.out,
            "0 scene hook 0\n1 log Received a new message from: " + std::string(c.logged) + "\n");
}

// The last row sends raw control bytes and expects them spelled out as visible text: the single
// byte 1b becomes the four characters \x1b. Bytes c2 9b are one control character in UTF-8, and
// both are spelled out. Its text is split before "2J" because the compiler would otherwise read
// the 2 as one more hex digit of \x9b.
INSTANTIATE_TEST_SUITE_P(Senders, PushMessageLine,
                         ::testing::Values(PushLine{"a word", "push message Alice", "Alice"},
                                           PushLine{"empty", "push message \"\"", ""},
                                           PushLine{"blank", "push message \"  \"", "  "},
                                           PushLine{"with spaces and escapes",
                                                    R"(push message "news \"daily\" \\ x")",
                                                    R"(news "daily" \ x)"},
                                           PushLine{"with terminal escape codes",
                                                    "push message \x1b[31mred\x07\xc2\x9b"
                                                    "2J",
                                                    R"(\x1b[31mred\x07\xc2\x9b2J)"}),
                         [](const auto& row) { return case_name(row.param.what); });

TEST_F(Cli, ABadSceneFileExitsWithTwoNamingTheFile) {
  // Overwrites the scene file that SetUp made, so the scene list still names a file that exists
  // and the fault lies in its content.
  dir.write("panels.json", scene({Obj("a").with("Nope")}));
  const Outcome r = zamrosa(dir, args(), "frames 1\n");
  EXPECT_EQ(r.status, 2);
  // The message leads from the file to the object, by id and by index, and then to the behaviour's
  // index. Both indexes count from 0.
  EXPECT_NE(
      r.err.find("panels.json: object \"a\" (objects[0]), behaviours[0]: unknown behaviour class"),
      std::string::npos)
      << r.err;
}

// Covers a path that does not exist, a file that is no archive and an option given without
// --headless, then a folder that does work.
TEST_F(Cli, ContentThatCannotBeReadExitsWithTwoNamingItAndWhy) {
  dir.write("not-a.zip", "text");
  // Filled at run time, since the messages repeat paths that depend on the test's folder.
  const struct {
    std::string args;
    std::string message;
  } cases[] = {
      {"--headless --script - --content " + (dir.path() / "nowhere").string(),
       "zamrosa: --content: " + (dir.path() / "nowhere").string() +
           ": no such content folder or zip\n"},
      {"--headless --script - --content " + (dir.path() / "not-a.zip").string(),
       "zamrosa: --content: " + (dir.path() / "not-a.zip").string() +
           ": cannot be read as a zip: Not a zip archive\n"},
      {"--content " + dir.path().string(),
       "--content requires --headless\nRun with --help for more information.\n"},
  };
  // The error output is compared whole, not searched, so each of these failures may print its
  // message and nothing more.
  for (const auto& c : cases) {
    const Outcome r = zamrosa(dir, c.args, "frames 1\n");
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.err, c.message) << c.args;
  }
  // A folder given as content is its scenes folder here, and runs.
  const Outcome r = zamrosa(dir, "--headless --script - --content " + dir.path().string(),
                            "frames 1\nexpect inactive exitpanel\n");
  // The expect line holds only if the panels scene was found in the folder, so status 0 shows that
  // the content was loaded and not merely accepted.
  EXPECT_EQ(r.status, 0) << r.err;
}

// The first run stores a value by playing through a lesson. The second makes no call at all, so
// the value it sees can come only from the file.
TEST_F(Cli, PrefsFileKeepsValuesAcrossRuns) {
  const auto prefs = (dir.path() / "prefs.json").string();
  // A small lesson of two pages, p0 and p1, with the objects its behaviour refers to by id. The
  // scene is the same in both runs.
  write_scenes(
      dir, {{"lesson", scene({Obj("alladscallings"), Obj("menu"), Obj("screen").inactive(),
                              Obj("p0"), Obj("p1").inactive(),
                              Obj("Ninteen").with("Ninteen", {{"pages", Json::array({"p0", "p1"})},
                                                              {"menuPage", "menu"},
                                                              {"thisPage", "screen"}})})}});
  // The three calls are frames 0, 1 and 2. The second "nextbutton" goes past the last of the two
  // pages, and that is when the value is stored.
  Outcome r =
      zamrosa(dir, args("--prefs " + prefs),
              "call Ninteen dairaykSathStart\ncall Ninteen nextbutton\ncall Ninteen nextbutton\n"
              "expect pref twenty 5\n");
  // An ASSERT, since the second run proves nothing if the first did not store the value.
  ASSERT_EQ(r.status, 0) << r.err;
  // Ties the change to frame 2, the last call. The script's own expect line would also hold if the
  // value had been stored earlier.
  EXPECT_TRUE(Trace(r.out).has(2, "pref twenty 5")) << r.out;
  // The second expect guards the other side: a key that no run stored must read as absent, not as
  // zero.
  r = zamrosa(dir, args("--prefs " + prefs), "expect pref twenty 5\nexpect pref twentyone none\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(Cli, ASecondRunOnAPrefsFileInUseExitsNamingTheProcessAndLeavesTheFile) {
  const auto prefs = dir.path() / "prefs.json";
  // The test process itself plays the first run, so its own process id is the one the refusal must
  // give.
  const pid_t holder = ::getpid();
  // This store stays alive until the end of the test, so the file is in use during the whole run
  // of the command.
  PrefsStore running(prefs, nullptr, {});
  running.set_int("Second", 5);
  // The command runs as a separate process, so it meets the file as a second copy of the app
  // would.
  const Outcome r = zamrosa(dir, args("--prefs " + prefs.string()), "frames 1\n");
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find(prefs.string() + ": in use by Zamrosa process " + std::to_string(holder)),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "") << "nothing ran";
  // Writes once more after the refused run, to show that the holder still has the use of its file.
  running.set_int("Third", 5);
  // Read while the store is still alive, so the value must have reached the file through set_int
  // and not through the store's destruction.
  EXPECT_NE(slurp(prefs).find("\"Third\": 5"), std::string::npos);
}

// A --scenes folder that exists but cannot be used, named with its
// problem. Root reads every folder: the command then runs as nobody.
struct ScenesFolderCase {
  const char* what;
  const char* folder;  // in the test's folder, made by SetUp
  // Follows the folder's path in the message. "Reached" is about a folder on the way to it, "read"
  // about the folder itself.
  const char* problem;
  friend void PrintTo(const ScenesFolderCase& c, std::ostream* os) { *os << c.what; }
};

class ScenesFolder : public Cli, public ::testing::WithParamInterface<ScenesFolderCase> {};

TEST_P(ScenesFolder, ThatCannotBeReadIsNamedWithItsProblem) {
  const ScenesFolderCase& c = GetParam();
  // A prefix for the command line. It stays empty for an ordinary user, to whom the permissions
  // below apply anyway.
  std::string as = "";
  if (::geteuid() == 0) {
    // A trial run that does nothing but start "true" as nobody. It fails if setpriv is absent or
    // may not change the user, and the test is then skipped, since root would read the closed
    // folders.
    if (std::system("setpriv --reuid=nobody --regid=nogroup --clear-groups true") != 0)
      GTEST_SKIP() << "running as root, and no setpriv to run as nobody";
    as = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
  }
  ::chmod(dir.path().c_str(), 0755);
  // The inner folder has to exist before its parent loses all permissions, because an ordinary
  // user could not make it afterwards. With "shut" closed, even asking about "shut/inner" is
  // denied.
  std::filesystem::create_directories(dir.path() / "shut" / "inner");
  // This one is closed itself while the way to it stays open, so it can be seen to be a folder but
  // not listed.
  std::filesystem::create_directories(dir.path() / "sealed");
  dir.write("afile", "");
  ::chmod((dir.path() / "shut").c_str(), 0);
  ::chmod((dir.path() / "sealed").c_str(), 0);
  const auto folder = (dir.path() / c.folder).string();
  // Written by hand because the command below is not run through zamrosa(), which has no place for
  // the prefix in front of the binary.
  dir.write("script.txt", "frames 1\n");
  const auto d = dir.path().string();
  // The shell opens err.txt before it starts setpriv, so the file is opened with the rights of the
  // test's user even when the command runs as nobody.
  const int raw = std::system((as + ZAMROSA_BINARY + " --headless --script " + d +
                               "/script.txt --scenes " + folder + " 2> " + d + "/err.txt")
                                  .c_str());
  ::chmod((dir.path() / "shut").c_str(), 0755);
  ::chmod((dir.path() / "sealed").c_str(), 0755);
  // Both folders have their permissions back before the first check, so a failing check leaves no
  // folder behind that an ordinary user cannot enter.
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
  const std::string err = slurp(dir.path() / "err.txt");
  EXPECT_NE(err.find("--scenes: " + folder + " " + c.problem), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ScenesFolder,
    ::testing::Values(ScenesFolderCase{"a folder that cannot be read", "sealed",
                                       "cannot be read (Permission denied)"},
                      ScenesFolderCase{"a folder that cannot be reached", "shut/inner",
                                       "cannot be reached (Permission denied)"},
                      ScenesFolderCase{"a file", "afile", "is not a folder"},
                      ScenesFolderCase{"nothing", "nothing", "does not exist"}),
    [](const auto& row) { return case_name(row.param.what); });

// --prefs, --trace and --record naming one file, each way of naming it.
struct SameFileCase {
  // Names the row; case_name turns it into the test's name.
  const char* what;
  const char* options;  // DIR is the test's folder; prefs.json holds values
  const char* message;
  friend void PrintTo(const SameFileCase& c, std::ostream* os) { *os << c.what; }
};

// Each row gives two file options that lead to one file, either by the same path, by a link or by
// another spelling.
class SameFile : public Cli, public ::testing::WithParamInterface<SameFileCase> {};

TEST_P(SameFile, IsRefusedBeforeAnythingIsOpened) {
  const SameFileCase& c = GetParam();
  if (!kWindowBuilt) GTEST_SKIP() << "a build without the window knows no --trace or --record";
  // Kept in a variable so that the file can be compared byte for byte after the refused run.
  const std::string prefs_text = "{\n \"Second\": 5\n}\n";
  dir.write("prefs.json", prefs_text);
  // The link's name has nothing in common with its target, so comparing the two paths as text
  // would miss that they are one file.
  std::filesystem::create_symlink(dir.path() / "prefs.json", dir.path() / "link.json");
  std::string options = c.options;
  // Replaces each DIR in turn until none is left. The search starts from the front each time, so
  // the folder's own path must not contain DIR.
  for (std::size_t at; (at = options.find("DIR")) != std::string::npos;)
    options.replace(at, 3, dir.path().string());
  // The message repeats the paths as they were given, so it needs the same replacement as the
  // options.
  std::string message = c.message;
  for (std::size_t at; (at = message.find("DIR")) != std::string::npos;)
    message.replace(at, 3, dir.path().string());
  // Runs without --headless, because that option excludes --trace and would bring a different
  // refusal.
  const Outcome r = zamrosa(dir, "--scenes " + dir.path().string() + " " + options, "");
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("zamrosa: " + message + " are one file; give each its own"),
            std::string::npos)
      << r.err;
  // Opening the trace or the recording for writing would have emptied the preferences, so
  // unchanged text shows that the refusal came first.
  EXPECT_EQ(slurp(dir.path() / "prefs.json"), prefs_text);
  // For the row with new.txt, this shows that the paths were compared without making the file.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "new.txt"));
}

// In the last row "new.txt" and "./new.txt" differ as text and the file does not exist yet, so
// neither equal spelling nor a look at an existing file can settle it.
INSTANTIATE_TEST_SUITE_P(
    Options, SameFile,
    ::testing::Values(SameFileCase{"the trace over the preferences",
                                   "--prefs DIR/prefs.json --trace DIR/prefs.json",
                                   "--prefs DIR/prefs.json and --trace DIR/prefs.json"},
                      SameFileCase{"the recording over the preferences through a link",
                                   "--prefs DIR/prefs.json --record DIR/link.json",
                                   "--prefs DIR/prefs.json and --record DIR/link.json"},
                      SameFileCase{"the trace and the recording, a file not made yet",
                                   "--trace DIR/new.txt --record DIR/./new.txt",
                                   "--trace DIR/new.txt and --record DIR/./new.txt"}),
    [](const auto& row) { return case_name(row.param.what); });

}  // namespace
}  // namespace zamrosa::test

namespace zamrosa::test {
namespace {

// A scene folder with a known fault, and what the checker must say about it.
struct CheckCase {
  const char* fixture;  // a folder of tests/check
  const char* finding;
  // Also tells the test whether the finding's line must carry the word "warning".
  int status = 1;              // 1 for an error, 0 for a warning alone
  // Needed when two rows use one fixture, since test names must differ. A name that ends in
  // "_scene_list" also moves the expected place from main.json to scenes.json.
  const char* name = nullptr;  // the case's name when not the fixture's
  bool window = false;         // a rule that needs the window's caption layout
  const char* at = nullptr;    // "LINE:COLUMN" of the finding in main.json, read off the fixture
  friend void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << (c.name != nullptr ? c.name : c.fixture);
  }
};

// Needs no scene folder of its own, as the fixtures are read from the source tree, so it does not
// derive from Cli.
class Check : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Check, EachKindOfFindingNamesFileAndPlaceAndExitsOne) {
  const CheckCase& c = GetParam();
  if (c.window && !kWindowBuilt)
    GTEST_SKIP() << "a build without the window lays out no captions to check";
  // Holds the run's output files, so that nothing is written into the source tree.
  TempDir out;
  const auto dir = std::filesystem::path(ZAMROSA_SOURCE_DIR) / "tests" / "check" / c.fixture;
  const Outcome r = zamrosa(out, "check " + dir.string(), "");
  EXPECT_EQ(r.status, c.status) << r.out;
  EXPECT_NE(r.out.find(c.finding), std::string::npos) << r.out;
  // A warning is told as one, an error is not.
  const auto at = r.out.find(c.finding);
  // The steps below cut the output at this position, so they must not run with npos.
  ASSERT_NE(at, std::string::npos);
  const auto before = r.out.rfind('\n', at);
  // Finds the start of the line that holds the finding: just after the newline before it, or 0
  // when the finding is in the first line.
  const auto start = before == std::string::npos ? 0 : before + 1;
  const std::string line = r.out.substr(start, r.out.find('\n', at) - start);
  // Both sides are yes-or-no values: the word must be there when the expected status is 0 and must
  // be absent when it is 1.
  EXPECT_EQ(line.find(": warning: ") != std::string::npos, c.status == 0) << line;
  // Every finding names its file with the line and the column.
  const std::string file = c.name != nullptr && std::string(c.name).ends_with("_scene_list")
                               ? (dir / "scenes.json").string()
                               : (dir / "main.json").string();
  // rfind with position 0 can match only at the very start, so this asks whether the line begins
  // with the file's name and a colon.
  ASSERT_EQ(line.rfind(file + ":", 0), 0U) << line;
  // A reading position just after "file:". The checks below move it along the line.
  std::size_t end = file.size() + 1;
  // Moves the position past a run of digits and tells whether there was at least one. The cast is
  // there because isdigit must not be given a negative char.
  const auto digits = [&] {
    const std::size_t from = end;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end])) != 0) ++end;
    return end > from;
  };
  // Relies on && working from left to right, as each part moves the position for the next. For
  // ":7:35: " it reads 7, steps over the colon, reads 35 and then wants a colon and a space. At
  // the end of the line line[end] is a null character, so a short line fails the comparison.
  EXPECT_TRUE(digits() && line[end++] == ':' && digits() && line.compare(end, 2, ": ") == 0)
      << line;
  if (c.at != nullptr) {
    // The colon and space at the end are part of the comparison, so an expected 4:3 does not
    // accept 4:35.
    EXPECT_EQ(line.rfind(file + ":" + c.at + ": ", 0), 0U) << line;
  }
}

// Indexes in the findings count from 0, while lines and columns count from 1: "pages"[2] is the
// third entry, and 1:1 is the start of the file, used for findings about a scene as a whole. The
// fixtures outside_content and unknown_names each appear twice, and their second row has its own
// name.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Check,
    ::testing::Values(
        CheckCase{"missing_object", "field \"pages\"[2]: no object with id \"p9\""},
        CheckCase{"missing_handler", "button[0]: class First has no handler \"forwardbutton\""},
        CheckCase{"short_pages",
                  "(First): field \"pages\" holds 2 entries; the lesson needs exactly 3"},
        CheckCase{"repeated_page", "(First): field \"pages\"[2] repeats \"p1\""},
        CheckCase{"few_panels",
                  "field \"allButtons\" holds 5 entries; the selector needs at least 11"},
        CheckCase{"few_overlays",
                  "field \"allLockedButtons\" holds 9 entries; the unlocking needs at least 10"},
        CheckCase{"missing_scene",
                  "(MainMenu): loads the scene \"level1\", which the scene list lacks"},
        CheckCase{"unreachable_lesson", "(Second): no button of the selector opens this lesson"},
        CheckCase{"missing_lookup",
                  "(First): looks up \"alladscallings\", which this scene does not hold"},
        CheckCase{"unassigned_field",
                  "(First): field \"menuPage\" is unassigned; First always uses it"},
        CheckCase{"no_next_button",
                  "(First): no button shown in its field \"thisPage\" (\"screen\") turns its "
                  "pages (nextbutton)"},
        CheckCase{"empty_scene", "scene \"main\": shows nothing", 1, nullptr, false, "1:1"},
        CheckCase{"no_way_on", "scene \"main\": has no way on", 1, nullptr, false, "1:1"},
        CheckCase{"off_screen_button",
                  "object \"lost\" (objects[4]): the button lies outside the screen"},
        CheckCase{"long_caption",
                  "object \"crowded\" (objects[4]): warning: the caption does not fit its "
                  "rectangle at 405x720",
                  0, nullptr, true},
        CheckCase{"huge_caption",
                  "object \"wall\" (objects[4]): the caption is 2000 bytes long; a caption may "
                  "have at most 1024 (it would take too long to lay out); the window draws "
                  "nothing there"},
        CheckCase{"not_a_picture", "photo.png is not a PNG picture; the window draws nothing"},
        CheckCase{"costly_picture",
                  "poster.png is 10000x10000 pixels; a PNG picture may have at most 4194304 (it "
                  "would take too long to draw)"},
        CheckCase{"outside_content",
                  "object \"leak\" (objects[4]), \"picture\": picture "
                  "\"../../../../../../../../etc/passwd\" lies outside the content folder"},
        CheckCase{"outside_content",
                  "scenes[1]: scene file \"/etc/hostname\" lies outside the content "
                  "folder",
                  1, "outside_content_scene_list"},
        // The line and column of each below is that of the object, behaviour
        // or value named, as the fixture's text has it.
        CheckCase{"hidden_way_on", "scene \"main\": has no way on", 1, nullptr, false, "1:1"},
        CheckCase{"long_pages",
                  "(First): field \"pages\" holds 4 entries; the lesson needs exactly 3", 1,
                  nullptr, false, "7:35"},
        CheckCase{"undecodable_picture",
                  "broken.png does not decode: Error reading the PNG file.; the window draws "
                  "nothing there",
                  1, nullptr, true, "3:61"},
        CheckCase{"picture_leaves_frame",
                  "badge.svg reaches outside its own frame: its drawing covers x 10.0 to 190.0 "
                  "and y -8.0 to 190.0 of a frame 0 to 200.0 by 0 to 200.0",
                  1, nullptr, true, "3:61"},
        CheckCase{"page_without_picture",
                  "(First): field \"pages\"[1] (\"p1\") shows no picture: the lesson shows a "
                  "blank card there",
                  1, nullptr, false, "9:35"},
        CheckCase{"caption_under_button",
                  "object \"hint\" (objects[0].children[1]): the caption \"Press Go to begin\" "
                  "lies under object \"go\" (objects[0].children[2]), a button drawn over it",
                  1, nullptr, false, "4:3"},
        CheckCase{"long_list",
                  "(unlockLocked): warning: field \"allLockedButtons\" holds 11 entries; the "
                  "unlocking reads only the first 10, so \"lock10\" is never used",
                  0, nullptr, false, "3:39"},
        CheckCase{"unknown_names",
                  "behaviours[0]: unknown behaviour class \"Frist\"; the closest known class is "
                  "\"First\"",
                  1, nullptr, false, "6:34"},
        CheckCase{"unknown_names",
                  "button[0]: class First has no handler \"nextbuton\"; the closest known "
                  "handler of First is \"nextbutton\"",
                  1, "unknown_handler", false, "7:30"}),
    [](const auto& row) {
      // Folder names go in unchanged, without case_name, so a fixture's folder may use only
      // letters, digits and underscores, as test names require.
      return std::string(row.param.name != nullptr ? row.param.name : row.param.fixture);
    });

// A plain TEST whose suite is called Check, while the rows above run as Fixtures/Check. The two
// may therefore use different fixture classes.
TEST(Check, TheShippedScenesPass) {
  TempDir out;
  const auto dir = std::filesystem::path(ZAMROSA_SOURCE_DIR) / "scenes";
  const Outcome r = zamrosa(out, "check " + dir.string(), "");
  EXPECT_EQ(r.status, 0) << r.out;
  // Warnings alone also give status 0, so the exact output is what shows that there are none of
  // those either.
  EXPECT_EQ(r.out, dir.string() + ": no findings\n");
}

// Problems in one file must not stop the reading of the next, nor the later checks on what could
// be read.
TEST(Check, EveryProblemOfEveryFileInOneRun) {
  TempDir out;
  const auto dir = std::filesystem::path(ZAMROSA_SOURCE_DIR) / "tests" / "check" / "several_errors";
  const Outcome r = zamrosa(out, "check " + dir.string(), "");
  EXPECT_EQ(r.status, 1) << r.out;
  const std::string main = (dir / "main.json").string();
  const std::string second = (dir / "second.json").string();
  for (const std::string& line :
       {main + ":3:3: object \"a\" (objects[0]): unknown key \"colour\"",
        main + ":3:3: object \"a\" (objects[0]): \"active\" must be true or false",
        main + ":11:5: object \"b\" (objects[1]), behaviours[0]: unknown behaviour class \"Nope\"",
        second + ":3:3: object \"c\" (objects[0]): \"rect\" width and height must not be negative",
        second + ":16:16: object \"d\" (objects[1]), button[0], \"object\": no object with id "
                 "\"ghost\"",
        // What could be read of a file with problems is checked further.
        main +
            ":19:5: object \"e\" (objects[2]), behaviours[0] (exitbtn): field \"exitTexture\" is "
            "unassigned; exitbtn always uses it",
        main + ":1:1: scene \"main\": has no way on",
        second + ":1:1: scene \"second\": shows nothing"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  // The total is one more than the eight lines listed above, so it also notices a finding that
  // appears or disappears without being in the list.
  EXPECT_NE(r.out.find(dir.string() + ": 9 errors, 0 warnings\n"), std::string::npos) << r.out;
}

// The folder given with --scenes is the one checked, as the one given after
// check is; two different folders are refused.
TEST(Check, TheScenesOptionNamesTheFolderChecked) {
  TempDir out;
  const auto fixture = std::filesystem::path(ZAMROSA_SOURCE_DIR) / "tests" / "check";
  const auto bad = (fixture / "no_way_on").string();
  // The option stands before the word "check" and no folder follows it, so the finding can come
  // only from the folder given with --scenes.
  Outcome r = zamrosa(out, "--scenes " + bad + " check", "");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("has no way on"), std::string::npos) << r.out;
  // Naming the same folder both ways is no conflict, and the result is the same as above.
  r = zamrosa(out, "--scenes " + bad + " check " + bad, "");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("has no way on"), std::string::npos) << r.out;
  // Each of the two folders would give status 1 if checked alone, so status 2 shows that the
  // command refused the choice and did not pick one of them.
  r = zamrosa(out, "--scenes " + bad + " check " + (fixture / "empty_scene").string(), "");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.err.find("name two folders"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace zamrosa::test
