#include "host/window/recorder.hpp"

#include <set>
#include <stdexcept>

#include "engine/scene.hpp"

namespace zamrosa {
namespace {

// A "quoted text" as script lines read it: \" \\ and \n escaped.
std::string script_quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

bool one_word(std::string_view text) {
  return !text.empty() && text.find_first_of(" \t\n\r\v\f") == std::string_view::npos;
}

// The app's log shows the last four characters of a token this long.
constexpr std::size_t kTokenTailShownFrom = 16;

}  // namespace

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
  if (tick > next_) write("frames " + std::to_string(tick - next_));
  next_ = std::max(next_, tick);
}

void Recorder::frame(std::uint64_t tick) {
  tick_ = tick;
  ran_ = true;
  frame_input_ = false;
}

void Recorder::input(const std::string& line) {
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
  if (tick_ + 1 >= next_ + static_cast<std::uint64_t>(fps_)) frames_to(tick_ + 1);
}

void Recorder::finish() {
  if (ran_) frames_to(tick_ + 1);
}

std::optional<std::string> press_line(Scene& scene, const ObjectRef& button) {
  if (!scene.valid(button) || !scene.active_in_hierarchy(button.index())) return std::nullopt;
  const PreparedObject& object = *scene.object_at(button.index()).prepared;
  if (!object.button) return std::nullopt;
  // By name, when the name finds this very object.
  if (!object.name.empty() && scene.find(object.name) == button)
    return "press " + (one_word(object.name) && object.name[0] != '@' && object.name[0] != '"'
                           ? object.name
                           : script_quoted(object.name));
  // Else through a field of the first active behaviour of a class, as a
  // script's @Class target finds it.
  std::set<std::string_view> seen;
  for (auto& b : scene.behaviours()) {
    if (!scene.usable(b)) continue;
    const ClassInfo& cls = b.behaviour->class_info();
    if (!seen.insert(cls.name).second) continue;
    for (const FieldInfo& field : cls.fields) {
      void* at = field.address(*b.behaviour);
      const std::string path = "press @" + std::string(cls.name) + "." + std::string(field.name);
      if (field.kind == FieldKind::object && *static_cast<ObjectRef*>(at) == button) return path;
      if (field.kind == FieldKind::button && static_cast<ButtonRef*>(at)->object() == button)
        return path;
      if (field.kind == FieldKind::object_list) {
        const auto& list = *static_cast<ObjectList*>(at);
        for (int i = 0; i < list.size(); ++i)
          if (list.at(i) == button) return path + "[" + std::to_string(i) + "]";
      }
    }
  }
  return "# a press on \"" + object.name + "\" that no script line can name";
}

std::string ad_line(const TestAd& ad, AdEvent event, std::string_view error) {
  std::string line = std::string("ad ") + (ad.banner ? "banner" : "interstitial") + " #" +
                     std::to_string(ad.handle.id) + " " + std::string(ad_event_word(event));
  if (event == AdEvent::failed && !error.empty()) line += " " + std::string(error);
  return line;
}

std::string focus_line(bool focus) { return focus ? "focus on" : "focus off"; }
std::string key_line(bool down) { return down ? "key back down" : "key back up"; }
std::string screen_line(ScreenSize size) {
  return "screen " + std::to_string(size.width) + " " + std::to_string(size.height);
}
std::string share_line(bool chosen) { return chosen ? "share choose" : "share dismiss"; }

std::string token_line(std::string_view token) {
  std::string stand_in(token.size(), 'x');
  if (token.size() >= kTokenTailShownFrom)
    stand_in.replace(token.size() - 4, 4, token.substr(token.size() - 4));
  return "push token " + stand_in;
}

std::string message_line(std::string_view sender) {
  if (one_word(sender) && sender[0] != '"') return "push message " + std::string(sender);
  return "push message " + script_quoted(sender);
}

}  // namespace zamrosa
