// The preferences store: values survive a restart, a crash mid-write loses
// nothing stored before it, and a damaged file is recovered and reported.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/prefs_store.hpp"
#include "support.hpp"

namespace zamrosa::test {
namespace {

struct Logged {
  std::vector<std::string> lines;
  std::function<void(std::string_view)> sink() {
    return [this](std::string_view line) { lines.emplace_back(line); };
  }
};

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(Prefs, MissingKeysReadZeroAndEmpty) {
  PrefsStore store;
  EXPECT_EQ(store.get_int("nine"), 0);
  EXPECT_EQ(store.get_text("URL_PREFIX"), "");
  store.set_text("nine", "text");  // a text is not an integer
  EXPECT_EQ(store.get_int("nine"), 0);
}

TEST(Prefs, ValuesSurviveARestart) {
  TempDir dir;
  const auto file = dir.path() / "data" / "prefs.json";  // the folder is made on first write
  {
    Logged log;
    PrefsStore store(file, nullptr, log.sink());
    store.set_int("nine", 5);
    store.set_text("URL_PREFIX", "https://ads.example/\"quoted\"\n");
    EXPECT_TRUE(log.lines.empty());
  }
  Logged log;
  PrefsStore again(file, nullptr, log.sink());
  EXPECT_EQ(again.get_int("nine"), 5);
  EXPECT_EQ(again.get_text("URL_PREFIX"), "https://ads.example/\"quoted\"\n");
  EXPECT_TRUE(log.lines.empty());
}

TEST(Prefs, AKillDuringWritesLosesNothingWrittenBefore) {
  TempDir dir;
  const auto file = dir.path() / "prefs.json";
  for (int round = 0; round < 20; ++round) {
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipe_fds[0]);
      PrefsStore store(file, nullptr, {});
      for (int i = 0;; ++i) {
        store.set_int("k" + std::to_string(round) + "_" + std::to_string(i), i);
        // Tell the parent which write has returned.
        if (write(pipe_fds[1], &i, sizeof i) != sizeof i) _exit(1);
      }
    }
    close(pipe_fds[1]);
    int last = -1;
    for (int n = 0; n < 5 + round * 3; ++n)
      if (read(pipe_fds[0], &last, sizeof last) != sizeof last) break;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // Drain what the child reported before it died.
    for (int v; read(pipe_fds[0], &v, sizeof v) == sizeof v;) last = v;
    close(pipe_fds[0]);

    Logged log;
    PrefsStore store(file, nullptr, log.sink());
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    for (int i = 0; i <= last; ++i)
      ASSERT_EQ(store.get_int("k" + std::to_string(round) + "_" + std::to_string(i)), i)
          << "round " << round << ", write " << i << " of " << last;
  }
}

struct DamagedCase {
  const char* what;
  const char* content;
  std::vector<std::pair<std::string, int>> kept;
};

class DamagedFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedFile, IsRecoveredReportedAndKeptAside) {
  const DamagedCase& c = GetParam();
  TempDir dir;
  const auto file = dir.path() / "prefs.json";
  dir.write("prefs.json", c.content);
  Logged log;
  PrefsStore store(file, nullptr, log.sink());
  ASSERT_EQ(log.lines.size(), 1U);
  EXPECT_NE(log.lines[0].find(file.string()), std::string::npos) << log.lines[0];
  for (const auto& [key, value] : c.kept) EXPECT_EQ(store.get_int(key), value) << key;
  // The damaged file is kept as it was, so nothing in it is lost.
  auto aside = file;
  aside += ".damaged";
  EXPECT_EQ(contents(aside), c.content);
  // The next write leaves a good file with every value recovered.
  store.set_int("later", 1);
  Logged again;
  PrefsStore reread(file, nullptr, again.sink());
  EXPECT_TRUE(again.lines.empty());
  for (const auto& [key, value] : c.kept) EXPECT_EQ(reread.get_int(key), value) << key;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFile,
    ::testing::Values(
        DamagedCase{"truncated", R"({"Second": 5, "Third": 5, "fo)", {{"Second", 5}, {"Third", 5}}},
        DamagedCase{"garbage", "\x01\x89PNG\xff\xfe", {}}, DamagedCase{"a list", "[1, 2, 3]", {}},
        DamagedCase{"wrongly typed values",
                    R"({"Second": 5, "Third": 5.5, "four": true, "five": {"x": 1}, "six": 5})",
                    {{"Second", 5}, {"six", 5}, {"Third", 0}}}),
    [](const auto& row) { return case_name(row.param.what); });

TEST(Prefs, AnEmptyFileIsReportedAndStartsEmpty) {
  TempDir dir;
  dir.write("prefs.json", "");
  Logged log;
  PrefsStore store(dir.path() / "prefs.json", nullptr, log.sink());
  ASSERT_EQ(log.lines.size(), 1U);
  EXPECT_NE(log.lines[0].find("is empty"), std::string::npos);
}

TEST(Prefs, AnUnusableDataFolderKeepsTheValueForTheRunAndSaysSo) {
  TempDir dir;
  dir.write("taken", "a file where the data folder should be");
  const auto file = dir.path() / "taken" / "prefs.json";
  Logged log;
  struct Events : EventSink {
    std::vector<std::string> seen;
    void event(std::string_view kind, std::string_view detail) override {
      seen.push_back(std::string(kind) + " " + std::string(detail));
    }
  } events;
  PrefsStore store(file, &events, log.sink());
  store.set_int("Third", 5);
  EXPECT_EQ(store.get_int("Third"), 5);
  EXPECT_TRUE(events.seen.empty()) << "a pref line promises the value is on disk";
  ASSERT_EQ(log.lines.size(), 1U);
  EXPECT_NE(log.lines[0].find("cannot save " + file.string()), std::string::npos) << log.lines[0];
}

}  // namespace
}  // namespace zamrosa::test
