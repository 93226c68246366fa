#include "engine/scene.hpp"

#include <algorithm>
#include <deque>
#include <mutex>
#include <string>

#include "platform/errors.hpp"

namespace zamrosa {
namespace {
// The anchors of every scene of the process. An anchor is reused, a serial
// never, so a handle into a scene that has ended finds another serial (or
// none) in its anchor and is dead. Anchors are never freed: a handle may
// always read the one it names.
struct AnchorPool {
  std::mutex mutex;  // scenes may be made by more than one engine
  std::deque<detail::SceneAnchor> anchors;
  std::vector<detail::SceneAnchor*> free;
  std::uint32_t next_serial = 1;
};

AnchorPool& anchor_pool() {
  static AnchorPool pool;
  return pool;
}

detail::SceneAnchor* take_anchor(Scene* scene) {
  AnchorPool& pool = anchor_pool();
  const std::lock_guard lock(pool.mutex);
  detail::SceneAnchor* anchor = nullptr;
  if (pool.free.empty()) {
    anchor = &pool.anchors.emplace_back();
  } else {
    anchor = pool.free.back();
    pool.free.pop_back();
  }
  anchor->serial = pool.next_serial++;
  anchor->scene = scene;
  return anchor;
}

void give_back(detail::SceneAnchor* anchor) {
  AnchorPool& pool = anchor_pool();
  const std::lock_guard lock(pool.mutex);
  // Lives count on: a list checked in the scene that ended must not pass
  // as checked in the next one.
  *anchor = {.lives = anchor->lives + 1, .switches = anchor->switches};
  pool.free.push_back(anchor);
}
}  // namespace

Scene::Scene(Runtime& runtime, SceneListener& listener,
             std::shared_ptr<const PreparedScene> prepared, int index,
             std::span<const std::uint32_t> picture_ids)
    : listener_(listener),
      prepared_(std::move(prepared)),
      index_(index),
      anchor_(take_anchor(this)),
      picture_ids_(picture_ids.begin(), picture_ids.end()) {
  const auto& objects = prepared_->objects;
  slots_.resize(objects.size());
  objects_.resize(objects.size());
  for (std::uint32_t i = 0; i < objects.size(); ++i) {
    objects_[i].prepared = &objects[i];
    slots_[i].active_self = objects[i].active;
    slots_[i].parent = objects[i].parent;
    if (objects[i].parent >= 0)
      objects_[static_cast<std::size_t>(objects[i].parent)].children.push_back(i);
  }
  anchor_->objects = slots_.data();
  anchor_->count = static_cast<std::uint32_t>(slots_.size());

  // Construct every behaviour first, then fill fields, so that the fields see
  // a complete scene.
  for (std::uint32_t i = 0; i < objects.size(); ++i) {
    for (const auto& pb : objects[i].behaviours) {
      auto b = pb.cls->create(*pb.cls);
      b->runtime_ = &runtime;
      b->class_ = pb.cls;
      b->self_ = ref(i);
      const auto slot = static_cast<std::uint32_t>(behaviours_.size());
      objects_[i].behaviours.push_back(slot);
      const Hooks& h = pb.cls->hooks;
      if (h.every_frame != nullptr) every_frame_.push_back(slot);
      if (h.gui != nullptr) gui_.push_back(slot);
      if (h.focus_changed != nullptr) focus_.push_back(slot);
      if (h.rect_changed != nullptr) rect_.push_back(slot);
      pending_create_.push_back(slot);
      behaviours_.push_back({std::move(b), i});
    }
  }
  std::uint32_t slot = 0;
  for (const auto& object : objects)
    for (const auto& pb : object.behaviours) bind_fields(*behaviours_[slot++].behaviour, pb);
}

Scene::~Scene() { give_back(anchor_); }

namespace {
// A field's value as the scene file gave it, handed out as the type the
// field's member has; the reader made the value of the field's kind.
class PreparedSource final : public FieldSource {
 public:
  PreparedSource(Scene& scene, const FieldValue& value) : scene_(scene), value_(value) {}
  ObjectRef object() const override { return scene_.ref(std::get<std::uint32_t>(value_)); }
  ObjectList list() const override {
    std::vector<ObjectRef> items;
    for (auto entry : std::get<std::vector<std::int32_t>>(value_))
      items.push_back(entry < 0 ? ObjectRef{} : scene_.ref(static_cast<std::uint32_t>(entry)));
    return ObjectList(std::move(items));
  }
  TextureRef texture() const override {
    return TextureRef(
        scene_.picture_id(static_cast<std::int32_t>(std::get<std::uint32_t>(value_))));
  }
  bool boolean() const override { return std::get<bool>(value_); }
  int integer() const override { return std::get<int>(value_); }
  std::string text() const override { return std::get<std::string>(value_); }

 private:
  Scene& scene_;
  const FieldValue& value_;
};
}  // namespace

void Scene::bind_fields(Behaviour& b, const PreparedBehaviour& pb) {
  for (const auto& pf : pb.fields) {
    if (std::holds_alternative<std::monostate>(pf.value)) continue;  // stays unassigned
    pf.field->bind(b, PreparedSource(*this, pf.value));
  }
}

void Scene::throw_invalid() {
  throw NullReferenceError("the object reference is not assigned or was destroyed");
}

void Scene::switch_active(std::uint32_t index, bool active) {
  slots_[index].active_self = active;
  ++anchor_->switches;
  ++epoch_;
  if (active) activation_dirty_ = true;
  listener_.active_changed(*objects_[index].prepared, active);
}

void Scene::end(BehaviourState& b) {
  if (b.ended) return;
  b.ended = true;
  ++epoch_;
  listener_.behaviour_ended(b);
}

void Scene::destroy(const ObjectRef& r) {
  (void)object(r);
  // Every behaviour of the subtree ends after the whole subtree is gone.
  std::vector<std::uint32_t> subtree{r.index()};
  for (std::size_t i = 0; i < subtree.size(); ++i)
    for (auto child : objects_[subtree[i]].children)
      if (slots_[child].alive) subtree.push_back(child);
  for (auto index : subtree) {
    slots_[index].alive = false;
    ++slots_[index].generation;
  }
  ++anchor_->lives;
  ++epoch_;
  for (auto index : subtree)
    for (auto slot : objects_[index].behaviours) end(behaviours_[slot]);
}

void Scene::end_all() {
  for (auto& b : behaviours_) end(b);
}

bool Scene::first_frame_due() const {
  for (const auto slot : pending_start_)
    if (usable(behaviours_[slot])) return true;
  return false;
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
  return {by_name.data() + (first - by_name.begin()), static_cast<std::size_t>(last - first)};
}

std::optional<ObjectRef> Scene::find(std::string_view name) {
  for (const auto i : named(name))
    if (active_in_hierarchy(i)) return ref(i);
  return std::nullopt;
}

std::optional<ObjectRef> Scene::find_any(std::string_view name) {
  for (const auto i : named(name))
    if (slots_[i].alive) return ref(i);
  return std::nullopt;
}

}  // namespace zamrosa
