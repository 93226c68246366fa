// Weak handles to what a scene fills into a behaviour's fields. None of them
// owns anything; using one whose target is unassigned or destroyed raises a
// NullReferenceError at that point.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace zamrosa {

class Scene;

namespace detail {
// Out of line and cold, so that the checks that call them stay small.
[[noreturn]] void throw_unassigned_list();
[[noreturn]] void throw_outside(int i, int size);
}  // namespace detail

// An object of a scene: which scene (a slot of the engine's scene table and
// the serial of the scene that held the slot), an index into its object table
// and the generation the object's slot had when the handle was made. Serials
// are never reused, so a handle into a scene that has ended is dead even when
// a later scene takes its place in the table or in memory.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(std::uint32_t scene_slot, std::uint32_t serial, std::uint32_t index,
            std::uint32_t generation)
      : scene_slot_(scene_slot), serial_(serial), index_(index), generation_(generation) {}

  // True while the handle names a living object.
  [[nodiscard]] bool valid() const;

  void set_active(bool active) const;
  [[nodiscard]] bool active_self() const;
  [[nodiscard]] std::string_view name() const;
  // Destroys the object with its children and behaviours.
  void destroy() const;

  // The scene the handle belongs to, or null once that scene has ended.
  [[nodiscard]] Scene* scene() const;
  [[nodiscard]] std::uint32_t scene_slot() const { return scene_slot_; }
  [[nodiscard]] std::uint32_t serial() const { return serial_; }
  [[nodiscard]] std::uint32_t index() const { return index_; }
  [[nodiscard]] std::uint32_t generation() const { return generation_; }
  bool operator==(const ObjectRef&) const = default;

 private:
  std::uint32_t scene_slot_ = 0;
  std::uint32_t serial_ = 0;  // 0: unassigned
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

// A list field. The list itself may be unassigned, and so may each entry.
class ObjectList {
 public:
  ObjectList() = default;
  explicit ObjectList(std::vector<ObjectRef> items) : assigned_(true), items_(std::move(items)) {}

  // Raises NullReferenceError for an unassigned list and IndexError past the end.
  [[nodiscard]] const ObjectRef& at(int i) const {
    if (!assigned_) [[unlikely]]
      detail::throw_unassigned_list();
    if (i < 0 || i >= size()) [[unlikely]]
      detail::throw_outside(i, size());
    return items_[static_cast<std::size_t>(i)];
  }
  [[nodiscard]] bool assigned() const { return assigned_; }
  [[nodiscard]] int size() const { return static_cast<int>(items_.size()); }

 private:
  bool assigned_ = false;
  std::vector<ObjectRef> items_;
};

// A picture named by the scene; drawing an unassigned one draws nothing.
class TextureRef {
 public:
  TextureRef() = default;
  explicit TextureRef(std::uint32_t id) : id_(id + 1) {}
  [[nodiscard]] bool assigned() const { return id_ != 0; }
  [[nodiscard]] std::uint32_t id() const { return id_ - 1; }
  bool operator==(const TextureRef&) const = default;

 private:
  std::uint32_t id_ = 0;
};

// The button carried by a scene object.
class ButtonRef {
 public:
  ButtonRef() = default;
  explicit ButtonRef(ObjectRef object) : object_(object) {}
  // Runs the listener on every click, after the handlers bound in the scene.
  void add_listener(std::function<void()> listener) const;
  [[nodiscard]] const ObjectRef& object() const { return object_; }

 private:
  ObjectRef object_;
};

}  // namespace zamrosa
