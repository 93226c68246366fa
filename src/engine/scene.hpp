// A loaded scene: its objects with their flags and hierarchy, and the
// behaviours on them with the lists of who takes which call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/scene_file.hpp"
#include "platform/behaviour.hpp"

namespace zamrosa {

class Engine;

struct ObjectState {
  const PreparedObject* prepared = nullptr;  // name, rect, picture, text, bindings
  std::uint32_t generation = 1;
  bool alive = true;
  bool active_self = true;
  std::vector<std::uint32_t> children;
  std::vector<std::uint32_t> behaviours;
  std::vector<std::function<void()>> listeners;  // added at run time, after the bindings
};

struct BehaviourState {
  std::unique_ptr<Behaviour> behaviour;
  std::uint32_t object = 0;
  bool created = false;
  bool started = false;
  bool ended = false;
};

class Scene {
 public:
  Scene(Engine& engine, std::shared_ptr<const PreparedScene> prepared, int index,
        std::span<const std::uint32_t> picture_ids);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The living scene with this slot and serial, or null.
  [[nodiscard]] static Scene* lookup(std::uint32_t slot, std::uint32_t serial);

  [[nodiscard]] std::string_view name() const { return prepared_->name; }
  [[nodiscard]] int index() const { return index_; }
  [[nodiscard]] const PreparedScene& prepared() const { return *prepared_; }
  [[nodiscard]] std::uint32_t picture_id(std::int32_t local) const {
    return picture_ids_[static_cast<std::size_t>(local)];
  }

  [[nodiscard]] ObjectRef ref(std::uint32_t index) {
    return {slot_, serial_, index, objects_[index].generation};
  }
  // Unique among the scenes of this process; handles carry it.
  [[nodiscard]] std::uint32_t serial() const { return serial_; }
  // Inline, with the throw kept out of line: per-frame passes call these for
  // every handle they use.
  [[nodiscard]] bool valid(const ObjectRef& ref) const {
    return ref.serial() == serial_ && ref.index() < object_count_ && objects_[ref.index()].alive &&
           objects_[ref.index()].generation == ref.generation();
  }
  // The living object behind `ref`; NullReferenceError otherwise.
  ObjectState& object(const ObjectRef& ref) {
    if (!valid(ref)) [[unlikely]]
      throw_invalid();
    return objects_[ref.index()];
  }
  [[nodiscard]] const ObjectState& object_at(std::uint32_t index) const { return objects_[index]; }
  [[nodiscard]] std::uint32_t object_count() const { return object_count_; }
  [[nodiscard]] bool active_in_hierarchy(std::uint32_t index) const;

  // Setting the flag it already has is the common case (the unlock pass does
  // it 55 times a frame), so that check is inline.
  void set_active(const ObjectRef& ref, bool active) {
    ObjectState& o = object(ref);
    if (o.active_self != active) switch_active(o, active);
  }
  void destroy(const ObjectRef& ref);
  // The first active object of this name, in scene order.
  [[nodiscard]] std::optional<ObjectRef> find(std::string_view name) const;
  // Objects by name, active or not (for scripts and tests).
  [[nodiscard]] std::optional<ObjectRef> find_any(std::string_view name) const;

  std::vector<BehaviourState>& behaviours() { return behaviours_; }
  [[nodiscard]] const std::vector<BehaviourState>& behaviours() const { return behaviours_; }
  [[nodiscard]] bool usable(const BehaviourState& b) const {
    return !b.ended && active_in_hierarchy(b.object);
  }

  // Indices into behaviours() of those that take each call, in scene order.
  std::vector<std::uint32_t> every_frame, gui, focus, rect;
  // Behaviours not yet created / not yet past their first frame.
  std::vector<std::uint32_t> pending_create, pending_start;
  // Set when an object was switched on, so that creation calls are due.
  bool activation_dirty = true;

 private:
  void bind_fields(Behaviour& b, const PreparedBehaviour& pb);
  // The objects called `name`, in scene order.
  [[nodiscard]] std::span<const std::uint32_t> named(std::string_view name) const;
  [[noreturn]] static void throw_invalid();
  void switch_active(ObjectState& o, bool active);

  Engine& engine_;
  std::shared_ptr<const PreparedScene> prepared_;
  int index_;
  std::uint32_t slot_;
  std::uint32_t serial_;
  std::vector<std::uint32_t> picture_ids_;
  std::vector<ObjectState> objects_;
  std::uint32_t object_count_ = 0;  // objects_.size(), kept to spare valid() a division
  std::vector<BehaviourState> behaviours_;
};

}  // namespace zamrosa
