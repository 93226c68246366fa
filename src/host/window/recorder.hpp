// Recording a session as a headless script while it runs: each input at the
// frame it reached the engine in, the frames between as `frames N`, every
// line flushed as it is written, so that a session that crashes or is killed
// leaves a script that replays up to its last line. See docs/window.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.hpp"
#include "engine/prefs_store.hpp"
#include "host/window/line_file.hpp"
#include "platform/system.hpp"

namespace zamrosa {

// What the replay must start from: the `host` lines at the top.
struct RecordingStart {
  ScreenSize screen;
  bool android = false;
  bool editor = false;
  int fps = 60;
  std::vector<StoredPref> prefs;   // the store as the session found it
  std::vector<std::string> notes;  // comments for whoever replays it
};

class Recorder final : public InputObserver {
 public:
  // Writes to `file`, a whole line at a time; std::runtime_error when it
  // cannot be. `told` hears the first write that fails, after which nothing
  // more is written.
  Recorder(const std::filesystem::path& file, const RecordingStart& start,
           std::function<void(std::string_view)> told = {});
  Recorder(std::ostream& out, const RecordingStart& start);

  // The frame about to run: tick `tick` of the app clock.
  void frame(std::uint64_t tick);
  // An input that reached the engine in that frame, as a script line.
  void input(const std::string& line);
  // InputObserver: every input the engine delivers, as its line (a push
  // token masked; a press no line can name as a comment).
  void delivered(const Input& in) override;
  // A comment, for what happened but cannot be replayed.
  void note(const std::string& text);
  // After the frame: at most once a second of app time, the frames run so
  // far, so that a killed session keeps what it ran.
  void frame_done();
  // The session ended: the frames up to the last one run.
  void finish();
  // Whether a write to the file failed: the recording is not the whole session.
  [[nodiscard]] bool cut() const { return file_ && file_->error(); }

 private:
  void write_header(const RecordingStart& start);
  void write(const std::string& line);
  void frames_to(std::uint64_t tick);

  std::unique_ptr<LineFile> file_;
  std::ostream& out_;
  int fps_;
  std::uint64_t tick_ = 0;
  bool ran_ = false;          // a frame has begun
  bool frame_input_ = false;  // this frame has an input line already
  std::uint64_t next_ = 0;    // the first tick the script does not run yet
};

// A stand-in of the token's length with its last four characters (all the
// app's log shows of it): the script is meant to be attached to reports.
std::string masked_token(std::string_view token);

}  // namespace zamrosa
