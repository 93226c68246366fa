// The headless script's lines as typed commands: what each line says, read
// and checked once by the reader, so that the runner never parses text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "engine/ad_reports.hpp"
#include "platform/system.hpp"

namespace zamrosa {

// NAME, @Class, @Class.field or @Class.field[i].
struct Target {
  std::string name;  // an object name, or the class after '@'
  bool by_class = false;
  std::string field;
  std::optional<int> index;
  friend bool operator==(const Target&, const Target&) = default;
};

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
struct Press {
  Target target;
  friend bool operator==(const Press&, const Press&) = default;
};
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
// `ad KIND EVENT [TEXT]`: to the ad of that kind the event concerns.
struct Ad {
  bool banner = false;
  AdEvent event = AdEvent::loaded;
  std::string error;  // for `failed`
  friend bool operator==(const Ad&, const Ad&) = default;
};
// `ad KIND #N EVENT [TEXT]`: to the N-th ad the app made.
struct NumberedAd {
  bool banner = false;
  std::uint32_t number = 0;
  std::string number_word;  // "#N" as the line wrote it, for messages
  AdEvent event = AdEvent::loaded;
  std::string error;
  friend bool operator==(const NumberedAd&, const NumberedAd&) = default;
};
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
using Input = std::variant<Press, Call, Focus, BackKey, Screen, Ad, NumberedAd, Share, PushToken,
                           PushMessage>;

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
