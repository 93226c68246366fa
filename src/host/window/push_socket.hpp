// The desktop's push-message channel: the registration token, kept in the
// user's data folder, and a local socket through which `zamrosa push SENDER`
// hands a message to the running window. Only the user running the app can
// reach either. Nothing here uses SDL, so the tests can drive it directly.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zamrosa {

class PushSocketError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxSenderBytes = 256;

// Why `sender` cannot be delivered (empty, longer than kMaxSenderBytes, not
// UTF-8, or holding a control character), or nothing when it can. Senders
// end up in log lines, so a line feed must never get through.
std::optional<std::string> sender_problem(std::string_view sender);

// Makes `dir` a folder only this user can open: creates it with mode 0700,
// or checks that the one there is a real folder of ours and tightens it to
// 0700. Its parent must exist. Throws PushSocketError.
void make_private_dir(const std::filesystem::path& dir);

// The registration token kept in `file`: 40 hex digits made from
// /dev/urandom the first time, then read back. The file has mode 0600; a
// damaged one is replaced. Throws PushSocketError.
std::string load_or_create_token(const std::filesystem::path& file);

// Listens on the socket `path` (in a private folder) on a thread of its
// own, serving every client side by side. A client sends the sender's bytes
// and closes its side; it gets back "ok\n" or "error: WHY\n". A sender is
// queued only when its "ok" reached a client still waiting for it. Accepted senders queue up until
// take(); `wake` is called on the listening thread after each one, and `log` with each refusal.
// Throws PushSocketError when the socket cannot be made, also when another app already listens
// there.
class PushServer {
 public:
  PushServer(std::filesystem::path path, std::function<void()> wake,
             std::function<void(const std::string&)> log);
  ~PushServer();
  PushServer(const PushServer&) = delete;
  PushServer& operator=(const PushServer&) = delete;

  // The senders accepted since the last call, oldest first. Never blocks
  // for longer than the listening thread holds the queue to add one.
  std::vector<std::string> take();
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  void serve();
  void refuse(int fd, const std::string& why);
  // Answers a client whose stream ended (`complete`) or was cut off, and
  // queues its sender if it is good and the client still hears the answer.
  void finish(int fd, const std::string& message, std::size_t total, bool complete);

  std::filesystem::path path_;
  std::function<void()> wake_;
  std::function<void(const std::string&)> log_;
  int listen_fd_ = -1;
  int stop_pipe_[2] = {-1, -1};
  std::mutex mutex_;
  std::vector<std::string> queue_;
  std::thread thread_;
};

// How long the client waits for each step.
struct PushTimeouts {
  int connect_millis = 2000;  // the app taking the connection
  int send_millis = 2000;     // the app reading the message
  int answer_millis = 3000;   // the app's answer
};

// The client side: delivers `sender` to the app listening on `path`.
// Returns nothing when the app took it, or what happened: refused (with
// the app's reason), nothing sent, or not known to have arrived. Every step
// is bounded by `timeouts`.
std::optional<std::string> send_to_app(const std::filesystem::path& path, std::string_view sender,
                                       const PushTimeouts& timeouts = {});

}  // namespace zamrosa
