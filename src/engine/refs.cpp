// The handles' operations, carried out by the scene they belong to.
#include <string>

#include "engine/engine.hpp"
#include "engine/scene.hpp"
#include "platform/errors.hpp"

namespace zamrosa {

namespace {
// The throws live apart from the checks, so that the checks stay small leaf
// code: the unlock pass goes through at() and set_active() 55 times a frame.
[[noreturn, gnu::cold, gnu::noinline]] void throw_unassigned() {
  throw NullReferenceError("the object reference is not assigned");
}

[[noreturn, gnu::cold, gnu::noinline]] void throw_scene_ended() {
  throw NullReferenceError("the object reference belongs to a scene that has ended");
}

Scene& scene_of(const ObjectRef& ref) {
  Scene* s = ref.scene();
  if (s == nullptr) [[unlikely]] {
    if (ref.serial() == 0) throw_unassigned();
    throw_scene_ended();
  }
  return *s;
}
}  // namespace

Scene* ObjectRef::scene() const { return Scene::lookup(scene_slot_, serial_); }

bool ObjectRef::valid() const {
  const Scene* s = scene();
  return s != nullptr && s->valid(*this);
}

void ObjectRef::set_active(bool active) const { scene_of(*this).set_active(*this, active); }

bool ObjectRef::active_self() const { return scene_of(*this).object(*this).active_self; }

std::string_view ObjectRef::name() const { return scene_of(*this).object(*this).prepared->name; }

void ObjectRef::destroy() const { scene_of(*this).destroy(*this); }

namespace detail {
[[gnu::cold]] void throw_unassigned_list() { throw NullReferenceError("the list is not assigned"); }

[[gnu::cold]] void throw_outside(int i, int size) {
  throw IndexError("index " + std::to_string(i) + " is outside a list of " + std::to_string(size));
}
}  // namespace detail

void ButtonRef::add_listener(std::function<void()> listener) const {
  ObjectState& o = scene_of(object_).object(object_);
  if (!o.prepared->button) throw NullReferenceError("the object carries no button");
  o.listeners.push_back(std::move(listener));
}

void Behaviour::send(std::string_view object, std::string_view message) const {
  runtime_->broadcast(runtime_->find(object), message);
}

void Behaviour::invoke(std::string_view handler, double seconds) {
  runtime_->invoke(*this, handler, seconds);
}

void Behaviour::start_task(std::string_view name, Task task) {
  runtime_->start_task(*this, name, std::move(task));
}

Prefs& Behaviour::prefs() const { return runtime_->prefs(); }

System& Behaviour::system() const { return runtime_->system(); }

}  // namespace zamrosa
