// What a host hands the engine, as data: keys, focus, the screen, presses and
// handler calls, SDK and push events, the share sheet's close. Every host
// builds these and gives them to Engine::deliver(); the script reads them
// from lines and a recording writes them back as lines (host/input_line).
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "engine/ad_events.hpp"
#include "platform/refs.hpp"
#include "platform/system.hpp"

namespace zamrosa {

struct ClassInfo;

// How a line names a scene object: NAME, @Class, @Class.field or
// @Class.field[i].
struct Target {
  std::string name;  // an object name, or the class after '@'
  bool by_class = false;
  std::string field;
  std::optional<int> index;
  friend bool operator==(const Target&, const Target&) = default;
};

// A target that names nothing a line could act on, or an input that could
// not do what it says (a press on an object with no button); the message
// says which.
class TargetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace input {

// Clicks the button on `target`, or on `button` when a host hit it itself
// (then `target` is left empty).
struct Press {
  Target target;
  ObjectRef button = {};
  friend bool operator==(const Press&, const Press&) = default;
};
// Calls a handler as a bound button would: for `@Class`, on that behaviour
// alone, otherwise on every behaviour of the object that has it.
struct Call {
  Target target;
  std::string handler;
  friend bool operator==(const Call&, const Call&) = default;
};
struct Focus {
  bool on = false;
  friend bool operator==(const Focus&, const Focus&) = default;
};
struct BackKey {
  bool down = false;
  friend bool operator==(const BackKey&, const BackKey&) = default;
};
struct Screen {
  ScreenSize size;
  friend bool operator==(const Screen& a, const Screen& b) {
    return a.size.width == b.size.width && a.size.height == b.size.height;
  }
};
// An event to the ad of that kind it concerns.
struct Ad {
  bool banner = false;
  AdEvent event = AdEvent::loaded;
  std::string error;  // for `failed`
  // The ad a network's timer meant it for (0: none): dropped when another
  // has become the newest of the kind by the time it arrives. No line has it.
  std::uint32_t meant_for = 0;
  friend bool operator==(const Ad& a, const Ad& b) {
    return a.banner == b.banner && a.event == b.event && a.error == b.error;
  }
};
// An event to the N-th ad the app made (banners and interstitials counted
// together), as a recording names it.
struct NumberedAd {
  bool banner = false;
  std::uint32_t number = 0;
  std::string number_word;  // "#N" as a line wrote it, for messages
  AdEvent event = AdEvent::loaded;
  std::string error;
  friend bool operator==(const NumberedAd&, const NumberedAd&) = default;
};
// The user picks a target in the open share sheet, or dismisses it.
struct Share {
  bool choose = false;
  friend bool operator==(const Share&, const Share&) = default;
};
struct PushToken {
  std::string token;
  friend bool operator==(const PushToken&, const PushToken&) = default;
};
struct PushMessage {
  std::string sender;
  friend bool operator==(const PushMessage&, const PushMessage&) = default;
};

}  // namespace input

using Input =
    std::variant<input::Press, input::Call, input::Focus, input::BackKey, input::Screen, input::Ad,
                 input::NumberedAd, input::Share, input::PushToken, input::PushMessage>;

// Presses and calls run in the press stage; the rest in the input stage.
[[nodiscard]] inline bool is_press(const Input& in) {
  return std::holds_alternative<input::Press>(in) || std::holds_alternative<input::Call>(in);
}
// Reports of the handset's services: their host carries them out.
[[nodiscard]] inline bool is_service_report(const Input& in) {
  return std::holds_alternative<input::Ad>(in) || std::holds_alternative<input::NumberedAd>(in) ||
         std::holds_alternative<input::PushToken>(in) ||
         std::holds_alternative<input::PushMessage>(in);
}

class Engine;

// The part of an input that the host's own services carry out: the keys and
// the screen it keeps, the share sheet, the ad network, the push client.
class HostInputs {
 public:
  // Called by deliver() for a service report: true when the services have
  // taken it now and bring it back themselves (a JVM's report queue); false
  // to have it queued for the next input stage, where apply() gets it.
  virtual bool arrive(Engine& engine, const Input& in) {
    (void)engine;
    (void)in;
    return false;
  }
  // In the input stage: carries out a key, screen, share or service input.
  // Returns the input as it took effect, for a recording (an ad event
  // numbered by the ad it reached), or nothing when it reached nobody.
  virtual std::optional<Input> apply(Engine& engine, const Input& in) = 0;

 protected:
  ~HostInputs() = default;
};

// Hears every input at the moment it takes effect, as it took effect: the
// window's recorder.
class InputObserver {
 public:
  // A press that no line can name comes as a Press whose target is empty
  // and whose button is the object pressed.
  virtual void delivered(const Input& in) = 0;

 protected:
  ~InputObserver() = default;
};

}  // namespace zamrosa
