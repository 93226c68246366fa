// The headless script's lines as typed commands: what each line says, read
// and checked once by the reader, so that the runner never parses text.
#pragma once

#include <string>
#include <variant>

#include "engine/input.hpp"

namespace zamrosa {

// Each command compares whole, so that what a line reads as can be checked.
namespace commands {

// Lines that run frames of their own.
struct Frames {
  int count = 0;
  friend bool operator==(const Frames&, const Frames&) = default;
};
struct Seconds {
  double seconds = 0;  // turned into frames at the host's frame rate
  friend bool operator==(const Seconds&, const Seconds&) = default;
};

// Input lines: each delivers one input and runs one frame, together with the
// `also` lines right after it.
using input::Ad;
using input::BackKey;
using input::Call;
using input::Focus;
using input::NumberedAd;
using input::Press;
using input::PushMessage;
using input::PushToken;
using input::Screen;
using input::Share;
using Input = zamrosa::Input;

// `java fail NAME`: runs no frame.
struct JavaFail {
  std::string name;
  friend bool operator==(const JavaFail&, const JavaFail&) = default;
};

// `expect` lines: run no frame.
struct ExpectActive {
  Target target;
  bool active = false;  // `expect active`, else `expect inactive`
  friend bool operator==(const ExpectActive&, const ExpectActive&) = default;
};
struct NotStored {
  friend bool operator==(const NotStored&, const NotStored&) = default;
};
struct ExpectPref {
  std::string key;
  std::variant<NotStored, long long, std::string> value;
  friend bool operator==(const ExpectPref&, const ExpectPref&) = default;
};
struct ExpectScene {
  std::string name;
  friend bool operator==(const ExpectScene&, const ExpectScene&) = default;
};
struct ExpectLog {
  std::string text;
  friend bool operator==(const ExpectLog&, const ExpectLog&) = default;
};
struct ExpectUrl {
  std::string url;
  friend bool operator==(const ExpectUrl&, const ExpectUrl&) = default;
};
struct ExpectQuit {
  friend bool operator==(const ExpectQuit&, const ExpectQuit&) = default;
};
struct ExpectErrors {
  long long count = 0;
  friend bool operator==(const ExpectErrors&, const ExpectErrors&) = default;
};
using Expect = std::variant<ExpectActive, ExpectPref, ExpectScene, ExpectLog, ExpectUrl, ExpectQuit,
                            ExpectErrors>;

using Command = std::variant<Frames, Seconds, Input, JavaFail, Expect>;

}  // namespace commands
}  // namespace zamrosa
