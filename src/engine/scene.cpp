#include "engine/scene.hpp"

#include <algorithm>
#include <mutex>
#include <string>
#include <tuple>

#include "engine/engine.hpp"
#include "platform/errors.hpp"

namespace zamrosa {
namespace {
// Every living scene of the process, by slot. Handles name a slot and a
// serial; a slot is reused, a serial never, so a handle into a scene that has
// ended finds another serial (or none) in its slot and is dead.
struct SceneTable {
  struct Entry {
    Scene* scene = nullptr;
    std::uint32_t serial = 0;
  };
  std::mutex mutex;  // for taking and freeing slots; lookups run on the main thread
  std::vector<Entry> entries;
  std::vector<std::uint32_t> free;
  std::uint32_t next_serial = 1;
};

SceneTable& scene_table() {
  static SceneTable table;
  return table;
}

std::pair<std::uint32_t, std::uint32_t> take_slot(Scene* scene) {
  SceneTable& t = scene_table();
  const std::lock_guard lock(t.mutex);
  const std::uint32_t serial = t.next_serial++;
  std::uint32_t slot = 0;
  if (!t.free.empty()) {
    slot = t.free.back();
    t.free.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(t.entries.size());
    t.entries.emplace_back();
  }
  t.entries[slot] = {scene, serial};
  return {slot, serial};
}
}  // namespace

Scene* Scene::lookup(std::uint32_t slot, std::uint32_t serial) {
  const SceneTable& t = scene_table();
  if (serial == 0 || slot >= t.entries.size()) return nullptr;
  const auto& e = t.entries[slot];
  return e.serial == serial ? e.scene : nullptr;
}

Scene::~Scene() {
  SceneTable& t = scene_table();
  const std::lock_guard lock(t.mutex);
  t.entries[slot_] = {};
  t.free.push_back(slot_);
}

Scene::Scene(Engine& engine, std::shared_ptr<const PreparedScene> prepared, int index,
             std::span<const std::uint32_t> picture_ids)
    : engine_(engine),
      prepared_(std::move(prepared)),
      index_(index),
      picture_ids_(picture_ids.begin(), picture_ids.end()) {
  std::tie(slot_, serial_) = take_slot(this);
  const auto& objects = prepared_->objects;
  objects_.resize(objects.size());
  object_count_ = static_cast<std::uint32_t>(objects_.size());
  for (std::uint32_t i = 0; i < objects.size(); ++i) {
    objects_[i].prepared = &objects[i];
    objects_[i].active_self = objects[i].active;
    if (objects[i].parent >= 0)
      objects_[static_cast<std::size_t>(objects[i].parent)].children.push_back(i);
  }

  // Construct every behaviour first, then fill fields, so that the fields see
  // a complete scene.
  for (std::uint32_t i = 0; i < objects.size(); ++i) {
    for (const auto& pb : objects[i].behaviours) {
      auto b = pb.cls->create(*pb.cls);
      b->runtime_ = &engine_;
      b->class_ = pb.cls;
      b->self_ = ref(i);
      const auto slot = static_cast<std::uint32_t>(behaviours_.size());
      objects_[i].behaviours.push_back(slot);
      const Hooks& h = pb.cls->hooks;
      if (h.every_frame != nullptr) every_frame.push_back(slot);
      if (h.gui != nullptr) gui.push_back(slot);
      if (h.focus_changed != nullptr) focus.push_back(slot);
      if (h.rect_changed != nullptr) rect.push_back(slot);
      pending_create.push_back(slot);
      behaviours_.push_back({std::move(b), i});
    }
  }
  std::uint32_t slot = 0;
  for (const auto& object : objects)
    for (const auto& pb : object.behaviours) bind_fields(*behaviours_[slot++].behaviour, pb);
}

void Scene::bind_fields(Behaviour& b, const PreparedBehaviour& pb) {
  for (const auto& pf : pb.fields) {
    void* at = pf.field->address(b);
    if (std::holds_alternative<std::monostate>(pf.value)) continue;  // stays unassigned
    switch (pf.field->kind) {
      case FieldKind::object:
        *static_cast<ObjectRef*>(at) = ref(std::get<std::uint32_t>(pf.value));
        break;
      case FieldKind::button:
        *static_cast<ButtonRef*>(at) = ButtonRef(ref(std::get<std::uint32_t>(pf.value)));
        break;
      case FieldKind::object_list: {
        std::vector<ObjectRef> items;
        for (auto entry : std::get<std::vector<std::int32_t>>(pf.value))
          items.push_back(entry < 0 ? ObjectRef{} : ref(static_cast<std::uint32_t>(entry)));
        *static_cast<ObjectList*>(at) = ObjectList(std::move(items));
        break;
      }
      case FieldKind::texture:
        *static_cast<TextureRef*>(at) =
            TextureRef(picture_id(static_cast<std::int32_t>(std::get<std::uint32_t>(pf.value))));
        break;
      case FieldKind::boolean:
        *static_cast<bool*>(at) = std::get<bool>(pf.value);
        break;
      case FieldKind::integer:
        *static_cast<int*>(at) = std::get<int>(pf.value);
        break;
      case FieldKind::text:
        *static_cast<std::string*>(at) = std::get<std::string>(pf.value);
        break;
    }
  }
}

void Scene::throw_invalid() {
  throw NullReferenceError("the object reference is not assigned or was destroyed");
}

bool Scene::active_in_hierarchy(std::uint32_t index) const {
  for (std::int32_t i = static_cast<std::int32_t>(index); i >= 0;
       i = objects_[static_cast<std::size_t>(i)].prepared->parent) {
    const auto& o = objects_[static_cast<std::size_t>(i)];
    if (!o.alive || !o.active_self) return false;
  }
  return true;
}

void Scene::switch_active(ObjectState& o, bool active) {
  o.active_self = active;
  if (active) activation_dirty = true;
  if (engine_.events() != nullptr)
    engine_.emit("active", o.prepared->name + (active ? " on" : " off"));
}

void Scene::destroy(const ObjectRef& r) {
  (void)object(r);
  // Children first in the list, but every behaviour of the subtree gets its
  // destroyed call after the whole subtree is marked gone.
  std::vector<std::uint32_t> subtree{r.index()};
  for (std::size_t i = 0; i < subtree.size(); ++i)
    for (auto child : objects_[subtree[i]].children)
      if (objects_[child].alive) subtree.push_back(child);
  for (auto index : subtree) {
    objects_[index].alive = false;
    ++objects_[index].generation;
  }
  for (auto index : subtree) {
    for (auto slot : objects_[index].behaviours) {
      BehaviourState& b = behaviours_[slot];
      if (b.ended) continue;
      b.ended = true;
      if (b.created && b.behaviour->class_info().hooks.destroyed != nullptr) {
        engine_.guarded(b.behaviour->class_info().name, "destroyed",
                        [&] { b.behaviour->class_info().hooks.destroyed(*b.behaviour); });
      }
    }
  }
}

std::span<const std::uint32_t> Scene::named(std::string_view name) const {
  const auto& by_name = prepared_->by_name;
  const auto name_of = [this](std::uint32_t i) {
    return std::string_view(objects_[i].prepared->name);
  };
  const auto first =
      std::lower_bound(by_name.begin(), by_name.end(), name,
                       [&](std::uint32_t i, std::string_view n) { return name_of(i) < n; });
  auto last = first;
  while (last != by_name.end() && name_of(*last) == name) ++last;
  return {first, last};
}

std::optional<ObjectRef> Scene::find(std::string_view name) const {
  for (const auto i : named(name))
    if (active_in_hierarchy(i)) return ObjectRef(slot_, serial_, i, objects_[i].generation);
  return std::nullopt;
}

std::optional<ObjectRef> Scene::find_any(std::string_view name) const {
  for (const auto i : named(name))
    if (objects_[i].alive) return ObjectRef(slot_, serial_, i, objects_[i].generation);
  return std::nullopt;
}

}  // namespace zamrosa
