// The push channel without a window: the rules for a sender, the token
// file, the private folder and a server with real clients on a real socket.
#include "host/window/push_socket.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

namespace zamrosa {
namespace {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zamrosa-push-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

mode_t mode_of(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}

TEST(PushSender, AcceptsPlainTextUpTo256Bytes) {
  EXPECT_EQ(sender_problem("Alice"), std::nullopt);
  EXPECT_EQ(sender_problem("Zo\xc3\xab \xe2\x82\xac \xf0\x9f\x8f\x8b"), std::nullopt);
  EXPECT_EQ(sender_problem(std::string(256, 'x')), std::nullopt);
}

TEST(PushSender, RefusesWhatCouldHarmALogLine) {
  const auto refused = [](std::string_view sender, std::string_view why) {
    const auto problem = sender_problem(sender);
    ASSERT_TRUE(problem) << sender;
    EXPECT_NE(problem->find(why), std::string::npos) << *problem;
  };
  refused("", "empty");
  refused(std::string(257, 'x'), "longer than 256 bytes");
  refused("a\nb", "control character");
  refused("tab\there", "control character");
  refused(std::string("nul\0x", 5), "control character");
  refused("del\x7f", "control character");
  refused("c1 \xc2\x85", "control character");  // U+0085, a line break of its own
  refused("\xff", "not valid UTF-8");
  refused("\xc0\xaf", "not valid UTF-8");          // an overlong slash
  refused("\xed\xa0\x80", "not valid UTF-8");      // a surrogate
  refused("\xe2\x82", "not valid UTF-8");          // cut short
  refused("\xf4\x90\x80\x80", "not valid UTF-8");  // past U+10FFFF
}

TEST(PushToken, MadeOnceKeptPrivateAndReplacedWhenDamaged) {
  TempDir dir;
  const auto file = dir.path() / "push-token";
  const std::string token = load_or_create_token(file);
  EXPECT_EQ(token.size(), 40U);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(mode_of(file), 0600U);
  EXPECT_EQ(load_or_create_token(file), token);

  std::ofstream(file) << "not a token\n";
  const std::string fresh = load_or_create_token(file);
  EXPECT_NE(fresh, token);
  EXPECT_EQ(fresh.size(), 40U);
  EXPECT_EQ(load_or_create_token(file), fresh);
}

TEST(PushFolder, MadePrivateAndNeverThroughALink) {
  TempDir dir;
  const auto run = dir.path() / "run";
  make_private_dir(run);
  EXPECT_EQ(mode_of(run), 0700U);
  ::chmod(run.c_str(), 0755);
  make_private_dir(run);
  EXPECT_EQ(mode_of(run), 0700U);

  const auto link = dir.path() / "link";
  std::filesystem::create_directory_symlink(run, link);
  EXPECT_THROW(make_private_dir(link), PushSocketError);
}

TEST(PushServer, DeliversGoodSendersAndRefusesBadOnes) {
  TempDir dir;
  make_private_dir(dir.path() / "run");
  const auto path = dir.path() / "run" / "push.sock";
  // Both are touched on the listening thread.
  std::atomic<int> wakes = 0;
  std::atomic<int> refusals = 0;
  {
    PushServer server(
        path, [&] { ++wakes; }, [&](const std::string&) { ++refusals; });
    EXPECT_EQ(mode_of(path) & 0777, 0600U);

    // The server queues a sender before it answers, so it is there now.
    EXPECT_EQ(send_to_app(path, "Alice"), std::nullopt);
    EXPECT_EQ(server.take(), std::vector<std::string>{"Alice"});
    EXPECT_EQ(wakes, 1);
    // The longest sender allowed, to the byte.
    const std::string longest(kMaxSenderBytes, 'x');
    EXPECT_EQ(send_to_app(path, longest), std::nullopt);
    EXPECT_EQ(server.take(), std::vector<std::string>{longest});

    for (const std::string& bad :
         {std::string(), std::string("a\nb"), std::string("\xff"), std::string(100000, 'x')}) {
      const auto answer = send_to_app(path, bad);
      ASSERT_TRUE(answer);
      EXPECT_NE(answer->find("the app refused the message: the sender"), std::string::npos)
          << *answer;
    }
    EXPECT_TRUE(server.take().empty());
    EXPECT_EQ(refusals, 4);

    // Still serving after them.
    EXPECT_EQ(send_to_app(path, "Bob"), std::nullopt);
    EXPECT_EQ(server.take(), std::vector<std::string>{"Bob"});

    // One app per socket.
    EXPECT_THROW(PushServer(
                     path, [] {}, [](const std::string&) {}),
                 PushSocketError);
  }
  const auto answer = send_to_app(path, "Carol");
  ASSERT_TRUE(answer);
  EXPECT_NE(answer->find("no Zamrosa window is running"), std::string::npos) << *answer;
}

TEST(PushServer, TakesOverASocketLeftBehind) {
  TempDir dir;
  const auto path = dir.path() / "push.sock";
  {
    // What an app that crashed leaves: a socket file nobody listens on.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)), 0);
    ::close(fd);
  }
  PushServer server(
      path, [] {}, [](const std::string&) {});
  EXPECT_EQ(send_to_app(path, "Dana"), std::nullopt);
  EXPECT_EQ(server.take(), std::vector<std::string>{"Dana"});

  // Anything else in the way is left alone.
  const auto other = dir.path() / "notes.txt";
  std::ofstream(other) << "keep me";
  EXPECT_THROW(PushServer(
                   other, [] {}, [](const std::string&) {}),
               PushSocketError);
  EXPECT_TRUE(std::filesystem::exists(other));
}

TEST(PushServer, ALiveSocketOfAnotherProgramIsNamedAsNoZamrosaWindow) {
  TempDir dir;
  const auto path = dir.path() / "push.sock";
  // Another program listening where the app's socket goes.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    ::dup2(ready[1], STDOUT_FILENO);
    ::execlp("python3", "python3", "-c",
             "import socket, sys, time\n"
             "s = socket.socket(socket.AF_UNIX)\n"
             "s.bind(sys.argv[1])\n"
             "s.listen()\n"
             "print(flush=True)\n"
             "time.sleep(30)\n",
             path.c_str(), nullptr);
    _exit(127);
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "python3 did not listen";
  ::close(ready[0]);
  try {
    PushServer server(
        path, [] {}, [](const std::string&) {});
    ADD_FAILURE() << "listened over a live socket";
  } catch (const PushSocketError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("(python3"), std::string::npos) << what;
    EXPECT_NE(what.find("which is not a Zamrosa window, listens at " + path.string()),
              std::string::npos)
        << what;
  }
  // The same app listening is another window of it.
  std::filesystem::remove(path);
  PushServer first(
      path, [] {}, [](const std::string&) {});
  try {
    PushServer second(
        path, [] {}, [](const std::string&) {});
    ADD_FAILURE() << "two servers on one socket";
  } catch (const PushSocketError& e) {
    EXPECT_NE(std::string(e.what()).find("another Zamrosa window (process " +
                                         std::to_string(::getpid()) + ") already listens at"),
              std::string::npos)
        << e.what();
  }
  ::kill(other, SIGTERM);
  ::waitpid(other, nullptr, 0);
}

// A raw client of the socket: connects and then does only what it is told.
int raw_client(const std::filesystem::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path.c_str());
  EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)), 0);
  return fd;
}

// Waits (boundedly) until `done` holds.
template <class Done>
bool eventually(Done done) {
  for (int i = 0; i < 500 && !done(); ++i) ::usleep(10'000);
  return done();
}

// A socket listened on but never accepted from, with a queue of `backlog`:
// what a stopped window is to its clients.
int deaf_listener(const std::filesystem::path& path, int backlog) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path.c_str());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0 ||
      ::listen(fd, backlog) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void tell(int out, const std::string& line) {
  if (::write(out, line.data(), line.size()) < 0) _exit(1);
}

struct ChildRun {
  bool ended = false;  // false: it hung until its alarm
  std::string out;     // what it told
};

// Runs `work` in a child that tells its findings to the descriptor it is
// given, so that a client that hangs ends in a failure, not a hung test.
template <class Work>
ChildRun in_child(Work work) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t child = ::fork();
  if (child < 0) return {};
  if (child == 0) {
    ::close(fds[0]);
    ::alarm(60);
    work(fds[1]);
    _exit(0);
  }
  ::close(fds[1]);
  ChildRun run;
  std::array<char, 1024> buffer{};
  for (ssize_t n; (n = ::read(fds[0], buffer.data(), buffer.size())) > 0;)
    run.out.append(buffer.data(), static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.ended = WIFEXITED(status);
  return run;
}

TEST(PushClient, EveryStepIsBoundedAgainstAnAppThatTakesNothing) {
  TempDir dir;
  const auto path = dir.path() / "push.sock";
  const int listener = deaf_listener(path, 1);  // its queue soon fills
  ASSERT_GE(listener, 0);
  const ChildRun child = in_child([&](int out) {
    for (int i = 0; i < 12; ++i) {
      const auto answer = send_to_app(path, "Eve", PushTimeouts{200, 200, 300});
      tell(out, (answer ? *answer : std::string("delivered")) + "\n");
    }
  });
  ::close(listener);
  const std::string& out = child.out;
  ASSERT_TRUE(child.ended) << "the client hung; it said:\n" << out;

  std::vector<std::string> answers;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) answers.push_back(line);
  ASSERT_EQ(answers.size(), 12U) << out;
  // Those that got into the queue cannot know; the rest know nothing went.
  int unknown = 0;
  int unsent = 0;
  for (const auto& a : answers) {
    if (a.find("gave no answer") != std::string::npos &&
        a.find("the message is not known to have arrived") != std::string::npos)
      ++unknown;
    else if (a.find("took no connection") != std::string::npos &&
             a.find("nothing was sent") != std::string::npos)
      ++unsent;
    else
      ADD_FAILURE() << "unexpected answer: " << a;
  }
  EXPECT_GE(unknown, 1);
  EXPECT_GE(unsent, 9) << "the queue of a listen(1) socket holds two at most";
}

TEST(PushClient, TheSendIsBoundedAgainstAnAppThatReadsNothing) {
  TempDir dir;
  const auto path = dir.path() / "push.sock";
  const int listener = deaf_listener(path, 1);
  ASSERT_GE(listener, 0);
  // Far more than the socket's buffers hold: the send must wait, and stop.
  const ChildRun child = in_child([&](int out) {
    const auto answer = send_to_app(path, std::string(8 << 20, 'x'), PushTimeouts{200, 200, 300});
    tell(out, answer ? *answer : std::string("delivered"));
  });
  ::close(listener);
  ASSERT_TRUE(child.ended) << "the send hung; it said: " << child.out;
  EXPECT_EQ(child.out,
            "the app read nothing within 0.2 s (is it stopped?); the message is not known to have "
            "arrived");
}

// Only root can be another user; the folder's and the socket's modes are
// opened up, as a mistake would, so that only the peer check is left.
uid_t nobody() {
  const passwd* user = ::getpwnam("nobody");
  return user != nullptr ? user->pw_uid : 65534;
}

TEST(PushServer, ASenderRunningAsAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can send as another user";
  TempDir dir;
  const auto path = dir.path() / "push.sock";
  PushServer server(
      path, [] {}, [](const std::string&) {});
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  const ChildRun child = in_child([&](int out) {
    if (::setgid(nobody()) != 0 || ::setuid(nobody()) != 0) return tell(out, "still root");
    const int fd = raw_client(path);
    (void)::send(fd, "Mallory", 7, MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    std::array<char, 128> answer{};
    const ssize_t n = ::recv(fd, answer.data(), answer.size(), 0);
    tell(out, std::string(answer.data(), n > 0 ? static_cast<std::size_t>(n) : 0));
  });
  ASSERT_TRUE(child.ended) << child.out;
  EXPECT_EQ(child.out, "error: the sender runs as another user\n");
  EXPECT_TRUE(server.take().empty());
}

TEST(PushClient, SendsNothingToASocketOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can listen as another user";
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const auto path = dir.path() / "push.sock";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    ::close(ready[0]);
    ::alarm(60);
    const bool listening =
        ::setgid(nobody()) == 0 && ::setuid(nobody()) == 0 && deaf_listener(path, 4) >= 0;
    tell(ready[1], listening ? "1" : "0");
    ::pause();
    _exit(0);
  }
  ::close(ready[1]);
  char listening = 0;
  const bool up = ::read(ready[0], &listening, 1) == 1 && listening == '1';
  ::close(ready[0]);
  const auto answer = up ? send_to_app(path, "Eve", PushTimeouts{500, 500, 500}) : std::nullopt;
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);
  ASSERT_TRUE(up) << "no socket of another user";
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer,
            "the socket at " + path.string() + " belongs to another user; nothing was sent");
}

TEST(PushServer, ASilentSenderHoldsUpNoOther) {
  TempDir dir;
  const auto path = dir.path() / "push.sock";
  PushServer server(
      path, [] {}, [](const std::string&) {});
  const int silent = raw_client(path);  // connected, and sending nothing
  EXPECT_EQ(send_to_app(path, "Bob"), std::nullopt);
  EXPECT_EQ(server.take(), std::vector<std::string>{"Bob"});
  // Bob was served while the silent one was still waiting its turn.
  char c = 0;
  EXPECT_EQ(::recv(silent, &c, 1, MSG_DONTWAIT), -1);
  EXPECT_EQ(errno, EAGAIN);
  // Its own time runs out (2 s): it is answered and its place given up.
  pollfd p{silent, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 10'000), 1) << "the silent sender was never answered";
  std::array<char, 128> answer{};
  const ssize_t n = ::recv(silent, answer.data(), answer.size(), 0);
  EXPECT_EQ(std::string(answer.data(), n > 0 ? static_cast<std::size_t>(n) : 0),
            "error: the message did not arrive whole\n");
  ::close(silent);
}

TEST(PushServer, ASenderThatStoppedWaitingIsNotDeliveredBehindItsBack) {
  TempDir dir;
  const auto path = dir.path() / "push.sock";
  std::mutex mutex;
  std::vector<std::string> logged;
  PushServer server(
      path, [] {},
      [&](const std::string& line) {
        std::lock_guard lock(mutex);
        logged.push_back(line);
      });
  // A sender whose wait ran out: it sent the whole message and went.
  const int gone = raw_client(path);
  ASSERT_EQ(::send(gone, "Carol", 5, MSG_NOSIGNAL), 5);
  ::close(gone);
  ASSERT_TRUE(eventually([&] {
    std::lock_guard lock(mutex);
    return !logged.empty();
  }));
  {
    std::lock_guard lock(mutex);
    EXPECT_NE(logged[0].find("dropped: the sender stopped waiting"), std::string::npos)
        << logged[0];
  }
  EXPECT_TRUE(server.take().empty());
  EXPECT_EQ(send_to_app(path, "Dave"), std::nullopt);  // and the next one still arrives
  EXPECT_EQ(server.take(), std::vector<std::string>{"Dave"});
}

}  // namespace
}  // namespace zamrosa
