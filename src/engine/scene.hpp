// A loaded scene: its objects with their flags and hierarchy, and the
// behaviours on them with the lists of who takes which call. The scene keeps
// its own state; the engine drives its frames and hears from it through a
// SceneListener.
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

class Runtime;

// What an object has beyond the slot its handles read.
struct ObjectState {
  const PreparedObject* prepared = nullptr;  // name, rect, picture, text, bindings
  std::vector<std::uint32_t> children;
  std::vector<std::uint32_t> behaviours;
  // Added at run time, after the bindings; each belongs to the object of the
  // behaviour that added it and does nothing once that object has ended.
  struct Listener {
    ObjectRef owner;
    std::function<void()> call;
  };
  std::vector<Listener> listeners;
};

struct BehaviourState {
  std::unique_ptr<Behaviour> behaviour;
  std::uint32_t object = 0;
  bool created = false;
  bool started = false;
  bool ended = false;
};

// What a scene tells the engine that runs it.
class SceneListener {
 public:
  virtual void active_changed(const PreparedObject& object, bool active) = 0;
  // `b` has just ended; its destroyed call is due if it was created.
  virtual void behaviour_ended(BehaviourState& b) = 0;

 protected:
  ~SceneListener() = default;
};

class Scene {
 public:
  Scene(Runtime& runtime, SceneListener& listener, std::shared_ptr<const PreparedScene> prepared,
        int index, std::span<const std::uint32_t> picture_ids);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  [[nodiscard]] std::string_view name() const { return prepared_->name; }
  [[nodiscard]] int index() const { return index_; }
  [[nodiscard]] std::uint32_t picture_id(std::int32_t local) const {
    return picture_ids_[static_cast<std::size_t>(local)];
  }
  // Unique among the scenes of this process; handles carry it.
  [[nodiscard]] std::uint32_t serial() const { return anchor_->serial; }

  // A handle to the object, or an unassigned one once it is destroyed.
  [[nodiscard]] ObjectRef ref(std::uint32_t index) {
    if (!slots_[index].alive) return {};
    return {anchor_, index, slots_[index].generation};
  }
  // Whether `ref` names a living object of this scene.
  [[nodiscard]] bool valid(const ObjectRef& ref) const {
    return ref.valid() && ref.scene() == this;
  }
  // The living object behind `ref`; NullReferenceError otherwise.
  ObjectState& object(const ObjectRef& ref) {
    if (!valid(ref)) [[unlikely]]
      throw_invalid();
    return objects_[ref.index()];
  }
  [[nodiscard]] const ObjectState& object_at(std::uint32_t index) const { return objects_[index]; }
  [[nodiscard]] const detail::ObjectSlot& slot(std::uint32_t index) const { return slots_[index]; }
  [[nodiscard]] std::uint32_t object_count() const {
    return static_cast<std::uint32_t>(slots_.size());
  }
  // The object and all its parents are alive and active.
  [[nodiscard]] bool active_in_hierarchy(std::uint32_t index) const {
    for (auto i = static_cast<std::int32_t>(index); i >= 0;) {
      const detail::ObjectSlot& s = slots_[static_cast<std::size_t>(i)];
      if (!s.alive || !s.active_self) return false;
      i = s.parent;
    }
    return true;
  }

  // A flag that changes: traced, and a switch on makes creation calls due.
  void switch_active(std::uint32_t index, bool active);
  // Destroys the object with its children; each behaviour of the subtree
  // ends once the whole subtree is gone.
  void destroy(const ObjectRef& ref);
  // Ends every behaviour: the scene is being unloaded.
  void end_all();

  // The first active object of this name, in scene order.
  [[nodiscard]] std::optional<ObjectRef> find(std::string_view name);
  // Objects by name, active or not (for scripts and tests).
  [[nodiscard]] std::optional<ObjectRef> find_any(std::string_view name);

  [[nodiscard]] bool usable(const BehaviourState& b) const {
    return !b.ended && active_in_hierarchy(b.object);
  }

  // Indices into the behaviours of those that take each call, in scene order.
  [[nodiscard]] std::span<const std::uint32_t> every_frame() const { return every_frame_; }
  [[nodiscard]] std::span<const std::uint32_t> gui() const { return gui_; }
  [[nodiscard]] std::span<const std::uint32_t> focus() const { return focus_; }
  [[nodiscard]] std::span<const std::uint32_t> rect() const { return rect_; }

  // Calls `call(b)` for each behaviour whose object is active for the first
  // time, marking it created; behaviours switched on by these calls wait for
  // the next frame.
  template <class F>
  void run_creations(F&& call) {
    if (!activation_dirty_) return;
    activation_dirty_ = false;
    run_pending(pending_create_, &BehaviourState::created, [&](std::uint32_t slot) {
      pending_start_.push_back(slot);
      call(behaviours_[slot]);
    });
  }
  // The same for the behaviours created and not yet past their first frame.
  template <class F>
  void run_first_frames(F&& call) {
    start_epoch_ = epoch_;
    run_pending(pending_start_, &BehaviourState::started,
                [&](std::uint32_t slot) { call(behaviours_[slot]); });
  }
  // Whether the first-frame stage could have work: what it waits for (an
  // object active in its hierarchy, a behaviour's stage) changes the epoch,
  // so a round that ran at this epoch need not be made again.
  [[nodiscard]] bool start_due() const { return !pending_start_.empty() && start_epoch_ != epoch_; }
  [[nodiscard]] bool creation_due() const { return activation_dirty_; }
  // Changes whenever a flag, an object's life or a behaviour's stage does:
  // what the engine resolved from them at one epoch holds until the next.
  [[nodiscard]] std::uint64_t epoch() const { return epoch_; }
  [[nodiscard]] bool first_frame_due() const;

 private:
  // The behaviours in scene order: the engine's, which runs them.
  friend class Engine;
  std::vector<BehaviourState>& behaviours() { return behaviours_; }
  [[nodiscard]] const std::vector<BehaviourState>& behaviours() const { return behaviours_; }

  template <class F>
  void run_pending(std::vector<std::uint32_t>& pending, bool BehaviourState::*mark, F&& call);
  void bind_fields(Behaviour& b, const PreparedBehaviour& pb);
  void end(BehaviourState& b);
  // The objects called `name`, in scene order.
  [[nodiscard]] std::span<const std::uint32_t> named(std::string_view name) const;
  [[noreturn]] static void throw_invalid();

  SceneListener& listener_;
  std::shared_ptr<const PreparedScene> prepared_;
  int index_;
  detail::SceneAnchor* anchor_;
  std::vector<std::uint32_t> picture_ids_;
  std::vector<detail::ObjectSlot> slots_;
  std::vector<ObjectState> objects_;
  std::vector<BehaviourState> behaviours_;
  std::vector<std::uint32_t> every_frame_, gui_, focus_, rect_;
  // Behaviours not yet created / not yet past their first frame.
  std::vector<std::uint32_t> pending_create_, pending_start_;
  // Set when an object was switched on, so that creation calls are due.
  bool activation_dirty_ = true;
  std::uint64_t epoch_ = 0;
  // The epoch of the last first-frame round (none yet: never equal).
  std::uint64_t start_epoch_ = ~std::uint64_t{0};
};

template <class F>
void Scene::run_pending(std::vector<std::uint32_t>& pending, bool BehaviourState::*mark, F&& call) {
  // Entries the calls add go after `count` and wait for the next round.
  std::size_t kept = 0;
  const std::size_t count = pending.size();
  for (std::size_t i = 0; i < count; ++i) {
    const auto slot = pending[i];
    BehaviourState& b = behaviours_[slot];
    if (b.ended) continue;
    if (!active_in_hierarchy(b.object)) {
      pending[kept++] = slot;
      continue;
    }
    b.*mark = true;
    ++epoch_;
    call(slot);
  }
  pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(kept),
                pending.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace zamrosa
