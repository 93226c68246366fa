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
};

namespace commands {

// Lines that run frames of their own.
struct Frames {
  int count = 0;
};
struct Seconds {
  double seconds = 0;  // turned into frames at the host's frame rate
};

// Input lines: each delivers one input and runs one frame, together with the
// `also` lines right after it.
struct Press {
  Target target;
};
struct Call {
  Target target;
  std::string handler;
};
struct Focus {
  bool on = false;
};
struct BackKey {
  bool down = false;
};
struct Screen {
  ScreenSize size;
};
// `ad KIND EVENT [TEXT]`: to the ad of that kind the event concerns.
struct Ad {
  bool banner = false;
  AdEvent event = AdEvent::loaded;
  std::string error;  // for `failed`
};
// `ad KIND #N EVENT [TEXT]`: to the N-th ad the app made.
struct NumberedAd {
  bool banner = false;
  std::uint32_t number = 0;
  std::string number_word;  // "#N" as the line wrote it, for messages
  AdEvent event = AdEvent::loaded;
  std::string error;
};
struct Share {
  bool choose = false;
};
struct PushToken {
  std::string token;
};
struct PushMessage {
  std::string sender;
};
using Input = std::variant<Press, Call, Focus, BackKey, Screen, Ad, NumberedAd, Share, PushToken,
                           PushMessage>;

// `java fail NAME`: runs no frame.
struct JavaFail {
  std::string name;
};

// `expect` lines: run no frame.
struct ExpectActive {
  Target target;
  bool active = false;  // `expect active`, else `expect inactive`
};
struct NotStored {};
struct ExpectPref {
  std::string key;
  std::variant<NotStored, long long, std::string> value;
};
struct ExpectScene {
  std::string name;
};
struct ExpectLog {
  std::string text;
};
struct ExpectUrl {
  std::string url;
};
struct ExpectQuit {};
struct ExpectErrors {
  long long count = 0;
};
using Expect = std::variant<ExpectActive, ExpectPref, ExpectScene, ExpectLog, ExpectUrl, ExpectQuit,
                            ExpectErrors>;

using Command = std::variant<Frames, Seconds, Input, JavaFail, Expect>;

}  // namespace commands
}  // namespace zamrosa
