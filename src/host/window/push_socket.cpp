#include "host/window/push_socket.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/files.hpp"

namespace zamrosa {
namespace {

constexpr std::size_t kTokenBytes = 20;
// A client gets this long to send its message; the app's loop never waits
// for it, only the listening thread does, and that one for all at once.
constexpr int kClientMillis = 2000;
// Clients served at once; more are told the app is busy.
constexpr std::size_t kMaxClients = 32;
// What a client may pour in before the app answers anyway.
constexpr std::size_t kDrainLimit = 64 * 1024;
constexpr char kOk[] = "ok\n";

// Closes the descriptor it holds, whichever way the scope is left.
using Fd = UniqueFd;

sockaddr_un socket_address(const std::filesystem::path& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof(addr.sun_path))
    throw PushSocketError("the socket path " + text + " is too long for a local socket");
  std::memcpy(addr.sun_path, text.c_str(), text.size() + 1);
  return addr;
}

bool peer_is_this_user(int fd) {
  ucred cred{};
  socklen_t size = sizeof(cred);
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == ::geteuid();
}

// Who listens at a live socket: another window of this app, or a process
// that is not one (a socket planted there), by its pid and program.
std::string who_listens(int fd, const std::string& path) {
  ucred cred{};
  socklen_t size = sizeof(cred);
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
    return "another process already listens at " + path;
  if (cred.uid != ::geteuid())
    return "a process of another user (uid " + std::to_string(cred.uid) + ") listens at " + path;
  const auto program = [](const std::string& link) {
    std::error_code ec;
    return std::filesystem::read_symlink(link, ec).filename().string();
  };
  const std::string pid = std::to_string(cred.pid);
  const std::string theirs = program("/proc/" + pid + "/exe");
  if (!theirs.empty() && theirs == program("/proc/self/exe"))
    return "another Zamrosa window (process " + pid + ") already listens at " + path;
  return "process " + pid + " (" + (theirs.empty() ? std::string("unknown") : theirs) +
         "), which is not a Zamrosa window, listens at " + path;
}

void send_text(int fd, std::string_view text) {
  // Best effort: a client that has gone away has nobody left to tell.
  while (!text.empty()) {
    const ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The code point starting at `at`, advancing `at`; nothing for a byte
// sequence that is not UTF-8 (also overlong forms, surrogates and values
// past U+10FFFF).
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  char32_t cp = 0;
  char32_t smallest = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
    smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (at + length > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (byte(at + i) & 0x3F);
  }
  if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  at += length;
  return cp;
}

}  // namespace

std::optional<std::string> sender_problem(std::string_view sender) {
  if (sender.empty()) return "the sender is empty";
  if (sender.size() > kMaxSenderBytes)
    return "the sender is longer than " + std::to_string(kMaxSenderBytes) + " bytes";
  for (std::size_t at = 0; at < sender.size();) {
    const auto cp = decode_utf8(sender, at);
    if (!cp) return "the sender is not valid UTF-8";
    if (*cp < 0x20 || (*cp >= 0x7F && *cp <= 0x9F))
      return "the sender contains a control character";
  }
  return std::nullopt;
}

void make_private_dir(const std::filesystem::path& dir) {
  const std::string text = dir.string();
  if (::mkdir(text.c_str(), 0700) != 0 && errno != EEXIST)
    throw PushSocketError("cannot create the folder " + text + ": " + errno_text());
  struct stat st {};
  if (::lstat(text.c_str(), &st) != 0)
    throw PushSocketError("cannot look at the folder " + text + ": " + errno_text());
  if (!S_ISDIR(st.st_mode)) throw PushSocketError(text + " is not a folder");
  if (st.st_uid != ::geteuid()) throw PushSocketError(text + " belongs to another user");
  if ((st.st_mode & 077) != 0 && ::chmod(text.c_str(), 0700) != 0)
    throw PushSocketError("cannot make the folder " + text + " private: " + errno_text());
}

std::string load_or_create_token(const std::filesystem::path& file) {
  const std::string text = file.string();
  const auto is_token = [](std::string_view t) {
    return t.size() == 2 * kTokenBytes &&
           t.find_first_not_of("0123456789abcdef") == std::string_view::npos;
  };

  if (Fd in(::open(text.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)); in) {
    struct stat st {};
    if (::fstat(in.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
      if ((st.st_mode & 077) != 0) ::fchmod(in.get(), 0600);
      std::array<char, 2 * kTokenBytes + 2> buffer{};
      const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
      std::string_view token(buffer.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
      if (!token.empty() && token.back() == '\n') token.remove_suffix(1);
      if (is_token(token)) return std::string(token);
    }
  } else if (errno != ENOENT) {
    throw PushSocketError("cannot read the push token " + text + ": " + errno_text());
  }

  // First start, or the file was damaged: a new token.
  std::array<unsigned char, kTokenBytes> random{};
  {
    Fd urandom(::open("/dev/urandom", O_RDONLY | O_CLOEXEC));
    if (!urandom ||
        ::read(urandom.get(), random.data(), random.size()) != static_cast<ssize_t>(random.size()))
      throw PushSocketError("cannot read /dev/urandom: " + errno_text());
  }
  std::string token;
  for (unsigned char b : random) {
    static constexpr char kHex[] = "0123456789abcdef";
    token += kHex[b >> 4];
    token += kHex[b & 0x0F];
  }
  // Replaced atomically, so a crash never leaves half a token.
  if (const auto problem = write_atomically(file, token + "\n"))
    throw PushSocketError("cannot write the push token " + text + ": " + *problem);
  return token;
}

// --- the app's side ----------------------------------------------------------

PushServer::PushServer(std::filesystem::path path, std::function<void()> wake,
                       std::function<void(const std::string&)> log)
    : path_(std::move(path)), wake_(std::move(wake)), log_(std::move(log)) {
  const sockaddr_un addr = socket_address(path_);
  const std::string text = path_.string();

  // A socket left by an app that ended is taken over; a live one is not.
  struct stat st {};
  if (::lstat(text.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) throw PushSocketError(text + " exists and is not a socket");
    Fd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (probe &&
        ::connect(probe.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0)
      throw PushSocketError(who_listens(probe.get(), text));
    ::unlink(text.c_str());
  }

  Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!listener) throw PushSocketError("cannot make a local socket: " + errno_text());
  // The socket file gets its mode from the umask at bind time.
  const mode_t old_mask = ::umask(0177);
  const int bound = ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof(addr));
  const int bind_errno = errno;
  ::umask(old_mask);
  if (bound != 0)
    throw PushSocketError("cannot listen at " + text + ": " + std::strerror(bind_errno));
  if (::chmod(text.c_str(), 0600) != 0 || ::listen(listener.get(), 64) != 0) {
    const std::string why = errno_text();
    ::unlink(text.c_str());
    throw PushSocketError("cannot listen at " + text + ": " + why);
  }
  if (::pipe2(stop_pipe_, O_CLOEXEC) != 0) {
    const std::string why = errno_text();
    ::unlink(text.c_str());
    throw PushSocketError("cannot make a pipe: " + why);
  }
  listen_fd_ = listener.release();
  thread_ = std::thread([this] { serve(); });
}

PushServer::~PushServer() {
  const char stop = 1;
  (void)!::write(stop_pipe_[1], &stop, 1);
  thread_.join();
  ::close(listen_fd_);
  ::close(stop_pipe_[0]);
  ::close(stop_pipe_[1]);
  ::unlink(path_.c_str());
}

std::vector<std::string> PushServer::take() {
  std::lock_guard lock(mutex_);
  return std::exchange(queue_, {});
}

void PushServer::serve() {
  // Every client is served side by side, each with its own deadline, so a
  // slow or silent one holds up nobody else.
  struct Client {
    Client(int f, std::chrono::steady_clock::time_point d) : fd(f), deadline(d) {}
    Fd fd;
    std::string message;
    std::size_t total = 0;
    std::chrono::steady_clock::time_point deadline;
  };
  std::vector<std::unique_ptr<Client>> clients;
  std::vector<pollfd> fds;
  for (;;) {
    fds.assign({{listen_fd_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}});
    const auto now = std::chrono::steady_clock::now();
    int timeout = -1;
    for (const auto& c : clients) {
      fds.push_back({c->fd.get(), POLLIN, 0});
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(c->deadline - now).count();
      const int millis = static_cast<int>(std::max<long long>(left, 0) + 1);
      timeout = timeout < 0 ? millis : std::min(timeout, millis);
    }
    if (::poll(fds.data(), fds.size(), timeout) < 0) {
      if (errno == EINTR) continue;
      log_("push messages stop: " + errno_text());
      return;
    }
    if (fds[1].revents != 0) return;  // the app is closing

    // What each client has sent; a client is done at its end of stream.
    std::vector<bool> done(clients.size(), false);
    for (std::size_t i = 0; i < clients.size(); ++i) {
      if (fds[i + 2].revents == 0) continue;
      Client& c = *clients[i];
      for (;;) {
        std::array<char, 1024> buffer{};
        const ssize_t n = ::recv(c.fd.get(), buffer.data(), buffer.size(), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) {
          finish(c.fd.get(), c.message, c.total, n == 0);
          done[i] = true;
          break;
        }
        c.total += static_cast<std::size_t>(n);
        // Only enough is kept to tell that it is too long.
        if (c.message.size() <= kMaxSenderBytes)
          c.message.append(buffer.data(), std::min(static_cast<std::size_t>(n),
                                                   kMaxSenderBytes + 1 - c.message.size()));
        if (c.total > kDrainLimit) {
          finish(c.fd.get(), c.message, c.total, false);
          done[i] = true;
          break;
        }
      }
    }
    const auto later = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < clients.size(); ++i) {
      if (!done[i] && clients[i]->deadline <= later) {
        finish(clients[i]->fd.get(), clients[i]->message, clients[i]->total, false);
        done[i] = true;
      }
    }
    for (std::size_t i = clients.size(); i-- > 0;)
      if (done[i]) clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));

    if ((fds[0].revents & POLLIN) != 0) {
      for (;;) {
        Fd client(::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!client) break;
        // The folder already keeps others out; this keeps out anyone let
        // in by a mistake in its mode.
        if (!peer_is_this_user(client.get())) {
          refuse(client.get(), "the sender runs as another user");
          continue;
        }
        if (clients.size() >= kMaxClients) {
          refuse(client.get(), "the app is busy with " + std::to_string(kMaxClients) +
                                   " other senders; try again");
          continue;
        }
        clients.push_back(std::make_unique<Client>(
            client.release(), later + std::chrono::milliseconds(kClientMillis)));
      }
    }
  }
}

void PushServer::refuse(int fd, const std::string& why) {
  log_("push message refused: " + why);
  send_text(fd, "error: " + why + "\n");
}

void PushServer::finish(int fd, const std::string& message, std::size_t total, bool complete) {
  if (total > kMaxSenderBytes)
    return refuse(fd, "the sender is longer than " + std::to_string(kMaxSenderBytes) + " bytes");
  if (!complete) return refuse(fd, "the message did not arrive whole");
  if (const auto problem = sender_problem(message)) return refuse(fd, *problem);
  {
    // Taken only if the sender is still there to hear so: one that gave up
    // waiting (the app was stopped, say) has been told it is not known to
    // have arrived, and it does not arrive later behind its back.
    std::lock_guard lock(mutex_);
    if (::send(fd, kOk, sizeof kOk - 1, MSG_NOSIGNAL | MSG_DONTWAIT) !=
        static_cast<ssize_t>(sizeof kOk - 1)) {
      log_("push message dropped: the sender stopped waiting for the answer");
      return;
    }
    queue_.push_back(message);
  }
  wake_();
}

// --- the command's side ------------------------------------------------------

namespace {

using Clock = std::chrono::steady_clock;

int millis_left(Clock::time_point deadline) {
  return static_cast<int>(std::max<long long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count(), 0));
}

// Waits for `events` on `fd` until `deadline`; false when it passed.
bool wait_for(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, millis_left(deadline));
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
  }
}

}  // namespace

std::optional<std::string> send_to_app(const std::filesystem::path& path, std::string_view sender,
                                       const PushTimeouts& timeouts) {
  sockaddr_un addr{};
  try {
    addr = socket_address(path);
  } catch (const PushSocketError& e) {
    return e.what();
  }
  const auto seconds = [](int millis) {
    return std::to_string(millis / 1000) +
           (millis % 1000 != 0 ? "." + std::to_string(millis % 1000 / 100) : "") + " s";
  };
  Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) return "cannot make a local socket: " + errno_text();

  // A local socket whose app does not accept (stopped, or hung) fills its
  // queue; a blocking connect would then wait for ever.
  const auto connect_by = Clock::now() + std::chrono::milliseconds(timeouts.connect_millis);
  for (;;) {
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0) break;
    if (errno == EINTR) continue;
    if (errno == ENOENT || errno == ECONNREFUSED)
      return "no Zamrosa window is running (nothing listens at " + path.string() + ")";
    if (errno != EAGAIN && errno != EINPROGRESS)
      return "cannot reach the app at " + path.string() + ": " + errno_text();
    if (errno == EINPROGRESS) {
      if (!wait_for(fd.get(), POLLOUT, connect_by)) break;
      int error = 0;
      socklen_t size = sizeof error;
      ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &size);
      if (error == 0) break;
      return "cannot reach the app at " + path.string() + ": " + std::strerror(error);
    }
    if (Clock::now() >= connect_by)
      return "the app at " + path.string() + " took no connection within " +
             seconds(timeouts.connect_millis) + " (is it stopped?); nothing was sent";
    ::usleep(20'000);  // its queue is full: try again shortly
  }
  if (!peer_is_this_user(fd.get()))
    return "the socket at " + path.string() + " belongs to another user; nothing was sent";

  const std::string not_known = "; the message is not known to have arrived";
  // The app may answer before it has read everything (a message far too
  // long); the answer is read all the same.
  const auto send_by = Clock::now() + std::chrono::milliseconds(timeouts.send_millis);
  for (std::string_view rest = sender; !rest.empty();) {
    const ssize_t n = ::send(fd.get(), rest.data(), rest.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait_for(fd.get(), POLLOUT, send_by))
        return "the app read nothing within " + seconds(timeouts.send_millis) +
               " (is it stopped?)" + not_known;
      continue;
    }
    if (n < 0) break;  // it stopped reading: its answer says why
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  ::shutdown(fd.get(), SHUT_WR);

  const auto answer_by = Clock::now() + std::chrono::milliseconds(timeouts.answer_millis);
  std::string reply;
  for (;;) {
    std::array<char, 512> buffer{};
    const ssize_t n = ::recv(fd.get(), buffer.data(), buffer.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait_for(fd.get(), POLLIN, answer_by))
        return "the app gave no answer within " + seconds(timeouts.answer_millis) +
               " (is it stopped?)" + not_known;
      continue;
    }
    if (n <= 0 || reply.size() > 4096) break;
    reply.append(buffer.data(), static_cast<std::size_t>(n));
  }
  if (reply == kOk) return std::nullopt;
  constexpr std::string_view kError = "error: ";
  if (reply.starts_with(kError)) {
    std::string why = reply.substr(kError.size());
    if (!why.empty() && why.back() == '\n') why.pop_back();
    return "the app refused the message: " + why;
  }
  return "the app closed the connection without an answer" + not_known;
}

}  // namespace zamrosa
