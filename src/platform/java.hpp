// A bridge to the handset's Java classes, as the share sheet uses it.
// Handles are plain ids that live for one task step.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace zamrosa {

struct JavaClass {
  std::uint32_t id = 0;
};

struct JavaObject {
  std::uint32_t id = 0;
};

// An argument is a text or an object.
using JavaArg = std::variant<std::string, JavaObject>;

// A call that the Java side refused (no such class, field or method).
class JavaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JavaBridge {
 public:
  virtual ~JavaBridge() = default;

  virtual JavaClass find_class(std::string_view name) = 0;
  virtual JavaObject new_object(std::string_view class_name, std::span<const JavaArg> args) = 0;
  virtual std::string static_text(JavaClass cls, std::string_view field) = 0;
  virtual JavaObject static_object(JavaClass cls, std::string_view field) = 0;
  virtual JavaObject call_object(JavaObject target, std::string_view method,
                                 std::span<const JavaArg> args) = 0;
  virtual JavaObject call_static_object(JavaClass cls, std::string_view method,
                                        std::span<const JavaArg> args) = 0;
  virtual void call_void(JavaObject target, std::string_view method,
                         std::span<const JavaArg> args) = 0;
  // The activity now in the foreground.
  virtual JavaObject current_activity() = 0;
};

}  // namespace zamrosa
