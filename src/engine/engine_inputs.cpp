// The engine's side of the seam with its hosts: inputs as data, carried out
// at their stage, and the questions a host asks about what is on screen.
#include <algorithm>
#include <set>
#include <string>

#include "engine/engine.hpp"
#include "platform/errors.hpp"

namespace zamrosa {
namespace {
// The left and top edges belong to the rectangle, the right and bottom ones do not, so two
// rectangles that share an edge never both hold a point on it. With x 0.25 and w 0.5, a point at
// 0.25 is inside and one at 0.75 is not; a width or height of zero holds nothing.
bool inside(const Rect& r, float x, float y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}
}  // namespace

// --- delivery ---------------------------------------------------------------

void Engine::deliver(const Input& in) {
  if (const auto* press = std::get_if<input::Press>(&in)) {
    ObjectRef button = press->button;
    // A press that already carries a valid handle keeps it and its target is not looked at. The
    // button check throws here, to the caller, before anything is queued.
    if (!button.valid() && !press->target.name.empty()) {
      button = resolve(press->target, false).object;
      if (!scene_->object(button).prepared->button)
        throw TargetError("object \"" + std::string(button.name()) + "\" has no button");
    }
    presses_.push_back({in, button, nullptr, {}});
    return;
  }
  if (const auto* call = std::get_if<input::Call>(&in)) {
    const Resolved r = resolve(call->target, false);
    // This only proves that somebody could answer now. call_handler() looks the handler up again
    // when the queued call runs, as the object may have ended by then.
    if (handlers_for(r, call->handler) == 0)
      throw TargetError("nothing on \"" + std::string(r.object.name()) + "\" has a handler \"" +
                        call->handler + "\"");
    presses_.push_back({in, r.object, r.cls, {}});
    return;
  }
  // When arrive() returns true the host has taken the report at once and it is never queued, so
  // run_input() does not see it.
  if (is_service_report(in) && host_inputs_ != nullptr && host_inputs_->arrive(*this, in)) return;
  inputs_.push_back({in, {}, nullptr, {}});
}

void Engine::run_input(Queued& q) {
  if (q.closure) {
    q.closure();
    return;
  }
  const Input& in = q.in;
  if (const auto* focus = std::get_if<input::Focus>(&in)) {
    // The observer hears the input before its effects, so whatever the handlers cause comes after
    // it. Service reports below go the other way round.
    if (observer_ != nullptr) observer_->delivered(in);
    focus_changed(focus->on);
    return;
  }
  if (const auto* share = std::get_if<input::Share>(&in)) {
    if (observer_ != nullptr) observer_->delivered(in);
    emit("share", share->choose ? "choose" : "dismiss");
    if (host_inputs_ != nullptr) host_inputs_->apply(*this, in);
    return;
  }
  // With no host inputs set, everything from here on is dropped without the observer hearing of
  // it.
  if (host_inputs_ == nullptr) return;
  if (std::holds_alternative<input::BackKey>(in) || std::holds_alternative<input::Screen>(in)) {
    if (observer_ != nullptr) observer_->delivered(in);
    host_inputs_->apply(*this, in);
    // This has to follow apply(): screen_changed() compares the size it stored last with the one
    // the system gives now.
    if (std::holds_alternative<input::Screen>(in)) screen_changed();
    return;
  }
  // A service report: recorded as it reached its ad or handlers.
  const std::optional<Input> taken = host_inputs_->apply(*this, in);
  // The observer gets what apply() returned, not the queued input; an empty result means nothing
  // is heard.
  if (taken && observer_ != nullptr) observer_->delivered(*taken);
}

void Engine::run_press(Queued& q) {
  if (q.closure) {
    q.closure();
    return;
  }
  if (const auto* call = std::get_if<input::Call>(&q.in)) {
    if (observer_ != nullptr) observer_->delivered(q.in);
    call_handler(q.object, q.only, call->handler);
    return;
  }
  // Only a press that reaches a button is heard, named as things stand now.
  if (observer_ != nullptr && pressable(q.object)) {
    // The name is worked out before the click, which may change what is on screen. A button that
    // nothing names goes out with an empty target and still carries its handle.
    input::Press named{button_name(q.object).value_or(Target{}), q.object};
    observer_->delivered(named);
  }
  click(q.object);
}

// --- what a host asks -------------------------------------------------------

Engine::Resolved Engine::resolve(const Target& t, bool inactive_ok) const {
  // The queries change nothing; the scene's lookups hand out handles.
  Scene& s = *scene_;
  if (!t.by_class) {
    auto found = inactive_ok ? s.find_any(t.name) : s.find(t.name);
    if (!found)
      throw TargetError("no " + std::string(inactive_ok ? "" : "active ") + "object named \"" +
                        t.name + "\" in scene " + std::string(s.name()));
    // The class stays null, so a call on this target reaches every behaviour of the object that
    // has the handler.
    return {*found, nullptr};
  }
  for (const auto& b : s.behaviours()) {
    const ClassInfo& cls = b.behaviour->class_info();
    if (b.ended || cls.name != t.name || !s.active_in_hierarchy(b.object)) continue;
    // A bare @Class also returns the class, which limits a call to behaviours of that class on the
    // object.
    if (t.field.empty()) return {s.ref(b.object), &cls};
    const FieldInfo* f = cls.find_field(t.field);
    if (f == nullptr) throw TargetError("class " + t.name + " has no field \"" + t.field + "\"");
    if (!f->object_at) throw TargetError("field \"" + t.field + "\" does not reference an object");
    // A list needs an explicit index, while a plain field without one is read at 0 below.
    if (f->kind == FieldKind::object_list && !t.index)
      throw TargetError("field \"" + t.field + "\" is a list: give an [index]");
    ObjectRef ref;
    try {
      ref = f->object_at(*b.behaviour, t.index.value_or(0));
    } catch (const NullReferenceError& e) {
      throw TargetError("@" + t.name + "." + t.field + ": " + e.what());
    } catch (const IndexError& e) {
      throw TargetError("@" + t.name + "." + t.field + ": " + e.what());
    }
    // Only the handle's validity is checked, not whether the object is active. A press on an
    // inactive one is queued and then ignored by click().
    if (!ref.valid())
      throw TargetError("@" + t.name + "." + t.field + " is unassigned or destroyed");
    return {ref, nullptr};
  }
  throw TargetError("no active object carries " + t.name + " in scene " + std::string(s.name()));
}

std::optional<ObjectRef> Engine::object_at(float x, float y) const {
  if (!scene_) return std::nullopt;
  Scene& s = *scene_;
  const ScreenSize screen = system_.screen();
  // Rectangles are kept as fractions of the screen, so the pixel is scaled down first: x 540 on a
  // width of 1080 becomes 0.5. The lower bound of 1 avoids dividing by zero.
  const float fx = x / static_cast<float>(std::max(1, screen.width));
  const float fy = y / static_cast<float>(std::max(1, screen.height));
  // Higher indexes count as lying on top, so the search runs from the last object down and the
  // first hit wins. Testing before decrementing lets the unsigned counter reach 0 and stop, also
  // in a scene without objects.
  for (std::uint32_t i = s.object_count(); i-- > 0;) {
    if (!s.active_in_hierarchy(i)) continue;
    const PreparedObject& o = *s.object_at(i).prepared;
    if (!o.color && o.picture < 0 && o.text.empty() && !o.button) continue;
    if (inside(o.rect, fx, fy)) return s.ref(i);
  }
  return std::nullopt;
}

bool Engine::pressable(const ObjectRef& object) const {
  const Scene* s = scene_.get();
  // The handle must prove valid before its index is used to look anything up.
  return s != nullptr && s->valid(object) && s->active_in_hierarchy(object.index()) &&
         s->object_at(object.index()).prepared->button;
}

std::optional<Target> Engine::button_name(const ObjectRef& button) const {
  if (!pressable(button)) return std::nullopt;
  Scene& s = *scene_;
  const PreparedObject& object = *s.object_at(button.index()).prepared;
  // By name, when the name finds this very object.
  if (!object.name.empty() && s.find(object.name) == button)
    return Target{object.name, false, {}, std::nullopt};
  // Else through a field of the first active behaviour of a class, as a
  // @Class target finds it.
  std::set<std::string_view> seen;
  for (const auto& b : s.behaviours()) {
    if (!s.usable(b)) continue;
    const ClassInfo& cls = b.behaviour->class_info();
    // Only the first usable behaviour of a class may name the button, because resolve() stops
    // there too. A name taken from a second one would lead back to the first one's field.
    if (!seen.insert(cls.name).second) continue;
    for (const FieldInfo& field : cls.fields) {
      if (!field.object_at) continue;
      const int count = field.kind == FieldKind::object_list ? field.list_size(*b.behaviour) : 1;
      for (int i = 0; i < count; ++i) {
        if (field.object_at(*b.behaviour, i) != button) continue;
        Target t{std::string(cls.name), true, std::string(field.name), std::nullopt};
        // resolve() refuses a list without an index, so the position is kept: a match on the third
        // entry gives index 2.
        if (field.kind == FieldKind::object_list) t.index = i;
        return t;
      }
    }
  }
  return std::nullopt;
}

std::optional<Rect> Engine::rect_of(std::string_view name) const {
  if (!scene_) return std::nullopt;
  const auto found = scene_->find(name);
  if (!found) return std::nullopt;
  const Rect& f = scene_->object_at(found->index()).prepared->rect;
  const ScreenSize screen = system_.screen();
  const auto w = static_cast<float>(screen.width);
  const auto h = static_cast<float>(screen.height);
  return Rect{f.x * w, f.y * h, f.w * w, f.h * h};
}

int Engine::handlers_for(const Resolved& r, std::string_view handler) const {
  const Scene& s = *scene_;
  if (!s.valid(r.object)) return 0;
  int count = 0;
  for (const auto slot : s.object_at(r.object.index()).behaviours) {
    const ClassInfo& cls = s.behaviours()[slot].behaviour->class_info();
    // Classes are compared by address. Behaviours are counted, so two of the same class with the
    // handler count as 2.
    if ((r.cls == nullptr || &cls == r.cls) && cls.find_handler(handler) != nullptr) ++count;
  }
  return count;
}

// --- inputs carried out ------------------------------------------------

void Engine::click(const ObjectRef& button) {
  Scene& s = *scene_;
  // Checked again here because a press waits in the queue, and its object may have ended or been
  // switched off since.
  if (!s.valid(button) || !s.active_in_hierarchy(button.index())) return;
  const ObjectState& o = s.object_at(button.index());
  if (!o.prepared->button) return;
  // Bindings prepared with the scene run before listeners added at run time. Each live behaviour
  // of the bound class on the bound object is called, so two of them mean two calls.
  for (const auto& binding : o.prepared->on_click) {
    for (const auto slot : s.object_at(binding.object).behaviours) {
      BehaviourState& b = s.behaviours()[slot];
      if (!b.ended && &b.behaviour->class_info() == binding.cls) call_on(b, *binding.handler);
    }
  }
  // Listeners may be added while clicking; run the ones there now.
  // One that belongs to an ended object does nothing.
  const std::size_t count = o.listeners.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Fetched anew each round and copied, since a listener that adds another may move the list's
    // storage while this call is still running.
    auto listener = s.object_at(button.index()).listeners[i];
    if (!listener.owner.valid()) continue;
    guarded("button", std::string_view(o.prepared->name), listener.call);
  }
}

int Engine::call_handler(const ObjectRef& target, const ClassInfo* only, std::string_view handler) {
  Scene& s = *scene_;
  if (!s.valid(target)) return 0;
  int called = 0;
  for (const auto slot : s.object_at(target.index()).behaviours) {
    BehaviourState& b = s.behaviours()[slot];
    // Tested on each step, not once up front, as an earlier handler may have ended a later
    // behaviour.
    if (b.ended || (only != nullptr && &b.behaviour->class_info() != only)) continue;
    if (const HandlerInfo* h = b.behaviour->class_info().find_handler(handler)) {
      call_on(b, *h);
      ++called;
    }
  }
  return called;
}

void Engine::focus_changed(bool focus) {
  Scene& s = *scene_;
  for (const auto slot : s.focus()) {
    BehaviourState& b = s.behaviours()[slot];
    if (!b.created || !s.usable(b)) continue;
    // Each hook is guarded on its own, so an error in one is reported and the remaining behaviours
    // still hear of the change. Only a quit breaks off the loop.
    guarded(b.behaviour->class_info().name, "focus_changed",
            [&] { b.behaviour->class_info().hooks.focus_changed(*b.behaviour, focus); });
  }
}

void Engine::screen_changed() {
  Scene& s = *scene_;
  const ScreenSize was = screen_;
  // The new size is stored before any hook runs, and the old one is kept in `was` for the
  // comparison.
  screen_ = system_.screen();
  for (const auto slot : s.rect()) {
    BehaviourState& b = s.behaviours()[slot];
    if (!b.created || !s.usable(b)) continue;
    // Rectangles are fractions of the screen: only a size that changes in
    // pixels is a change.
    const Rect r = s.object_at(b.object).prepared->rect;
    // A rectangle of width 0.5 goes from 540 to 360 pixels when the screen shrinks from 1080 to
    // 720, so its hook runs. If both products stay equal it is skipped; position is not compared.
    if (r.w * static_cast<float>(was.width) == r.w * static_cast<float>(screen_.width) &&
        r.h * static_cast<float>(was.height) == r.h * static_cast<float>(screen_.height))
      continue;
    run_hook(b, b.behaviour->class_info().hooks.rect_changed, "rect_changed");
  }
}

}  // namespace zamrosa
