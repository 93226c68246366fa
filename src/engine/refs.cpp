// The handles' operations, carried out by the scene they belong to.
#include <string>

#include "engine/scene.hpp"
#include "platform/behaviour.hpp"
#include "platform/errors.hpp"
#include "platform/runtime.hpp"

namespace zamrosa {

namespace detail {
// The throws live apart from the checks, so that the checks stay small
// inline code: the unlock pass goes through at() and set_active() 55 times a
// frame.
[[gnu::cold]] void throw_unassigned_list() { throw NullReferenceError("the list is not assigned"); }

[[gnu::cold]] void throw_outside(int i, int size) {
  throw IndexError("index " + std::to_string(i) + " is outside a list of " + std::to_string(size));
}

[[gnu::cold]] void throw_dead(const ObjectRef& ref) {
  if (ref.serial() == 0) throw NullReferenceError("the object reference is not assigned");
  if (ref.scene() == nullptr)
    throw NullReferenceError("the object reference belongs to a scene that has ended");
  throw NullReferenceError("the object reference is not assigned or was destroyed");
}

void switch_active(const ObjectRef& ref, bool active) {
  ref.scene()->switch_active(ref.index(), active);
}
}  // namespace detail

namespace {
// The scene of a living object; NullReferenceError otherwise.
Scene& scene_of(const ObjectRef& ref) {
  if (!ref.valid()) [[unlikely]]
    detail::throw_dead(ref);
  return *ref.scene();
}
}  // namespace

std::string_view ObjectRef::name() const {
  return scene_of(*this).object_at(index()).prepared->name;
}

void ObjectRef::destroy() const { scene_of(*this).destroy(*this); }

void ButtonRef::add_listener(const Behaviour& owner, std::function<void()> listener) const {
  ObjectState& o = scene_of(object_).object(object_);
  if (!o.prepared->button) throw NullReferenceError("the object carries no button");
  o.listeners.push_back({owner.game_object(), std::move(listener)});
}

}  // namespace zamrosa
