/*
 * Runs one share at a time through Android's share sheet. A press of shareButton calls
 * ShareText(), which starts a task unless one is in progress; the task builds and launches the
 * intent through the Java bridge, then waits for focus. isProcessing guards the whole span, and
 * focus_changed() supplies the isFocus value that ends it.
 */
#include "outreach/share.hpp"

#include <array>

#include "outreach/store_links.hpp"
#include "platform/java.hpp"
#include "platform/runtime.hpp"
#include "platform/system.hpp"

namespace zamrosa {

namespace {
constexpr std::string_view kAppTitle = "Zamrosa";
constexpr std::string_view kIntentClass = "android.content.Intent";
constexpr std::string_view kChooserTitle = "Share your high score";
}  // namespace

std::string share_text() { return std::string(kAppTitle) + "\n\n" + app_page_link(); }

void SHAREIT::before_first_frame() {
  shareButton.add_listener(*this, [this] { ShareText(); });
}

void SHAREIT::ShareText() {
  if (isProcessing) return;
  // The task's first step runs inside this call, so isProcessing is already set when the press
  // returns.
  start_task("ShareTextInAnroid", ShareTextInAnroid());
}

void SHAREIT::fire_share_intent() {
  JavaBridge& java = runtime().java();
  // Both are needed: the static fields and createChooser are reached through the class, the set
  // and put calls through the object.
  const JavaClass intent_class = java.find_class(kIntentClass);
  const JavaObject intent = java.new_object(kIntentClass, {});
  // Each static field is read just before the call that uses it.
  java.call_object(intent, "setAction",
                   std::array<JavaArg, 1>{java.static_text(intent_class, "ACTION_SEND")});
  java.call_object(intent, "setType", std::array<JavaArg, 1>{std::string("text/plain")});
  java.call_object(intent, "putExtra",
                   std::array<JavaArg, 2>{java.static_text(intent_class, "EXTRA_SUBJECT"),
                                          std::string(kAppTitle)});
  java.call_object(
      intent, "putExtra",
      std::array<JavaArg, 2>{java.static_text(intent_class, "EXTRA_TEXT"), share_text()});
  const JavaObject activity = java.current_activity();
  const JavaObject chooser = java.call_static_object(
      intent_class, "createChooser", std::array<JavaArg, 2>{intent, std::string(kChooserTitle)});
  java.call_void(activity, "startActivity", std::array<JavaArg, 1>{chooser});
}

Task SHAREIT::ShareTextInAnroid() {
  isProcessing = true;
  // In the editor the Java calls are skipped, but the guard still waits for focus below.
  if (!system().in_editor()) {
    try {
      fire_share_intent();
    } catch (const std::exception&) {
      // Reported first; then the guard is lifted, or the button would stay
      // dead until the app restarts.
      runtime().report_current_exception("ShareTextInAnroid");
      isProcessing = false;
      // Leaves without the focus wait, as the guard has already been lifted.
      co_return;
    }
  }
  co_await wait_until([this] { return isFocus; });
  isProcessing = false;
}

}  // namespace zamrosa
