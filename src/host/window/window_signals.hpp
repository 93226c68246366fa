// Ends the window on SIGTERM and SIGINT within a second, whatever it is doing.
#pragma once

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

namespace zamrosa {

// SIGTERM and SIGINT end the window within a second whatever it is doing.
// The handler only writes the signal to a pipe; a thread reading it asks
// the loop to close, as the window's close button does, and if the app has
// not ended within kStopGraceSeconds it ends the process where it stands.
// Nothing is lost that way: every stored value is already in the
// preferences file, written atomically, and the trace is flushed line by line.
class SignalWatch {
 public:
  SignalWatch() {
    if (::pipe2(signals_, O_CLOEXEC | O_NONBLOCK) != 0 || ::pipe2(stop_, O_CLOEXEC) != 0) return;
    write_end_ = signals_[1];
    struct sigaction action {};
    action.sa_handler = &SignalWatch::on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, &old_term_);
    sigaction(SIGINT, &action, &old_int_);
    thread_ = std::thread([this] { watch(); });
  }
  ~SignalWatch() {
    if (!thread_.joinable()) return;
    const char done = 0;
    [[maybe_unused]] const auto n = ::write(stop_[1], &done, 1);
    thread_.join();
    sigaction(SIGTERM, &old_term_, nullptr);
    sigaction(SIGINT, &old_int_, nullptr);
    write_end_ = -1;
    for (int fd : {signals_[0], signals_[1], stop_[0], stop_[1]}) ::close(fd);
  }
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

 private:
  static constexpr int kStopGraceMillis = 800;

  static void on_signal(int signal) {
    const int saved = errno;
    const auto byte = static_cast<char>(signal);
    if (write_end_ >= 0) [[maybe_unused]]
      const auto n = ::write(write_end_, &byte, 1);
    errno = saved;
  }

  void watch() const {
    pollfd fds[2] = {{signals_[0], POLLIN, 0}, {stop_[0], POLLIN, 0}};
    for (;;) {
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if ((fds[1].revents & POLLIN) != 0) return;
      char signal = 0;
      if ((fds[0].revents & POLLIN) == 0 || ::read(signals_[0], &signal, 1) != 1) continue;
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
      pollfd stop{stop_[0], POLLIN, 0};
      int ready = 0;
      do ready = ::poll(&stop, 1, kStopGraceMillis);
      while (ready < 0 && errno == EINTR);
      if (ready > 0) return;
      static constexpr char kLine[] = "zamrosa: the window did not close in time; ending it\n";
      [[maybe_unused]] const auto n = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
      ::_exit(128 + signal);
    }
  }

  static inline volatile std::sig_atomic_t write_end_ = -1;  // read by the handler
  int signals_[2] = {-1, -1};
  int stop_[2] = {-1, -1};
  struct sigaction old_term_ {};
  struct sigaction old_int_ {};
  std::thread thread_;
};

}  // namespace zamrosa
