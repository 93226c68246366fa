// The preferences store: values survive a restart, a crash mid-write loses
// nothing stored before it, and a damaged file is recovered and reported.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "engine/prefs_store.hpp"
#include "support.hpp"

namespace zamrosa::test {
namespace {

// Collects a store's log lines for a test to count and search. The sink keeps a pointer to this
// object, so a Logged must stay where it is and outlive the store it is handed to; the tests
// declare it first for that reason. Each line is copied into a string, as a view need not last
// beyond the call.
struct Logged {
  std::vector<std::string> lines;
  std::function<void(std::string_view)> sink() {
    return [this](std::string_view line) { lines.emplace_back(line); };
  }
};

// Reads the whole file as bytes, with no newline translation, so damaged content compares exactly.
// A file that cannot be opened gives the same empty string as an empty one.
std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A store made without a file works in memory alone. Reading a key under the wrong type gives that
// type's default, not an error or a conversion.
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
    // The inner scope ends the first store before the second opens the same file, since a file in
    // use is refused. The log is declared before the store, so it is still there while the store
    // is destroyed.
    Logged log;
    PrefsStore store(file, nullptr, log.sink());
    store.set_int("nine", 5);
    // Quotes and a newline have to be escaped in JSON, so this value shows that writing and
    // reading undo each other.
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
  // The rounds share one file, so each kill hits a larger map than the last: the parent waits for
  // 5 reports in round 0 and 62 in round 19.
  for (int round = 0; round < 20; ++round) {
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves this block by _exit or by the kill, so it does not run the parent's
    // remaining checks or remove the shared temporary folder.
    if (child == 0) {
      close(pipe_fds[0]);
      PrefsStore store(file, nullptr, {});
      for (int i = 0;; ++i) {
        // The round is part of the key, so a value saved in an earlier round cannot stand in for
        // one lost in this round.
        store.set_int("k" + std::to_string(round) + "_" + std::to_string(i), i);
        // Tell the parent which write has returned.
        if (write(pipe_fds[1], &i, sizeof i) != sizeof i) _exit(1);
      }
    }
    // The parent gives up its own write end; with it open, the draining loop below would wait for
    // ever instead of reaching the end of the pipe.
    close(pipe_fds[1]);
    // Stays -1 if the child reports nothing, and the loop that checks the values then has nothing
    // to do.
    int last = -1;
    for (int n = 0; n < 5 + round * 3; ++n)
      if (read(pipe_fds[0], &last, sizeof last) != sizeof last) break;
    kill(child, SIGKILL);
    // Waiting first means the child is gone before its pipe is drained and its file reopened: no
    // further report can arrive, and the file is no longer in use.
    waitpid(child, nullptr, 0);
    // Drain what the child reported before it died.
    for (int v; read(pipe_fds[0], &v, sizeof v) == sizeof v;) last = v;
    close(pipe_fds[0]);

    Logged log;
    PrefsStore store(file, nullptr, log.sink());
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    for (int i = 0; i <= last; ++i)
      ASSERT_EQ(store.get_int("k" + std::to_string(round) + "_" + std::to_string(i)), i)
          << "round " << round << ", write " << i << " of " << last;
  }
}

// One kind of damage and what must be read after it. A kept value of 0 marks a key that is not
// recovered, as a missing key also reads 0.
struct DamagedCase {
  const char* what;
  const char* content;
  std::vector<std::pair<std::string, int>> kept;
  friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.what; }
};

class DamagedFile : public ::testing::TestWithParam<DamagedCase> {};

// Follows a recovery through two starts: the first reports the damage once and sets the bytes
// aside, the second finds a good file and logs nothing.
TEST_P(DamagedFile, IsRecoveredReportedAndKeptAside) {
  const DamagedCase& c = GetParam();
  TempDir dir;
  const auto file = dir.path() / "prefs.json";
  dir.write("prefs.json", c.content);
  Logged log;
  // Held in an optional so that reset() can end this store in mid-test and let another open the
  // file.
  std::optional<PrefsStore> store(std::in_place, file, nullptr, log.sink());
  ASSERT_EQ(log.lines.size(), 1U);
  EXPECT_NE(log.lines[0].find(file.string()), std::string::npos) << log.lines[0];
  for (const auto& [key, value] : c.kept) EXPECT_EQ(store->get_int(key), value) << key;
  // The damaged file is kept as it was, so nothing in it is lost.
  auto aside = file;
  // += extends the file name itself; / would have made a path below the file.
  aside += ".damaged";
  EXPECT_EQ(contents(aside), c.content);
  // The next write leaves a good file with every value recovered.
  store->set_int("later", 1);
  store.reset();  // one store at a time on a file
  Logged again;
  PrefsStore reread(file, nullptr, again.sink());
  EXPECT_TRUE(again.lines.empty());
  for (const auto& [key, value] : c.kept) EXPECT_EQ(reread.get_int(key), value) << key;
}

// Opening the store is enough to repair the file. If the write-back waited for the first set, the
// second start would report the damage again.
TEST_P(DamagedFile, RecoveredValuesAreWrittenBackBeforeAnythingIsStored) {
  const DamagedCase& c = GetParam();
  TempDir dir;
  const auto file = dir.path() / "prefs.json";
  dir.write("prefs.json", c.content);
  { PrefsStore store(file, nullptr, {}); }  // a run that stores nothing
  Logged log;
  PrefsStore next(file, nullptr, log.sink());
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  for (const auto& [key, value] : c.kept) {
    EXPECT_EQ(next.get_int(key), value) << key;
    // get_int cannot tell a stored 0 from a missing key, so has() is asked just for the keys that
    // were recovered.
    if (value != 0) {
      EXPECT_TRUE(next.has(key)) << key;
    }
  }
}

// These cases run through every DamagedFile test, including the two further down. In the truncated
// one the text breaks off inside a third key, so the two complete pairs before it are kept. In the
// typed one 5.5 is not cut down to 5: "Third" reads 0, while the integers around it survive.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFile,
    ::testing::Values(
        DamagedCase{"truncated", R"({"Second": 5, "Third": 5, "fo)", {{"Second", 5}, {"Third", 5}}},
        DamagedCase{"garbage", "\x01\x89PNG\xff\xfe", {}}, DamagedCase{"a list", "[1, 2, 3]", {}},
        DamagedCase{"wrongly typed values",
                    R"({"Second": 5, "Third": 5.5, "four": true, "five": {"x": 1}, "six": 5})",
                    {{"Second", 5}, {"six", 5}, {"Third", 0}}}),
    [](const auto& row) { return case_name(row.param.what); });

// An empty file holds no values to recover, yet it is reported, unlike a missing file on a first
// start, which is silent.
TEST(Prefs, AnEmptyFileIsReportedAndStartsEmpty) {
  TempDir dir;
  dir.write("prefs.json", "");
  Logged log;
  PrefsStore store(dir.path() / "prefs.json", nullptr, log.sink());
  ASSERT_EQ(log.lines.size(), 1U);
  EXPECT_NE(log.lines[0].find("is empty"), std::string::npos);
}

// A plain file stands where the folder is needed, so the folder cannot be made even by root, and
// the test needs no permission changes. The value is still readable from memory, and the failure
// goes to the log and not to the event sink.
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

// --- one file, one running store -------------------------------------------

TEST(Prefs, ASecondStoreOnOneFileIsRefusedNamingTheHolderAndNothingIsLost) {
  // Both stores live in one process, so the lock has to exclude a second opening and not just a
  // second process. flock does that; a POSIX record lock would let the same process in again.
  TempDir dir;
  const auto file = dir.path() / "prefs.json";
  {
    PrefsStore first(file, nullptr, {});
    first.set_int("Second", 5);
    try {
      PrefsStore second(file, nullptr, {});
      ADD_FAILURE() << "a second store opened a file in use";
      // Reached only if the refusal did not happen; the value would then show up in the
      // has("Third") check at the end.
      second.set_int("Third", 5);
    } catch (const PrefsInUse& e) {
      EXPECT_EQ(e.pid(), ::getpid());
      const std::string what = e.what();
      EXPECT_NE(
          what.find(file.string() + ": in use by Zamrosa process " + std::to_string(::getpid())),
          std::string::npos)
          << what;
    }
    first.set_int("Fourth", 5);  // still saving after the refusal
  }
  // The first one's values stand, and the file is free again once it is gone.
  PrefsStore again(file, nullptr, {});
  EXPECT_EQ(again.get_int("Second"), 5);
  EXPECT_EQ(again.get_int("Fourth"), 5);
  EXPECT_FALSE(again.has("Third"));
}

// A lock belongs to the opened file and not to its name. Once the name is removed, the second
// store creates and locks a new file while the first still holds the old one. The first must
// therefore notice at its next save that the lock is no longer its own, and keep its value in
// memory.
TEST(Prefs, ALockRemovedWhileHeldLetsNoSecondRunSaveOverTheFirst) {
  TempDir dir;
  const auto file = dir.path() / "prefs.json";
  Logged log;
  PrefsStore first(file, nullptr, log.sink());
  first.set_int("Second", 5);
  // A clean-up of "stale" files, then a second run: it takes a new lock.
  std::filesystem::remove(PrefsStore::lock_file(file));
  PrefsStore second(file, nullptr, {});
  second.set_int("Third", 5);
  first.set_int("Fourth", 5);  // a whole-map save would erase Third
  EXPECT_NE(contents(file).find("\"Third\": 5"), std::string::npos) << contents(file);
  EXPECT_EQ(contents(file).find("Fourth"), std::string::npos) << contents(file);
  ASSERT_EQ(log.lines.size(), 1U);
  EXPECT_NE(log.lines[0].find("in use by Zamrosa process " + std::to_string(::getpid())),
            std::string::npos)
      << log.lines[0];
  EXPECT_EQ(first.get_int("Fourth"), 5) << "kept for the run";
}

// Between taking the lock and writing its pid, a holder leaves the lock file empty. The second
// store has to wait for the pid instead of reporting a holder it cannot name.
TEST(Prefs, ARefusalNamesAHolderThatHasNotWrittenItsPidYet) {
  TempDir dir;
  const auto file = dir.path() / "prefs.json";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    // A holder between its flock and its write: the file is still empty.
    const int fd = ::open(PrefsStore::lock_file(file).c_str(), O_RDWR | O_CREAT, 0600);
    // The byte is sent after the lock is taken, so the parent cannot start its store too early.
    // The pid follows 30 ms later, which is the gap under test.
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) _exit(1);
    (void)!::write(ready[1], "x", 1);
    ::usleep(30000);
    const std::string pid = std::to_string(::getpid()) + "\n";
    (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    ::pause();
    // pause() keeps the process alive, and with it the lock, until the parent kills it.
    _exit(0);
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  // An empty optional equals no pid, so the last check also fails when nothing was thrown.
  std::optional<long> named;
  try {
    PrefsStore second(file, nullptr, {});
    ADD_FAILURE() << "a second store opened a file in use";
  } catch (const PrefsInUse& e) {
    named = e.pid();
  }
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_EQ(named, holder);
}

// --- things planted where a save writes -------------------------------------

// Where a store writes beside its file: the lock, the temporary file of a
// save (its random name given by PlantedName), the copy of a damaged file.
enum class Spot { lock, temp, damaged };

// Names the first temporary file as the planter guessed it.
class PlantedName : public SaveCalls {
 public:
  // Six letters, the length a store gives its temporary names; a later test shows that a longer
  // ending is not taken for one.
  static constexpr const char* kGuess = "PLANTD";
  std::string temp_letters() override {
    // exchange returns the old flag: false at the first call, which gives the guessed name, and
    // true from then on, which gives random letters. The first name thus collides with what was
    // planted, and a retry can succeed.
    return std::exchange(guessed_, true) ? SaveCalls::temp_letters() : kGuess;
  }

 private:
  bool guessed_ = false;
};

// What is planted, where, and whether the store must then refuse to run. A planted lock is
// refused, as there is no other place to lock; at the other two spots the store can pick another
// name and go on.
struct PlantedCase {
  const char* what;
  Spot spot;
  // Plants at `at`; false where it cannot be set up here.
  std::function<bool(const std::filesystem::path& at, const std::filesystem::path& victim)> plant;
  bool refused;  // the store cannot run
  friend void PrintTo(const PlantedCase& c, std::ostream* os) { *os << c.what; }
};

class Planted : public ::testing::TestWithParam<PlantedCase> {};

// Plants something, runs one save beside it, then checks three things: the victim is unchanged,
// the planted object is the same one, and the saved file is the store's own.
TEST_P(Planted, IsNeverWrittenThroughAndNeverBecomesTheFile) {
  const PlantedCase& c = GetParam();
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  const auto file = dir.path() / "prefs.json";
  const auto victim = dir.path() / "victim.txt";
  dir.write("victim.txt", "somebody else's file\n");
  const std::string damaged = R"({"Second": 5, "Thi)";
  // Only a damaged file makes the store write a copy, so this spot needs one in place first.
  if (c.spot == Spot::damaged) dir.write("prefs.json", damaged);
  // For the temporary spot this gives prefs.json.tmp.PLANTD, the name PlantedName will hand out
  // first.
  const auto at = c.spot == Spot::lock   ? PrefsStore::lock_file(file)
                  : c.spot == Spot::temp ? beside(file, ".tmp.") += PlantedName::kGuess
                                         : beside(file, ".damaged");
  if (!c.plant(at, victim)) GTEST_SKIP() << "cannot be planted as this user";
  struct stat planted {};
  // lstat looks at a link itself. stat would follow it, and would fail on the dangling one.
  ASSERT_EQ(::lstat(at.c_str(), &planted), 0);
  // A reader on a planted pipe, so that a save that opens it cannot hang.
  const int reader = ::open(at.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
  PlantedName names;
  Logged log;
  try {
    PrefsStore store(file, nullptr, log.sink(), &names);
    store.set_int("Third", 5);
    EXPECT_FALSE(c.refused) << "the store ran beside " << c.what;
  } catch (const PrefsLockError& e) {
    EXPECT_TRUE(c.refused) << e.what();
    EXPECT_NE(std::string(e.what()).find(file.string() + ": cannot hold its lock " + at.string()),
              std::string::npos)
        << e.what();
  }
  // The reader is -1 where the open failed, as it does for a link because of O_NOFOLLOW.
  if (reader >= 0) ::close(reader);
  EXPECT_EQ(contents(victim), "somebody else's file\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "nothing-here")) << "made through a link";
  // What was planted is left as it was.
  struct stat now {};
  ASSERT_EQ(::lstat(at.c_str(), &now), 0);
  // Same inode and mode: the planted object was neither replaced under its name nor had its
  // permissions changed.
  EXPECT_EQ(now.st_ino, planted.st_ino);
  EXPECT_EQ(now.st_mode, planted.st_mode);
  if (c.refused) {
    if (c.spot == Spot::damaged) {
      EXPECT_EQ(contents(file), damaged);
    } else {
      EXPECT_FALSE(std::filesystem::exists(file)) << "a refused store saved";
    }
    return;
  }
  // Setting a damaged file aside logs one line. A taken temporary name is not worth a line, as the
  // save succeeds under another.
  EXPECT_EQ(log.lines.size(), c.spot == Spot::damaged ? 1U : 0U);
  struct stat st {};
  ASSERT_EQ(::lstat(file.c_str(), &st), 0);
  // These three checks tell the store's own file from a planted one renamed into place, which
  // would be a link or a pipe, carry mode 0666 or belong to another user.
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600U);
  EXPECT_EQ(st.st_uid, ::geteuid());
  PrefsStore again(file, nullptr, {});
  EXPECT_EQ(again.get_int("Third"), 5);
  if (c.spot == Spot::damaged) {
    EXPECT_EQ(again.get_int("Second"), 5);
  }
}

bool plant_link(const std::filesystem::path& at, const std::filesystem::path& victim) {
  std::filesystem::create_symlink(victim, at);
  return true;
}
// Opening such a link with O_CREAT would create its target, so the test later looks for
// "nothing-here".
bool plant_dangling_link(const std::filesystem::path& at, const std::filesystem::path& victim) {
  std::filesystem::create_symlink(victim.parent_path() / "nothing-here", at);
  return true;
}
bool plant_file(const std::filesystem::path& at, const std::filesystem::path&) {
  std::ofstream(at) << "{\"planted\": 1}";
  ::chmod(at.c_str(), 0666);
  return true;
}
// Opening a pipe for writing blocks until it has a reader, which is why the test opens one before
// the store runs.
bool plant_pipe(const std::filesystem::path& at, const std::filesystem::path&) {
  return ::mkfifo(at.c_str(), 0666) == 0;
}
bool plant_folder(const std::filesystem::path& at, const std::filesystem::path&) {
  return std::filesystem::create_directory(at);
}
bool plant_unreadable(const std::filesystem::path& at, const std::filesystem::path&) {
  // Root opens any file: only another user's is out of its reach.
  std::ofstream(at) << "4242\n";
  return ::chmod(at.c_str(), 0) == 0 && ::geteuid() != 0;
}
// Only root can give a file away, so for other users this returns false and the case is skipped.
bool plant_other_users(const std::filesystem::path& at, const std::filesystem::path&) {
  const passwd* nobody = ::getpwnam("nobody");
  std::ofstream(at) << "4242\n";
  ::chmod(at.c_str(), 0666);
  return ::geteuid() == 0 && nobody != nullptr && ::chown(at.c_str(), nobody->pw_uid, 0) == 0;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Kinds, Planted,
    ::testing::Values(
        PlantedCase{"a link to another file at the lock",  Spot::lock,    plant_link,          true},
        PlantedCase{"a dangling link at the lock",         Spot::lock,    plant_dangling_link, true},
        PlantedCase{"a named pipe at the lock",            Spot::lock,    plant_pipe,          true},
        PlantedCase{"a folder at the lock",                Spot::lock,    plant_folder,        true},
        PlantedCase{"a lock that cannot be opened",        Spot::lock,    plant_unreadable,    true},
        PlantedCase{"another user's lock",                 Spot::lock,    plant_other_users,   true},
        PlantedCase{"a link to another file at the temporary name", Spot::temp, plant_link,    false},
        PlantedCase{"another user's file at the temporary name", Spot::temp, plant_other_users, false},
        PlantedCase{"a named pipe at the temporary name",  Spot::temp,    plant_pipe,          false},
        PlantedCase{"a link to another file at the damaged copy", Spot::damaged, plant_link,   false},
        PlantedCase{"a plain file at the damaged copy",    Spot::damaged, plant_file,          false},
        PlantedCase{"a named pipe at the damaged copy",    Spot::damaged, plant_pipe,          false}),
    [](const auto& row) { return case_name(row.param.what); });
// clang-format on

TEST(Prefs, ATemporaryFileLeftByAKillIsRemovedAtTheNextStart) {
  TempDir dir;
  const auto file = dir.path() / "prefs.json";
  // Six characters follow ".tmp.", so this counts as a leftover of a save. The next name has seven
  // and must stay, since it may be someone's own file.
  dir.write("prefs.json.tmp.Ab3dE9", "{\"half\": ");
  dir.write("prefs.json.tmp.notmine", "a longer name: not one of ours");
  PrefsStore store(file, nullptr, {});
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.json.tmp.Ab3dE9"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "prefs.json.tmp.notmine"));
}

// --- the set-aside copy and the folder --------------------------------------------

TEST(Prefs, ADamagedFileWithANameTooLongForTheSuffixIsStillKeptAside) {
  TempDir dir;
  const std::string name(250, 'p');  // 250 + ".damaged" passes the usual 255
  const auto file = dir.path() / name;
  const std::string damaged = R"({"Second": 5, "Thi)";
  dir.write(name, damaged);
  Logged log;
  {
    PrefsStore store(file, nullptr, log.sink());
    // The save needs a shorter name as well: 250 plus ".tmp." and six letters is 261, also over
    // 255.
    store.set_int("Third", 5);
  }
  ASSERT_FALSE(log.lines.empty());
  EXPECT_NE(log.lines[0].find("saved as"), std::string::npos) << log.lines[0];
  // The shortened name is the store's choice, so the copy is found by its content.
  int copies = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path() != file && contents(entry.path()) == damaged) ++copies;
  EXPECT_EQ(copies, 1) << "the damaged file as it was, kept under a shorter name";
  PrefsStore again(file, nullptr, {});
  EXPECT_EQ(again.get_int("Second"), 5);
  EXPECT_EQ(again.get_int("Third"), 5);
}

// The log lines of a store made in a child running as an unprivileged user
// (root can make any folder), one a line.
std::string unprivileged_save_log(const std::filesystem::path& file) {
  // The child has its own memory, so its log lines come back through this pipe.
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      // The group goes first: once the user is changed, the process has no right left to change
      // its group.
      if (nobody == nullptr || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
        _exit(3);
    }
    PrefsStore store(file, nullptr, [&](std::string_view line) {
      const std::string text = std::string(line) + "\n";
      (void)!::write(fds[1], text.data(), text.size());
    });
    store.set_int("Second", 5);
    _exit(0);
  }
  ::close(fds[1]);
  std::string out;
  std::array<char, 512> buffer{};
  // The pipe is read to its end before the wait. Waiting first could hang if the child had filled
  // the pipe and were blocked in a write.
  for (ssize_t n; (n = ::read(fds[0], buffer.data(), buffer.size())) > 0;)
    out.append(buffer.data(), static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The text returned here matches nothing the caller looks for, so a failed child fails the test
  // with its reason. The number is the raw wait status: on Linux _exit(3) shows as 768, which is 3
  // x 256.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the child ended with " + std::to_string(status);
  return out;
}

TEST(Prefs, AFolderThatCannotBeMadeIsReportedWithItsRealReason) {
  // The temporary folder is opened to 0755 so that the unprivileged child can pass through it.
  // Then "locked" is the one obstacle, and its missing write permission the one cause.
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  const auto locked = dir.path() / "locked";
  std::filesystem::create_directory(locked);
  ::chmod(locked.c_str(), 0555);
  const auto file = locked / "data" / "prefs.json";
  const std::string log = unprivileged_save_log(file);
  EXPECT_NE(log.find("cannot save " + file.string()), std::string::npos) << log;
  EXPECT_NE(log.find("cannot make the folder " + (locked / "data").string() + " (" +
                     std::strerror(EACCES) + ")"),
            std::string::npos)
      << log;
  // Opening a file in the folder that was not made would fail with ENOENT. That is a consequence,
  // and reporting it would hide the EACCES behind it.
  EXPECT_EQ(log.find(std::strerror(ENOENT)), std::string::npos) << log;
  ::chmod(locked.c_str(), 0755);
}

// --- the order of a save's system calls ----------------------------------------

// Logs each call by what it touches, passes it on, and makes the one named
// in `fail` fail with `error`.
class LoggedCalls : public SaveCalls {
 public:
  std::vector<std::string> calls;
  // Compared with the whole text of a logged call, such as "fsync temp". An empty string fails
  // nothing, as no call logs an empty text.
  std::string fail;
  int error = EIO;
  std::size_t write_at_most = 0;  // the bytes one write takes, as a full pipe or a signal cuts it
  std::filesystem::path file;

  // The path is recorded after the real call, which settles the final name; from then on that path
  // and its descriptor are logged as "temp".
  int make_temp(std::string& path) override {
    if (failed("create temp")) return -1;
    temp_fd_ = SaveCalls::make_temp(path);
    temp_ = path;
    return temp_fd_;
  }
  // With write_at_most at 3 each call takes three bytes at most and returns the short count, so
  // the caller has to go on from there until all is written.
  ssize_t write(int fd, const char* data, std::size_t size) override {
    if (failed("write " + name(fd))) return -1;
    return SaveCalls::write(fd, data, write_at_most > 0 ? std::min(size, write_at_most) : size);
  }
  int fsync(int fd) override { return failed("fsync " + name(fd)) ? -1 : SaveCalls::fsync(fd); }
  int close(int fd) override {
    // The name is taken before the descriptor is forgotten below; afterwards it would log as a
    // bare number.
    const std::string what = "close " + name(fd);
    // The descriptor is really closed even when a failure is to be reported, so a failing case
    // leaks nothing.
    SaveCalls::close(fd);
    // The number is free again: the folder may be given it.
    (fd == temp_fd_ ? temp_fd_ : fd == folder_fd_ ? folder_fd_ : fd) = -1;
    return failed(what) ? -1 : 0;
  }
  int rename(const char* from, const char* to) override {
    if (failed("rename " + path_name(from) + " over " + path_name(to))) return -1;
    return SaveCalls::rename(from, to);
  }
  int unlink(const char* path) override {
    return failed("unlink " + path_name(path)) ? -1 : SaveCalls::unlink(path);
  }
  int open_folder(const char* path) override {
    if (failed("open folder")) return -1;
    folder_fd_ = SaveCalls::open_folder(path);
    return folder_fd_;
  }

 private:
  // Logs the call and tells whether it is the one to fail. The overrides ask this before doing the
  // real work, except close, so a failed rename or write has had no effect on disk.
  bool failed(const std::string& call) {
    // A write cut into several calls logs once.
    if (calls.empty() || calls.back() != call) calls.push_back(call);
    if (call != fail) return false;
    // The mark also keeps a repeat of the same call from merging with the failed one, so a retry
    // would show in the list.
    calls.back() += " (fails)";
    // Set last, so that the string work above cannot change the errno the store will report.
    errno = error;
    return true;
  }
  std::string name(int fd) const {
    return fd == temp_fd_ ? "temp" : fd == folder_fd_ ? "folder" : "fd " + std::to_string(fd);
  }
  std::string path_name(const std::string& path) const {
    return path == temp_ ? "temp" : path == file.string() ? "file" : path;
  }
  int temp_fd_ = -1;
  int folder_fd_ = -1;
  std::string temp_;
};

// A recovery is an atomic file with its backup: the damaged file stays in
// place until the recovered one replaces it whole.
TEST_P(DamagedFile, AWriteBackOnAFullDiskLeavesTheFileInPlace) {
  const DamagedCase& c = GetParam();
  TempDir dir;
  const auto file = dir.path() / "prefs.json";
  dir.write("prefs.json", c.content);
  LoggedCalls full;
  full.file = file;
  // The disk is full for the recovered file alone: the copy is not written through "temp", so it
  // succeeds.
  full.fail = "write temp";
  full.error = ENOSPC;
  { PrefsStore store(file, nullptr, {}, &full); }
  EXPECT_EQ(contents(file), c.content);
  EXPECT_EQ(contents(beside(file, ".damaged")), c.content);
  Logged log;
  PrefsStore next(file, nullptr, log.sink());
  // The damaged file was left in place, so this start meets it as the first one did, with the
  // earlier copy already beside it.
  EXPECT_EQ(log.lines.size(), 1U) << "the damage is found again";
  for (const auto& [key, value] : c.kept) EXPECT_EQ(next.get_int(key), value) << key;
}

TEST_P(DamagedFile, AMissingFileIsReadFromTheKeptCopy) {
  const DamagedCase& c = GetParam();
  TempDir dir;
  const auto file = dir.path() / "prefs.json";
  // Only the copy exists. A store that took the missing file for a first start would come up empty
  // and lose the values.
  dir.write("prefs.json.damaged", c.content);  // as a recovery cut short left it
  {
    Logged log;
    PrefsStore store(file, nullptr, log.sink());
    ASSERT_EQ(log.lines.size(), 1U);
    EXPECT_NE(log.lines[0].find(file.string() + " is missing"), std::string::npos) << log.lines[0];
    for (const auto& [key, value] : c.kept) EXPECT_EQ(store.get_int(key), value) << key;
  }
  EXPECT_EQ(contents(beside(file, ".damaged")), c.content);
  PrefsStore next(file, nullptr, {});
  for (const auto& [key, value] : c.kept) {
    EXPECT_EQ(next.get_int(key), value) << key;
    if (value != 0) {
      EXPECT_TRUE(next.has(key)) << key << " was written back";
    }
  }
}

// One save with at most one failing call: the exact calls expected, in order, and whether the
// value may be announced as saved.
struct SaveOrderCase {
  const char* what;
  bool file_before;  // a file is there to be replaced
  const char* fail;  // the call that fails, or ""
  int error;         //   with this errno
  std::vector<std::string> calls;
  bool saved;                     // the value's pref line is written
  std::size_t write_at_most = 0;  // 0: a write takes all it is given
  friend void PrintTo(const SaveOrderCase& c, std::ostream* os) { *os << c.what; }
};

class SaveOrder : public ::testing::TestWithParam<SaveOrderCase> {};

// The order is what makes a save durable. The data is flushed before the rename, or a crash could
// leave the name on an incomplete file; the folder is flushed after it, or the rename itself could
// be lost.
const std::vector<std::string> kDurable = {
    "create temp",           "write temp",  "fsync temp",   "close temp",
    "rename temp over file", "open folder", "fsync folder", "close folder"};

TEST_P(SaveOrder, FlushesTheNewFileThenRenamesThenFlushesTheFolder) {
  const SaveOrderCase& c = GetParam();
  TempDir dir;
  const auto file = dir.path() / "prefs.json";
  const std::string before = "{\n \"Second\": 5\n}\n";
  if (c.file_before) dir.write("prefs.json", before);
  LoggedCalls calls;
  calls.file = file;
  calls.fail = c.fail;
  calls.error = c.error;
  calls.write_at_most = c.write_at_most;
  struct Events : EventSink {
    std::vector<std::string> seen;
    void event(std::string_view kind, std::string_view detail) override {
      seen.push_back(std::string(kind) + " " + std::string(detail));
    }
  } events;
  Logged log;
  {
    PrefsStore store(file, &events, log.sink(), &calls);
    EXPECT_TRUE(calls.calls.empty()) << "a clean start saves nothing";
    store.set_int("Third", 5);
  }
  // Compared after the store is gone, so any call made while it is destroyed would show here too.
  EXPECT_EQ(calls.calls, c.calls);
  // The event promises that the value is on disk, so it appears only when the whole sequence
  // succeeded; otherwise one log line takes its place.
  EXPECT_EQ(events.seen.size(), c.saved ? 1U : 0U);
  EXPECT_EQ(log.lines.size(), c.saved ? 0U : 1U);
  if (!c.saved && !log.lines.empty()) {
    EXPECT_NE(log.lines[0].find(std::strerror(c.error)), std::string::npos) << log.lines[0];
  }
  // Whatever failed, the file is the old one or the new one, and no
  // temporary file is left.
  if (c.saved || std::string_view(c.fail) == "fsync folder") {
    // When only the folder flush fails, the rename has already happened: the new value can be
    // read, though it was not announced as saved.
    EXPECT_EQ(PrefsStore(file, nullptr, {}).get_int("Third"), 5);
  } else if (c.file_before) {
    EXPECT_EQ(contents(file), before);
  } else {
    EXPECT_FALSE(std::filesystem::exists(file));
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// The first `count` durable calls, the last of them marked as failing, then the clean-up in
// `then`. With 3 and {"close temp", "unlink temp"} it gives "create temp", "write temp", "fsync
// temp (fails)", "close temp", "unlink temp". `count` must be from 1 to 8, as back() needs an
// element.
std::vector<std::string> durable_up_to(std::size_t count, std::vector<std::string> then) {
  std::vector<std::string> out(kDurable.begin(), kDurable.begin() + static_cast<long>(count));
  out.back() += " (fails)";
  out.insert(out.end(), then.begin(), then.end());
  return out;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveOrder,
    ::testing::Values(
        SaveOrderCase{"over the file",           true,  "",             0,      kDurable, true},
        SaveOrderCase{"the first save",          false, "",             0,      kDurable, true},
        SaveOrderCase{"writes cut short",        true,  "",             0,      kDurable, true, 3},
        SaveOrderCase{"no temporary file",       true,  "create temp",  EACCES, {"create temp (fails)"}, false},
        SaveOrderCase{"a full disk",             true,  "write temp",   ENOSPC, durable_up_to(2, {"close temp", "unlink temp"}), false},
        SaveOrderCase{"the new file not flushed",true,  "fsync temp",   EIO,    durable_up_to(3, {"close temp", "unlink temp"}), false},
        SaveOrderCase{"the new file not closed", true,  "close temp",   EIO,    durable_up_to(4, {"unlink temp"}), false},
        SaveOrderCase{"the rename refused",      true,  "rename temp over file", EXDEV, durable_up_to(5, {"unlink temp"}), false},
        SaveOrderCase{"the folder not flushed",  true,  "fsync folder", EIO,    durable_up_to(7, {"close folder"}), false}),
    [](const auto& row) { return case_name(row.param.what); });
// clang-format on

}  // namespace
}  // namespace zamrosa::test
