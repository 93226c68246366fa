/*
 * Sits between the game and the system, ad and Java interfaces: calls are written as trace lines
 * and passed on to the wrapped `inner_` object. System and ad calls are written before they are
 * forwarded, so the line stands even if the inner call fails. Java calls are written afterwards,
 * because their lines end with the result or the error. Ad handles and Java classes are remembered
 * as they are obtained, so that later lines can describe them by kind or name instead of by
 * number.
 */
#include "engine/traced.hpp"

#include "engine/scene.hpp"

namespace zamrosa {

// Puts a backslash before each quote and backslash, so the closing quote stays unambiguous: a"b
// becomes "a\"b". Other characters, line breaks included, pass through unchanged.
std::string trace_quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

void TracedSystem::set_sleep_timeout(int timeout) {
  emit("sleep", std::to_string(timeout));
  inner_.set_sleep_timeout(timeout);
}

// Writes no line of its own: the style is kept until the indicator starts, and that line reports
// it.
void TracedSystem::set_activity_indicator_style(int style) {
  indicator_style_ = style;
  inner_.set_activity_indicator_style(style);
}

void TracedSystem::start_activity_indicator() {
  emit("indicator", std::to_string(indicator_style_));
  inner_.start_activity_indicator();
}

void TracedSystem::open_url(std::string_view url) {
  emit("url", url);
  inner_.open_url(url);
}

void TracedSystem::log(std::string_view line) {
  emit("log", line);
  inner_.log(line);
}

void TracedSystem::quit() {
  emit("quit", "");
  inner_.quit();
}

// Depends on the create methods having stored the handle; one they did not return, or one already
// disposed of, gives "unknown".
std::string TracedAds::kind(AdHandle ad) const {
  auto it = is_banner_.find(ad.id);
  if (it == is_banner_.end()) return "unknown";
  return it->second ? "banner" : "interstitial";
}

void TracedAds::start() {
  emit("start");
  inner_.start();
}

void TracedAds::set_url_prefix(std::string_view prefix) {
  emit("url-prefix " + std::string(prefix));
  inner_.set_url_prefix(prefix);
}

AdHandle TracedAds::create_banner(std::string_view placement, AdSize size) {
  // The handle does not exist yet, so the line identifies the banner by placement and size, as in
  // "banner create menu 320x50".
  emit("banner create " + std::string(placement) + " " + std::to_string(size.width) + "x" +
       std::to_string(size.height));
  const AdHandle ad = inner_.create_banner(placement, size);
  is_banner_[ad.id] = true;
  return ad;
}

AdHandle TracedAds::create_interstitial(std::string_view placement) {
  emit("interstitial create " + std::string(placement));
  const AdHandle ad = inner_.create_interstitial(placement);
  is_banner_[ad.id] = false;
  return ad;
}

void TracedAds::register_with(AdHandle ad, ObjectRef object) {
  // The name is asked for only when the reference is valid; otherwise "(none)" takes its place.
  emit(kind(ad) + " register " + std::string(object.valid() ? object.name() : "(none)"));
  inner_.register_with(ad, object);
}

void TracedAds::set_callbacks(AdHandle ad, AdCallbacks callbacks) {
  emit(kind(ad) + " callbacks");
  // Handed on unwrapped, so a callback that runs later adds no line here.
  inner_.set_callbacks(ad, std::move(callbacks));
}

void TracedAds::load(AdHandle ad) {
  emit(kind(ad) + " load");
  inner_.load(ad);
}

void TracedAds::show_banner(AdHandle banner, AdPosition position) {
  const char* where = position == AdPosition::top      ? "top"
                      : position == AdPosition::bottom ? "bottom"
                                                       : "custom";
  emit(kind(banner) + " show " + where);
  inner_.show_banner(banner, position);
}

void TracedAds::show_interstitial(AdHandle interstitial) {
  emit(kind(interstitial) + " show");
  inner_.show_interstitial(interstitial);
}

void TracedAds::dispose(AdHandle ad) {
  // The kind has to be read before the entry is erased below, or the line would say "unknown".
  emit(kind(ad) + " dispose");
  inner_.dispose(ad);
  is_banner_.erase(ad.id);
}

namespace {
std::string object_text(JavaObject o) {
  if (o.id == 0) return "null";
  // Appended rather than "#" + text: GCC 12 at -O3 warns falsely on the latter.
  std::string out = "#";
  out += std::to_string(o.id);
  return out;
}

// Texts are quoted and objects are not, so the text "#7" and object 7 stay distinct: ("#7", #7,
// null).
std::string args_text(std::span<const JavaArg> args) {
  std::string out = "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out += ", ";
    if (const auto* text = std::get_if<std::string>(&args[i]))
      out += trace_quote(*text);
    else
      out += object_text(std::get<JavaObject>(args[i]));
  }
  return out + ")";
}
}  // namespace

// A class that find_class() did not return here is shown by number, as "class#5".
std::string TracedJava::class_name(JavaClass cls) const {
  auto it = class_names_.find(cls.id);
  return it == class_names_.end() ? "class#" + std::to_string(cls.id) : it->second;
}

// Runs `fn` once and returns its result unchanged. A JavaError is traced and rethrown, so callers
// see the same failure as without tracing; any other exception passes through with no line.
template <class F>
auto TracedJava::traced(const std::string& call, F&& fn) -> decltype(fn()) {
  const auto emit = [&](const std::string& line) {
    // Without an event sink the line is dropped, but the Java call still runs.
    if (events_ != nullptr) events_->event("java", line);
  };
  try {
    // A void result cannot be stored in a variable, so this case needs its own branch, chosen at
    // compile time.
    if constexpr (std::is_void_v<decltype(fn())>) {
      fn();
      emit(call);
    } else {
      auto result = fn();
      if constexpr (std::is_same_v<decltype(result), std::string>)
        emit(call + " -> " + trace_quote(result));
      else if constexpr (std::is_same_v<decltype(result), JavaObject>)
        emit(call + " -> " + object_text(result));
      else
        emit(call + " -> class#" + std::to_string(result.id));
      return result;
    }
  } catch (const JavaError& e) {
    emit(call + " -> error: " + e.what());
    throw;
  }
}

JavaClass TracedJava::find_class(std::string_view name) {
  const JavaClass cls =
      traced("find-class " + std::string(name), [&] { return inner_.find_class(name); });
  // Reached only when the lookup did not throw, so a failed one leaves no name behind.
  class_names_[cls.id] = std::string(name);
  return cls;
}

JavaObject TracedJava::new_object(std::string_view class_name, std::span<const JavaArg> args) {
  return traced("new-object " + std::string(class_name) + args_text(args),
                [&] { return inner_.new_object(class_name, args); });
}

std::string TracedJava::static_text(JavaClass cls, std::string_view field) {
  return traced("static-text " + class_name(cls) + "." + std::string(field),
                [&] { return inner_.static_text(cls, field); });
}

JavaObject TracedJava::static_object(JavaClass cls, std::string_view field) {
  return traced("static-object " + class_name(cls) + "." + std::string(field),
                [&] { return inner_.static_object(cls, field); });
}

JavaObject TracedJava::call_object(JavaObject target, std::string_view method,
                                   std::span<const JavaArg> args) {
  return traced("call-object " + object_text(target) + "." + std::string(method) + args_text(args),
                [&] { return inner_.call_object(target, method, args); });
}

JavaObject TracedJava::call_static_object(JavaClass cls, std::string_view method,
                                          std::span<const JavaArg> args) {
  return traced(
      "call-static-object " + class_name(cls) + "." + std::string(method) + args_text(args),
      [&] { return inner_.call_static_object(cls, method, args); });
}

void TracedJava::call_void(JavaObject target, std::string_view method,
                           std::span<const JavaArg> args) {
  traced("call-void " + object_text(target) + "." + std::string(method) + args_text(args),
         [&] { inner_.call_void(target, method, args); });
}

JavaObject TracedJava::current_activity() {
  return traced("current-activity", [&] { return inner_.current_activity(); });
}

}  // namespace zamrosa
