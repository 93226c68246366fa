// The `zamrosa --headless --script` contract: the trace, the script lines and
// the exit statuses, run as a user would run the command.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "support.hpp"

namespace zamrosa::test {
namespace {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

Outcome zamrosa(const TempDir& dir, const std::string& args, const std::string& script) {
  dir.write("script.txt", script);
  const auto d = dir.path().string();
  const std::string command = std::string(ZAMROSA_BINARY) + " " + args + " < " + d +
                              "/script.txt > " + d + "/out.txt 2> " + d + "/err.txt";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir.path() / "out.txt"),
          slurp(dir.path() / "err.txt")};
}

// A scene with an exit panel, an info panel and their buttons.
const char* kPanels = R"({"objects": [
  {"name": "exitpanel", "active": false},
  {"name": "info", "active": false},
  {"name": "host", "behaviours": [
     {"class": "exitbtn", "fields": {"exitTexture": "exitpanel"}},
     {"class": "datainfoact", "fields": {"datainfogm": "info"}}]},
  {"name": "open", "button": [{"object": "host", "class": "exitbtn", "handler": "exitbtnnew"}]}
]})";

class Cli : public ::testing::Test {
 protected:
  void SetUp() override { write_scenes(dir, {{"panels", kPanels}}); }
  std::string args(const std::string& more = "") const {
    return "--headless --script - --scenes " + dir.path().string() + " " + more;
  }
  TempDir dir;
};

TEST_F(Cli, RunsTheScriptAndPrintsTheTrace) {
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
  EXPECT_EQ(r.out,
            "0 scene panels 0\n"
            "0 active info on\n"
            "90 active info off\n");
  // An option that agrees with the script is no conflict.
  EXPECT_EQ(zamrosa(dir, args("--fps 30"), "host fps 30\nframes 1\n").status, 0);
}

struct BadRun {
  const char* what;
  const char* options;
  const char* script;
  int status;
  const char* message;
};

class CliFailure : public Cli, public ::testing::WithParamInterface<BadRun> {};

TEST_P(CliFailure, ExitsWithItsStatusAndAMessage) {
  const BadRun& c = GetParam();
  const Outcome r = zamrosa(dir, args(c.options), c.script);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliFailure,
    ::testing::Values(
        BadRun{"failed expect", "", "frames 1\nexpect active exitpanel\nframes 1\n", 1,
               "-:2: expect active exitpanel: \"exitpanel\" is inactive"},
        BadRun{"expect pref", "", "expect pref nine 5\n", 1,
               "-:1: expect pref nine 5: the key is not stored"},
        BadRun{"bad script line", "", "frames 1\nfrobnicate\n", 2,
               "-:2: unknown command \"frobnicate\""},
        BadRun{"bad count", "", "frames many\n", 2, "-:1: needs a frame count"},
        BadRun{"missing target", "", "press nowhere\n", 2,
               "-:1: no active object named \"nowhere\""},
        BadRun{"handler nobody has", "", "call host nothing\n", 2,
               "nothing on \"host\" has a handler \"nothing\""},
        BadRun{"bad option", "--fps zero", "frames 1\n", 2, "--fps"},
        BadRun{"bad screen", "--screen 10by20", "frames 1\n", 2, "--screen must be WIDTHxHEIGHT"},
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

TEST_F(Cli, ABadSceneFileExitsWithTwoNamingTheFile) {
  dir.write("panels.json", R"({"objects": [{"name": "a", "behaviours": [{"class": "Nope"}]}]})");
  const Outcome r = zamrosa(dir, args(), "frames 1\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(
      r.err.find("panels.json: object \"a\" (objects[0]), behaviours[0]: unknown behaviour class"),
      std::string::npos)
      << r.err;
}

TEST_F(Cli, PrefsFileKeepsValuesAcrossRuns) {
  const auto prefs = (dir.path() / "prefs.json").string();
  write_scenes(dir, {{"lesson", R"({"objects": [
    {"name": "alladscallings"}, {"name": "menu"}, {"name": "screen", "active": false},
    {"name": "p0"}, {"name": "p1", "active": false},
    {"name": "Ninteen", "behaviours": [{"class": "Ninteen", "fields": {
      "pages": ["p0", "p1"], "menuPage": "menu", "thisPage": "screen"}}]}]})"}});
  Outcome r =
      zamrosa(dir, args("--prefs " + prefs),
              "call Ninteen dairaykSathStart\ncall Ninteen nextbutton\ncall Ninteen nextbutton\n"
              "expect pref twenty 5\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("2 pref twenty 5\n"), std::string::npos) << r.out;
  r = zamrosa(dir, args("--prefs " + prefs), "expect pref twenty 5\nexpect pref twentyone none\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
}  // namespace zamrosa::test

namespace zamrosa::test {
namespace {

struct CheckCase {
  const char* fixture;  // a folder of tests/check
  const char* finding;
};

class Check : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Check, EachKindOfFindingNamesFileAndPlaceAndExitsOne) {
  const CheckCase& c = GetParam();
  TempDir out;
  const auto dir = std::filesystem::path(ZAMROSA_SOURCE_DIR) / "tests" / "check" / c.fixture;
  const Outcome r = zamrosa(out, "check " + dir.string(), "");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find((dir / "main.json").string() + ": "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(c.finding), std::string::npos) << r.out;
}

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
                  "(First): looks up \"alladscallings\", which this scene does not hold"}),
    [](const auto& row) { return std::string(row.param.fixture); });

TEST(Check, TheShippedScenesPass) {
  TempDir out;
  const auto dir = std::filesystem::path(ZAMROSA_SOURCE_DIR) / "scenes";
  const Outcome r = zamrosa(out, "check " + dir.string(), "");
  EXPECT_EQ(r.status, 0) << r.out;
}

}  // namespace
}  // namespace zamrosa::test
