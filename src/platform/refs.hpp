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
class ObjectRef;
class Behaviour;

namespace detail {
// What a handle reads of an object without a call into the engine: one record
// per object, in an array that its scene's anchor points to.
struct ObjectSlot {
  std::uint32_t generation = 1;  // bumped when the object is destroyed
  std::int32_t parent = -1;      // index of the parent object, -1 at the top
  bool alive = true;
  bool active_self = true;
};

// A scene as its handles reach it. The engine pools anchors and never frees
// them, so a handle may always read one; an anchor whose serial differs from
// the handle's has passed to a later scene, or to none.
struct SceneAnchor {
  std::uint32_t serial = 0;  // 0 while no scene holds it
  std::uint32_t count = 0;
  ObjectSlot* objects = nullptr;
  Scene* scene = nullptr;
  // Bumped by every destroy and when the scene ends, never reset, also not
  // when the anchor passes to another scene: while it holds, every handle
  // found living under it still lives.
  std::uint64_t lives = 0;
  // Bumped by every change of an object's own flag in the scene.
  std::uint64_t switches = 0;
};

// Where an unassigned handle points: no object is in it, so the check needs
// no separate test for null.
inline SceneAnchor no_scene;

// Out of line and cold, so that the checks that call them stay small.
[[noreturn]] void throw_unassigned_list();
[[noreturn]] void throw_outside(int i, int size);
[[noreturn]] void throw_dead(const ObjectRef& ref);
// A flag that changes: the scene traces it and schedules creation calls.
void switch_active(const ObjectRef& ref, bool active);
}  // namespace detail

class ObjectList;

// An object of a scene: the scene's anchor and serial, an index into its
// object table and the generation the object's slot had when the handle was
// made. Serials are never reused, so a handle into a scene that has ended is
// dead even when a later scene takes over its anchor or its memory.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(detail::SceneAnchor* anchor, std::uint32_t index, std::uint32_t generation)
      : anchor_(anchor), serial_(anchor->serial), index_(index), generation_(generation) {}

  // True while the handle names a living object.
  [[nodiscard]] bool valid() const { return live_slot() != nullptr; }

  // Inline: setting the flag an object already has is the common case (the
  // unlock pass does it 55 times a frame).
  void set_active(bool active) const {
    const detail::ObjectSlot* slot = live_slot();
    if (slot == nullptr) [[unlikely]]
      detail::throw_dead(*this);
    if (slot->active_self != active) detail::switch_active(*this, active);
  }
  [[nodiscard]] bool active_self() const {
    const detail::ObjectSlot* slot = live_slot();
    if (slot == nullptr) [[unlikely]]
      detail::throw_dead(*this);
    return slot->active_self;
  }
  [[nodiscard]] std::string_view name() const;
  // Destroys the object with its children and behaviours.
  void destroy() const;

  // The scene the handle belongs to, or null once that scene has ended.
  [[nodiscard]] Scene* scene() const {
    return anchor_->serial == serial_ ? anchor_->scene : nullptr;
  }
  [[nodiscard]] std::uint32_t serial() const { return serial_; }
  [[nodiscard]] std::uint32_t index() const { return index_; }
  [[nodiscard]] std::uint32_t generation() const { return generation_; }
  bool operator==(const ObjectRef&) const = default;

 private:
  friend class ObjectList;

  // A destroyed object's slot has a generation no handle made before holds,
  // and no handle is made to it after (Scene::ref), so the generation alone
  // tells whether the object lives.
  [[nodiscard]] const detail::ObjectSlot* live_slot() const {
    if (index_ >= anchor_->count || anchor_->serial != serial_) return nullptr;
    const detail::ObjectSlot& slot = anchor_->objects[index_];
    return slot.generation == generation_ ? &slot : nullptr;
  }

  detail::SceneAnchor* anchor_ = &detail::no_scene;
  std::uint32_t serial_ = 0;  // 0: unassigned
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

// A list field. The list itself may be unassigned, and so may each entry.
class ObjectList {
 public:
  ObjectList() = default;
  explicit ObjectList(std::vector<ObjectRef> items)
      : assigned_(true), size_(static_cast<int>(items.size())), items_(std::move(items)) {}

  // Raises NullReferenceError for an unassigned list and IndexError past the end.
  [[nodiscard]] const ObjectRef& at(int i) const {
    if (!assigned_) [[unlikely]]
      detail::throw_unassigned_list();
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(size_)) [[unlikely]]
      detail::throw_outside(i, size_);
    return items_[static_cast<std::size_t>(i)];
  }
  [[nodiscard]] bool assigned() const { return assigned_; }
  [[nodiscard]] int size() const { return size_; }

  // The same as at(i).set_active(active) for i = 0 to n - 1, in that order,
  // raising the same error at the same entry after the same writes; but the
  // entries' handles are checked once for each change of their scene's
  // object lives, only flags that differ are written, and while no flag of
  // the scene has changed since the entries were found to hold `active`,
  // there is nothing to look at (the unlock pass, frame after frame).
  void set_active_first(int n, bool active) const {
    const detail::SceneAnchor& anchor = *checked_anchor_;
    if (n <= settled_ && active == settled_value_ && anchor.switches == settled_switches_ &&
        anchor.lives == checked_lives_) [[likely]]
      return;
    set_active_walk(n, active);
  }

 private:
  // Out of line: what set_active_first() does when it must look.
  void set_active_walk(int n, bool active) const;
  // Entry by entry from `from`, as at() and set_active() do, and then the
  // entries checked again for the next call.
  void set_active_checking(int from, int n, bool active) const;

  bool assigned_ = false;
  int size_ = 0;  // kept, so that the bound check needs no division
  std::vector<ObjectRef> items_;
  // The first checked_ entries lived in checked_anchor_'s scene when its
  // lives counter read checked_lives_; the first settled_ of them held
  // settled_value_ when its switches counter read settled_switches_.
  mutable int checked_ = 0;
  mutable int settled_ = 0;
  mutable bool settled_value_ = false;
  mutable const detail::SceneAnchor* checked_anchor_ = &detail::no_scene;
  mutable std::uint64_t checked_lives_ = 0;
  mutable std::uint64_t settled_switches_ = 0;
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
  // Runs the listener on every click, after the handlers bound in the
  // scene, for as long as `owner`'s object lives (its delayed calls' rule).
  void add_listener(const Behaviour& owner, std::function<void()> listener) const;
  [[nodiscard]] const ObjectRef& object() const { return object_; }

 private:
  ObjectRef object_;
};

}  // namespace zamrosa
