// The desktop stand-in for the Java bridge. It knows the few classes the
// share uses and answers like the handset would: "android.content.Intent"
// with its action and extra constants, its setters and "createChooser", and
// a foreground activity whose "startActivity" opens a share sheet. Anything
// else raises a JavaError, as a missing class or method would.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/java.hpp"

namespace zamrosa {

struct ShareSheet {
  std::string title;
  std::string subject;
  std::string text;
};

class DesktopJavaBridge final : public JavaBridge {
 public:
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

  // The sheet that the last chooser opened, until the user closes it.
  [[nodiscard]] const std::optional<ShareSheet>& sheet() const { return sheet_; }
  void close_sheet() { sheet_.reset(); }
  // Makes the next call naming `name` (a class, field or method) fail, so
  // that the app's failure path can be tried.
  void fail_next(std::string name) { fail_next_ = std::move(name); }
  // Ends the handles given out so far (but the activity's), which live for
  // one task step: the host calls it after each frame. Their ids are never
  // given again, so a handle kept past its step is refused, not misread.
  void end_step();
  // The objects held now, for the tests of what a long run keeps.
  [[nodiscard]] std::size_t objects_held() const { return objects_.size(); }

 private:
  struct Object {
    std::string class_name;
    std::string action = {};
    std::string type = {};
    std::map<std::string, std::string> extras = {};
    std::optional<std::uint32_t> target = {};  // a chooser's intent
    std::string title = {};                    // a chooser's title
  };
  void check_fail(std::string_view name);
  Object& object(JavaObject o);
  JavaObject add(Object o);

  std::vector<std::string> classes_;
  std::map<std::uint32_t, Object> objects_;
  std::uint32_t next_id_ = 1;
  std::optional<std::uint32_t> activity_;
  bool added_since_step_ = false;  // an object was made since the last end_step()
  std::optional<ShareSheet> sheet_;
  std::string fail_next_;
};

}  // namespace zamrosa
