// The handles' operations, carried out by the scene they belong to.
#include <algorithm>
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

void ObjectList::set_active_walk(int n, bool active) const {
  const detail::SceneAnchor& anchor = *checked_anchor_;
  if (n > checked_ || anchor.lives != checked_lives_) {
    set_active_checking(0, n, active);
    return;
  }
  // The entries found holding `active` at this count of switches still do.
  const bool kept = active == settled_value_ && anchor.switches == settled_switches_;
  const int from = kept ? std::min(settled_, n) : 0;
  const std::uint64_t switches = anchor.switches;
  for (int i = from; i < n; ++i) {
    const ObjectRef& ref = items_[static_cast<std::size_t>(i)];
    if (anchor.objects[ref.index_].active_self == active) continue;
    detail::switch_active(ref, active);
    // What hears of the switch could have ended objects.
    if (anchor.lives != checked_lives_) {
      set_active_checking(i + 1, n, active);
      return;
    }
  }
  if (anchor.switches != switches) {
    settled_ = 0;  // found again on the next call, with no switch in between
    return;
  }
  settled_ = kept ? std::max(settled_, n) : n;
  settled_value_ = active;
  settled_switches_ = switches;
}

void ObjectList::set_active_checking(int from, int n, bool active) const {
  for (int i = from; i < n; ++i) at(i).set_active(active);
  // Every write went through: find how far the entries live in one scene,
  // so that the next calls can take them unchecked while none has ended.
  checked_ = 0;
  settled_ = 0;
  if (items_.empty()) return;
  const detail::SceneAnchor* anchor = items_.front().anchor_;
  while (checked_ < size_) {
    const ObjectRef& ref = items_[static_cast<std::size_t>(checked_)];
    if (ref.anchor_ != anchor || !ref.valid()) break;
    ++checked_;
  }
  checked_anchor_ = anchor;
  checked_lives_ = anchor->lives;
}

void ButtonRef::add_listener(const Behaviour& owner, std::function<void()> listener) const {
  ObjectState& o = scene_of(object_).object(object_);
  if (!o.prepared->button) throw NullReferenceError("the object carries no button");
  o.listeners.push_back({owner.game_object(), std::move(listener)});
}

}  // namespace zamrosa
