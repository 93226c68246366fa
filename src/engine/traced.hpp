// Decorators that report every call the app makes to the host's services as
// an event ("sleep", "url", "log", "indicator", "ad", "java") and then pass it
// on. Every host traces the same way, whatever it does with the call.
#pragma once

#include <map>
#include <string>

#include "engine/events.hpp"
#include "platform/ads.hpp"
#include "platform/errors.hpp"
#include "platform/java.hpp"
#include "platform/system.hpp"

namespace zamrosa {

// A text as the trace quotes it: in double quotes, with \" and \\ escaped.
std::string trace_quote(std::string_view text);

// Queries pass straight to the wrapped system and leave no event; the calls that act are defined
// out of line. The wrapped object is held by reference, so it must outlive this one.
class TracedSystem final : public System {
 public:
  TracedSystem(System& inner, EventSink* events) : inner_(inner), events_(events) {}
  void set_sleep_timeout(int timeout) override;
  [[nodiscard]] ScreenSize screen() const override { return inner_.screen(); }
  [[nodiscard]] ScreenOrientation orientation() const override { return inner_.orientation(); }
  [[nodiscard]] bool is_android() const override { return inner_.is_android(); }
  [[nodiscard]] bool key_held(int key_code) const override { return inner_.key_held(key_code); }
  [[nodiscard]] bool in_editor() const override { return inner_.in_editor(); }
  void set_activity_indicator_style(int style) override;
  void start_activity_indicator() override;
  void open_url(std::string_view url) override;
  void log(std::string_view line) override;
  void quit() override;

 private:
  void emit(std::string_view kind, std::string_view detail) const {
    // A null sink is allowed and turns tracing off, so callers of emit need no test of their own.
    if (events_ != nullptr) events_->event(kind, detail);
  }
  System& inner_;
  EventSink* events_;
  // Set from construction, so there is a defined style even when the indicator starts before one
  // is chosen.
  int indicator_style_ = kIndicatorLarge;
};

// Banners and interstitials share one handle type, and load, dispose, register_with and
// set_callbacks accept either. What a handle stands for therefore has to be remembered when it is
// created.
class TracedAds final : public AdSdk {
 public:
  TracedAds(AdSdk& inner, EventSink* events) : inner_(inner), events_(events) {}
  void start() override;
  void set_url_prefix(std::string_view prefix) override;
  AdHandle create_banner(std::string_view placement, AdSize size) override;
  AdHandle create_interstitial(std::string_view placement) override;
  void register_with(AdHandle ad, ObjectRef object) override;
  void set_callbacks(AdHandle ad, AdCallbacks callbacks) override;
  void load(AdHandle ad) override;
  void show_banner(AdHandle banner, AdPosition position) override;
  void show_interstitial(AdHandle interstitial) override;
  void dispose(AdHandle ad) override;

 private:
  void emit(std::string_view detail) const {
    if (events_ != nullptr) events_->event("ad", detail);
  }
  // Being const, this can look in is_banner_ but cannot add an entry for an unknown handle.
  [[nodiscard]] std::string kind(AdHandle ad) const;
  AdSdk& inner_;
  EventSink* events_;
  std::map<std::uint32_t, bool> is_banner_;
};

// Java calls name their class or object by handle alone, so the names a reader of the trace needs
// are kept on this side.
class TracedJava final : public JavaBridge {
 public:
  TracedJava(JavaBridge& inner, EventSink* events) : inner_(inner), events_(events) {}
  JavaClass find_class(std::string_view name) override;
  JavaObject new_object(std::string_view class_name, std::span<const JavaArg> args) override;
  std::string static_text(JavaClass cls, std::string_view field) override;
  JavaObject static_object(JavaClass cls, std::string_view field) override;
  JavaObject call_object(JavaObject target, std::string_view method,
                         std::span<const JavaArg> args) override;
  JavaObject call_static_object(JavaClass cls, std::string_view method,
                                std::span<const JavaArg> args) override;
  void call_void(JavaObject target, std::string_view method,
                 std::span<const JavaArg> args) override;
  JavaObject current_activity() override;

 private:
  // Returns exactly what fn returns, void included, so one wrapper serves call_void as well as the
  // calls that give an object or a text. The body is not in this header, so it can be used only in
  // the source file that defines it.
  template <class F>
  auto traced(const std::string& call, F&& fn) -> decltype(fn());
  [[nodiscard]] std::string class_name(JavaClass cls) const;
  JavaBridge& inner_;
  EventSink* events_;
  // find_class is the one call that takes a name and gives back its JavaClass; the static calls
  // later bring only the handle.
  std::map<std::uint32_t, std::string> class_names_;
};

}  // namespace zamrosa
