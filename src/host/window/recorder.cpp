/*
 * Turns a live session into script lines by counting ticks: next_ marks how far the lines written
 * so far would run, and a gap before the current tick is filled by one `frames` line. The caller
 * announces a tick with frame(), reports its inputs through delivered() or input(), then calls
 * frame_done(), and calls finish() once at the end.
 */
#include "host/window/recorder.hpp"

#include <stdexcept>

#include "host/input_line.hpp"

namespace zamrosa {
namespace {

// The app's log shows the last four characters of a token this long.
constexpr std::size_t kTokenTailShownFrom = 16;

}  // namespace

// file_ is declared before out_, so the stream exists by the time the reference binds to it.
Recorder::Recorder(const std::filesystem::path& file, const RecordingStart& start,
                   std::function<void(std::string_view)> told)
    : file_(std::make_unique<LineFile>(file, "the recording", std::move(told))),
      out_(*file_),
      fps_(start.fps) {
  write_header(start);
}

Recorder::Recorder(std::ostream& out, const RecordingStart& start) : out_(out), fps_(start.fps) {
  write_header(start);
}

void Recorder::write_header(const RecordingStart& start) {
  write("# A session recorded by zamrosa --record. Replay it with");
  write("#   zamrosa --headless --script FILE");
  write("# whose trace equals the session's own --trace, line for line.");
  for (const auto& note : start.notes) write("# " + note);
  write("host screen " + std::to_string(start.screen.width) + " " +
        std::to_string(start.screen.height));
  write(std::string("host android ") + (start.android ? "on" : "off"));
  write(std::string("host editor ") + (start.editor ? "on" : "off"));
  write("host fps " + std::to_string(start.fps));
  for (const auto& pref : start.prefs) {
    if (!one_word(pref.key)) {
      write("# the stored key " + script_quoted(pref.key) + " cannot be set by a script line");
      continue;
    }
    write("host pref " + pref.key + " " +
          (pref.integer ? std::to_string(pref.value) : script_quoted(pref.text)));
  }
}

void Recorder::write(const std::string& line) {
  out_ << line << '\n';
  out_.flush();  // line by line: a killed session keeps every whole line
}

void Recorder::frames_to(std::uint64_t tick) {
  // A tick at or before next_ writes nothing, so no frame is run twice.
  if (tick > next_) write("frames " + std::to_string(tick - next_));
  next_ = std::max(next_, tick);
}

void Recorder::frame(std::uint64_t tick) {
  tick_ = tick;
  ran_ = true;
  frame_input_ = false;
}

void Recorder::input(const std::string& line) {
  // From next_ 0, a first input at tick 5 writes "frames 5" for ticks 0 to 4, then its own line
  // for tick 5, leaving next_ at 6. A second in that frame becomes an `also` line and adds no
  // frame.
  if (frame_input_) {
    write("also " + line);
    return;
  }
  // The input line runs the frame at tick_ itself.
  frames_to(tick_);
  write(line);
  next_ = tick_ + 1;
  frame_input_ = true;
}

void Recorder::note(const std::string& text) { write("# " + text); }

void Recorder::frame_done() {
  // At 60 fps from next_ 0, tick 59 is the first to write: "frames 60".
  if (tick_ + 1 >= next_ + static_cast<std::uint64_t>(fps_)) frames_to(tick_ + 1);
}

void Recorder::finish() {
  // Before any frame, tick_ is 0 too and would add one that never ran.
  if (ran_) frames_to(tick_ + 1);
}

std::string masked_token(std::string_view token) {
  std::string stand_in(token.size(), 'x');
  // A token of 40 characters keeps its last four after 36 x's; one of 15 is all x's.
  if (token.size() >= kTokenTailShownFrom)
    stand_in.replace(token.size() - 4, 4, token.substr(token.size() - 4));
  return stand_in;
}

void Recorder::delivered(const Input& in) {
  if (const auto* token = std::get_if<input::PushToken>(&in)) {
    input(to_line(input::PushToken{masked_token(token->token)}));
    return;
  }
  const std::string line = to_line(in);
  // note() puts the "# " back, so it is cut here.
  if (line.starts_with('#'))
    note(line.substr(2));
  else
    input(line);
}

}  // namespace zamrosa
