// The push channel without a window: the rules for a sender, the token
// file, the private folder and a server with real clients on a real socket.
#include "host/push_socket.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

}  // namespace
}  // namespace zamrosa
