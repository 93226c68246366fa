#include "engine/scene.hpp"

#include <algorithm>
#include <string>

#include "engine/engine.hpp"
#include "platform/errors.hpp"

namespace zamrosa {

Scene::Scene(Engine& engine, std::shared_ptr<const PreparedScene> prepared, int index,
             std::span<const std::uint32_t> picture_ids)
    : engine_(engine),
      prepared_(std::move(prepared)),
      index_(index),
      picture_ids_(picture_ids.begin(), picture_ids.end()) {
  const auto& objects = prepared_->objects;
  objects_.resize(objects.size());
  for (std::uint32_t i = 0; i < objects.size(); ++i) {
    objects_[i].prepared = &objects[i];
    objects_[i].active_self = objects[i].active;
    if (objects[i].parent >= 0)
      objects_[static_cast<std::size_t>(objects[i].parent)].children.push_back(i);
    by_name_.emplace_back(objects[i].name, i);
  }
  std::stable_sort(by_name_.begin(), by_name_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });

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

bool Scene::valid(const ObjectRef& r) const {
  return r.scene() == this && r.index() < objects_.size() && objects_[r.index()].alive &&
         objects_[r.index()].generation == r.generation();
}

ObjectState& Scene::object(const ObjectRef& r) {
  if (!valid(r)) throw NullReferenceError("the object reference is not assigned or was destroyed");
  return objects_[r.index()];
}

bool Scene::active_in_hierarchy(std::uint32_t index) const {
  for (std::int32_t i = static_cast<std::int32_t>(index); i >= 0;
       i = objects_[static_cast<std::size_t>(i)].prepared->parent) {
    const auto& o = objects_[static_cast<std::size_t>(i)];
    if (!o.alive || !o.active_self) return false;
  }
  return true;
}

void Scene::set_active(const ObjectRef& r, bool active) {
  ObjectState& o = object(r);
  if (o.active_self == active) return;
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

std::optional<ObjectRef> Scene::find(std::string_view name) const {
  auto it = std::lower_bound(by_name_.begin(), by_name_.end(), name,
                             [](const auto& entry, std::string_view n) { return entry.first < n; });
  for (; it != by_name_.end() && it->first == name; ++it)
    if (active_in_hierarchy(it->second))
      return ObjectRef(const_cast<Scene*>(this), it->second, objects_[it->second].generation);
  return std::nullopt;
}

std::optional<ObjectRef> Scene::find_any(std::string_view name) const {
  auto it = std::lower_bound(by_name_.begin(), by_name_.end(), name,
                             [](const auto& entry, std::string_view n) { return entry.first < n; });
  for (; it != by_name_.end() && it->first == name; ++it)
    if (objects_[it->second].alive)
      return ObjectRef(const_cast<Scene*>(this), it->second, objects_[it->second].generation);
  return std::nullopt;
}

}  // namespace zamrosa
