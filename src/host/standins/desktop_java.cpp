/*
 * Plays the Java side of a text share in memory, so that the app gets answers with no JVM.
 * new_object makes an intent, call_object fills it in, call_static_object wraps it in a chooser,
 * and call_void hands that chooser to the activity, which leaves the outcome in sheet_. Handles
 * are keys into objects_ that last until end_step, so a share has to be finished within one step.
 * Each bridge call passes check_fail before its own checks.
 */
#include "host/standins/desktop_java.hpp"

namespace zamrosa {
namespace {
constexpr std::string_view kIntent = "android.content.Intent";
constexpr std::string_view kActivity = "android.app.Activity";

const std::map<std::string_view, std::string_view>& intent_constants() {
  static const std::map<std::string_view, std::string_view> constants = {
      {"ACTION_SEND", "android.intent.action.SEND"},
      {"ACTION_CHOOSER", "android.intent.action.CHOOSER"},
      {"EXTRA_SUBJECT", "android.intent.extra.SUBJECT"},
      {"EXTRA_TEXT", "android.intent.extra.TEXT"},
      {"EXTRA_TITLE", "android.intent.extra.TITLE"},
      {"EXTRA_INTENT", "android.intent.extra.INTENT"},
  };
  return constants;
}

// The result refers into the caller's arguments and must not outlive them. An absent argument and
// one of another type get the same error, which counts from one: i = 1 is reported as argument 2.
const std::string& text_arg(std::span<const JavaArg> args, std::size_t i, std::string_view method) {
  if (i >= args.size() || !std::holds_alternative<std::string>(args[i]))
    throw JavaError("java.lang.NoSuchMethodError: " + std::string(method) +
                    " takes a text as argument " + std::to_string(i + 1));
  return std::get<std::string>(args[i]);
}
}  // namespace

// The request is cleared before the throw, so it fails one call and a retry goes through.
void DesktopJavaBridge::check_fail(std::string_view name) {
  if (!fail_next_.empty() && name == fail_next_) {
    fail_next_.clear();
    throw JavaError("java.lang.RuntimeException: " + std::string(name) + " failed (as asked)");
  }
}

DesktopJavaBridge::Object& DesktopJavaBridge::object(JavaObject o) {
  const auto it = objects_.find(o.id);
  if (it == objects_.end()) throw JavaError("java.lang.NullPointerException: no such object");
  return it->second;
}

JavaObject DesktopJavaBridge::add(Object o) {
  const std::uint32_t id = next_id_++;
  objects_.emplace(id, std::move(o));
  added_since_step_ = true;
  return {id};
}

void DesktopJavaBridge::end_step() {
  // Most frames make no object: then there is nothing to let go of.
  if (!added_since_step_) return;
  added_since_step_ = false;
  // With no activity yet, activity_ is empty and differs from every id, so the whole table goes.
  // With activity 1 and intents 2 and 3, only 1 stays and the next object becomes 4.
  std::erase_if(objects_, [this](const auto& entry) { return entry.first != activity_; });
}

JavaClass DesktopJavaBridge::find_class(std::string_view name) {
  check_fail(name);
  if (name != kIntent && name != kActivity)
    throw JavaError("java.lang.ClassNotFoundException: " + std::string(name));
  // A class id is its index plus one, which keeps 0 out of use, and a name asked for again gets
  // its first id. The list only grows, so class ids stay good across steps.
  for (std::size_t i = 0; i < classes_.size(); ++i)
    if (classes_[i] == name) return {static_cast<std::uint32_t>(i + 1)};
  classes_.emplace_back(name);
  return {static_cast<std::uint32_t>(classes_.size())};
}

JavaObject DesktopJavaBridge::new_object(std::string_view class_name,
                                         std::span<const JavaArg> args) {
  check_fail(class_name);
  if (class_name != kIntent)
    throw JavaError("java.lang.ClassNotFoundException: " + std::string(class_name));
  if (!args.empty())
    throw JavaError("java.lang.NoSuchMethodError: Intent() takes no arguments here");
  return add({std::string(kIntent)});
}

std::string DesktopJavaBridge::static_text(JavaClass cls, std::string_view field) {
  check_fail(field);
  if (cls.id == 0 || cls.id > classes_.size() || classes_[cls.id - 1] != kIntent)
    throw JavaError("java.lang.NoSuchFieldError: " + std::string(field));
  auto it = intent_constants().find(field);
  if (it == intent_constants().end())
    throw JavaError("java.lang.NoSuchFieldError: " + std::string(field));
  return std::string(it->second);
}

JavaObject DesktopJavaBridge::static_object(JavaClass cls, std::string_view field) {
  check_fail(field);
  (void)cls;
  throw JavaError("java.lang.NoSuchFieldError: " + std::string(field));
}

JavaObject DesktopJavaBridge::call_object(JavaObject target, std::string_view method,
                                          std::span<const JavaArg> args) {
  check_fail(method);
  Object& o = object(target);
  if (o.class_name != kIntent)
    throw JavaError("java.lang.NoSuchMethodError: " + o.class_name + "." + std::string(method));
  // The right side of an assignment is evaluated first, so a wrong argument throws before the
  // intent changes; putExtra with a key but no value adds no empty extra.
  if (method == "setAction")
    o.action = text_arg(args, 0, method);
  else if (method == "setType")
    o.type = text_arg(args, 0, method);
  else if (method == "putExtra")
    o.extras[text_arg(args, 0, method)] = text_arg(args, 1, method);
  else
    throw JavaError("java.lang.NoSuchMethodError: Intent." + std::string(method));
  return target;  // the setters return the intent itself
}

JavaObject DesktopJavaBridge::call_static_object(JavaClass cls, std::string_view method,
                                                 std::span<const JavaArg> args) {
  check_fail(method);
  if (cls.id == 0 || cls.id > classes_.size() || classes_[cls.id - 1] != kIntent ||
      method != "createChooser")
    throw JavaError("java.lang.NoSuchMethodError: " + std::string(method));
  if (args.size() != 2 || !std::holds_alternative<JavaObject>(args[0]))
    throw JavaError("java.lang.NoSuchMethodError: createChooser(Intent, CharSequence)");
  Object chooser{std::string(kIntent)};
  chooser.action = "android.intent.action.CHOOSER";
  // The chooser keeps the intent's id, not a copy, so changes made to the intent before
  // startActivity still show. The lookup below is made for its throw alone: a dead handle is
  // refused here, not when the sheet opens.
  chooser.target = std::get<JavaObject>(args[0]).id;
  (void)object(std::get<JavaObject>(args[0]));
  chooser.title = text_arg(args, 1, method);
  return add(std::move(chooser));
}

void DesktopJavaBridge::call_void(JavaObject target, std::string_view method,
                                  std::span<const JavaArg> args) {
  check_fail(method);
  Object& o = object(target);
  if (o.class_name != kActivity || method != "startActivity")
    throw JavaError("java.lang.NoSuchMethodError: " + o.class_name + "." + std::string(method));
  if (args.size() != 1 || !std::holds_alternative<JavaObject>(args[0]))
    throw JavaError("java.lang.NoSuchMethodError: startActivity(Intent)");
  const Object& chooser = object(std::get<JavaObject>(args[0]));
  // A chooser is told from a plain intent by its target alone; an intent started directly is
  // refused.
  if (!chooser.target) throw JavaError("android.content.ActivityNotFoundException: no chooser");
  const Object& intent = object({*chooser.target});
  if (intent.action != "android.intent.action.SEND" || intent.type != "text/plain")
    throw JavaError("android.content.ActivityNotFoundException: no app takes this intent");
  auto extra = [&](const char* key) {
    auto it = intent.extras.find(key);
    return it == intent.extras.end() ? std::string() : it->second;
  };
  // The sheet copies its texts, so it outlasts end_step, and it replaces one still open. Its title
  // is the chooser's; the intent's own extra title is not read.
  sheet_ = ShareSheet{chooser.title, extra("android.intent.extra.SUBJECT"),
                      extra("android.intent.extra.TEXT")};
}

JavaObject DesktopJavaBridge::current_activity() {
  check_fail("currentActivity");
  // Made at the first request and then reused, since end_step spares it.
  if (!activity_) activity_ = add({std::string(kActivity)}).id;
  return {*activity_};
}

}  // namespace zamrosa
