// The process-wide services an engine is made with.
#pragma once

namespace zamrosa {

class System;
class Prefs;
class AdSdk;
class JavaBridge;
class PushClient;

struct EngineServices {
  System& system;
  Prefs& prefs;
  AdSdk& ads;
  JavaBridge& java;
  PushClient& push;
};

}  // namespace zamrosa
