// The base of every app behaviour and the description each class gives of
// itself: its name, its handlers and fields by name, and the calls it takes.
//
// A class declares one `static constexpr ClassInfo info = describe<C>(...)`
// beside its definition. The engine reads nothing else: a behaviour gets a
// call only when its class defines the matching member, so a class without
// `every_frame()` costs nothing per frame.
#pragma once

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/refs.hpp"
#include "platform/runtime.hpp"
#include "platform/task.hpp"

namespace zamrosa {

class Behaviour;
class Runtime;
class Prefs;
class System;

enum class FieldKind { object, object_list, texture, button, boolean, integer, text };

struct HandlerInfo {
  std::string_view name;
  void (*call)(Behaviour&);
};

// What a scene fills into a field, asked for by the field's own type: a
// field's bind thunk calls the one getter its member's type needs.
class FieldSource {
 public:
  [[nodiscard]] virtual ObjectRef object() const = 0;
  [[nodiscard]] virtual ObjectList list() const = 0;
  [[nodiscard]] virtual TextureRef texture() const = 0;
  [[nodiscard]] virtual bool boolean() const = 0;
  [[nodiscard]] virtual int integer() const = 0;
  [[nodiscard]] virtual std::string text() const = 0;

 protected:
  ~FieldSource() = default;
};

// A field by name, with thunks that reach its member as its own type; all
// of them are made by field<&C::member>.
struct FieldInfo {
  std::string_view name;
  FieldKind kind;  // what the scene file gives it
  void (*bind)(Behaviour&, const FieldSource&) = nullptr;
  // For a field that references objects (an object, a button, a list):
  // entry `i` of it (0 but for a list; IndexError past a list's end), and
  // how many entries it has. Null for the other kinds.
  ObjectRef (*object_at)(Behaviour&, int) = nullptr;
  int (*list_size)(Behaviour&) = nullptr;
};

// A field the class always uses, so that content leaving it unassigned is
// found before it runs. A list names how many entries the class reads; each
// of those must be assigned and name a different object.
struct FieldNeed {
  std::string_view field;
  int entries = 0;               // for a list: the entries read (0: any number)
  bool exact = false;            // exactly `entries`, not at least
  std::string_view reader = {};  // who reads them, for messages ("the lesson")
  bool pictured = false;         // each entry shows a picture (a page without one is blank)
};

struct ClassInfo;

// A handler a button must call for the class to do its work (a lesson that
// no button moves on never shows its later pages). The button sits inside
// the object of the field `inside_field` when one is given; with
// `inside_class`, inside the object that carries that class, when the scene
// has one (`inside_name` names it in messages).
struct PressNeed {
  std::string_view handler;
  std::string_view what;  // what the press does, for messages ("opens this lesson")
  std::string_view inside_field = {};
  const ClassInfo* inside_class = nullptr;
  std::string_view inside_name = {};
};

// The engine's calls, each null when the class does not define it.
struct Hooks {
  void (*created)(Behaviour&) = nullptr;             // the first time its object is active
  void (*before_first_frame)(Behaviour&) = nullptr;  // once, before its first every_frame
  void (*every_frame)(Behaviour&) = nullptr;
  void (*gui)(Behaviour&) = nullptr;  // the immediate-mode drawing pass
  void (*focus_changed)(Behaviour&, bool) = nullptr;
  void (*rect_changed)(Behaviour&) = nullptr;  // its object's on-screen size changed
  void (*destroyed)(Behaviour&) = nullptr;
};

struct ClassInfo {
  std::string_view name;
  std::unique_ptr<Behaviour> (*create)(const ClassInfo&) = nullptr;
  std::span<const HandlerInfo> handlers = {};
  std::span<const FieldInfo> fields = {};
  Hooks hooks = {};
  // True when every_frame() and gui() are functions of state that only other
  // calls change: repeating them with nothing else run in between has no
  // effect. The window host's idle loop relies on it.
  bool steady = false;
  // The objects its code looks up by name and the scenes it loads by name,
  // so that scene content can be checked before it runs.
  std::span<const std::string_view> finds = {};
  std::span<const std::string_view> loads = {};
  // The fields it always uses and the presses it waits for, so that content
  // that would fail or strand the user is found before it runs.
  std::span<const FieldNeed> needs = {};
  std::span<const PressNeed> presses = {};
  // True when it leaves its scene with no button pressed (a timed load, the
  // back key): a scene holding it has a way on.
  bool moves_on = false;

  // The rest is set by these, each returning the description with one part
  // added, so that a description reads as what the class has.
  // A table-driven family makes each row's instance with its row's constants.
  [[nodiscard]] constexpr ClassInfo made_by(
      std::unique_ptr<Behaviour> (*make)(const ClassInfo&)) const {
    ClassInfo c = *this;
    c.create = make;
    return c;
  }
  [[nodiscard]] constexpr ClassInfo as_steady() const {
    ClassInfo c = *this;
    c.steady = true;
    return c;
  }
  [[nodiscard]] constexpr ClassInfo finding(std::span<const std::string_view> names) const {
    ClassInfo c = *this;
    c.finds = names;
    return c;
  }
  [[nodiscard]] constexpr ClassInfo loading(std::span<const std::string_view> scenes) const {
    ClassInfo c = *this;
    c.loads = scenes;
    return c;
  }

  // A need that names no field or handler of the class does not compile
  // in a constexpr description (nor run in another).
  [[nodiscard]] constexpr ClassInfo needing(std::span<const FieldNeed> used) const {
    ClassInfo c = *this;
    c.needs = used;
    if (!c.unknown_need().empty()) throw std::logic_error("a need names no field of the class");
    return c;
  }
  [[nodiscard]] constexpr ClassInfo pressing(std::span<const PressNeed> awaited) const {
    ClassInfo c = *this;
    c.presses = awaited;
    if (!c.unknown_need().empty())
      throw std::logic_error("a press names no handler or field of the class");
    return c;
  }
  // The first name a need or press gives that the class does not declare
  // (a field, a handler, the field a press is inside), or nothing.
  [[nodiscard]] constexpr std::string_view unknown_need() const {
    const auto has_field = [this](std::string_view n) {
      for (const auto& f : fields)
        if (f.name == n) return true;
      return false;
    };
    for (const auto& need : needs)
      if (!has_field(need.field)) return need.field;
    for (const auto& press : presses) {
      bool handled = false;
      for (const auto& h : handlers) handled = handled || h.name == press.handler;
      if (!handled) return press.handler;
      if (!press.inside_field.empty() && !has_field(press.inside_field)) return press.inside_field;
    }
    return {};
  }
  [[nodiscard]] constexpr ClassInfo moving_on() const {
    ClassInfo c = *this;
    c.moves_on = true;
    return c;
  }

  [[nodiscard]] const HandlerInfo* find_handler(std::string_view handler) const {
    for (const auto& h : handlers)
      if (h.name == handler) return &h;
    return nullptr;
  }
  [[nodiscard]] const FieldInfo* find_field(std::string_view field) const {
    for (const auto& f : fields)
      if (f.name == field) return &f;
    return nullptr;
  }
};

class Behaviour {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour&) = delete;
  Behaviour& operator=(const Behaviour&) = delete;
  virtual ~Behaviour() = default;

  [[nodiscard]] const ObjectRef& game_object() const { return self_; }
  [[nodiscard]] const ClassInfo& class_info() const { return *class_; }

 protected:
  // Looks up the active object `object` and broadcasts `message` to it.
  void send(std::string_view object, std::string_view message) const;
  // Calls `handler` of this behaviour after `seconds` of app time.
  void invoke(std::string_view handler, double seconds);
  // Starts `task`, owned by this behaviour's object; its first step runs now.
  void start_task(std::string_view name, Task task);
  [[nodiscard]] Runtime& runtime() const { return *runtime_; }
  // Inline: per-frame calls reach the store and the system through these.
  [[nodiscard]] Prefs& prefs() const;
  [[nodiscard]] System& system() const;

 private:
  friend class Scene;
  Runtime* runtime_ = nullptr;
  const ClassInfo* class_ = nullptr;
  ObjectRef self_;
};

namespace detail {
template <class T>
struct member_of;
template <class C, class T>
struct member_of<T C::*> {
  using owner = C;
  using type = T;
};

template <class T>
constexpr FieldKind kind_of() {
  if constexpr (std::is_same_v<T, ObjectRef>)
    return FieldKind::object;
  else if constexpr (std::is_same_v<T, ObjectList>)
    return FieldKind::object_list;
  else if constexpr (std::is_same_v<T, TextureRef>)
    return FieldKind::texture;
  else if constexpr (std::is_same_v<T, ButtonRef>)
    return FieldKind::button;
  else if constexpr (std::is_same_v<T, bool>)
    return FieldKind::boolean;
  else if constexpr (std::is_same_v<T, int>)
    return FieldKind::integer;
  else {
    static_assert(std::is_same_v<T, std::string>, "unsupported field type");
    return FieldKind::text;
  }
}

template <class C>
std::unique_ptr<Behaviour> make(const ClassInfo&) {
  return std::make_unique<C>();
}

// A class that cannot be made without its constants is given its maker with
// made_by().
template <class C>
constexpr std::unique_ptr<Behaviour> (*maker())(const ClassInfo&) {
  if constexpr (std::is_default_constructible_v<C>)
    return &make<C>;
  else
    return nullptr;
}
}  // namespace detail

template <auto Method>
constexpr HandlerInfo handler(std::string_view name) {
  using C = typename detail::member_of<decltype(Method)>::owner;
  return {name, [](Behaviour& b) { (static_cast<C&>(b).*Method)(); }};
}

namespace detail {
// The value a source holds for a member of type T.
template <class T>
T take(const FieldSource& source) {
  if constexpr (std::is_same_v<T, ObjectRef>)
    return source.object();
  else if constexpr (std::is_same_v<T, ButtonRef>)
    return ButtonRef(source.object());
  else if constexpr (std::is_same_v<T, ObjectList>)
    return source.list();
  else if constexpr (std::is_same_v<T, TextureRef>)
    return source.texture();
  else if constexpr (std::is_same_v<T, bool>)
    return source.boolean();
  else if constexpr (std::is_same_v<T, int>)
    return source.integer();
  else
    return source.text();
}
}  // namespace detail

template <auto Member>
constexpr FieldInfo field(std::string_view name) {
  using M = detail::member_of<decltype(Member)>;
  using C = typename M::owner;
  using T = typename M::type;
  FieldInfo f{name, detail::kind_of<T>(), [](Behaviour& b, const FieldSource& source) {
                static_cast<C&>(b).*Member = detail::take<T>(source);
              }};
  if constexpr (std::is_same_v<T, ObjectRef>) {
    f.object_at = [](Behaviour& b, int) { return static_cast<C&>(b).*Member; };
    f.list_size = [](Behaviour&) { return 1; };
  } else if constexpr (std::is_same_v<T, ButtonRef>) {
    f.object_at = [](Behaviour& b, int) { return (static_cast<C&>(b).*Member).object(); };
    f.list_size = [](Behaviour&) { return 1; };
  } else if constexpr (std::is_same_v<T, ObjectList>) {
    f.object_at = [](Behaviour& b, int i) { return (static_cast<C&>(b).*Member).at(i); };
    f.list_size = [](Behaviour& b) { return (static_cast<C&>(b).*Member).size(); };
  }
  return f;
}

template <class C>
constexpr Hooks hooks_of() {
  Hooks h;
  if constexpr (requires(C & c) { c.created(); })
    h.created = [](Behaviour& b) { static_cast<C&>(b).created(); };
  if constexpr (requires(C & c) { c.before_first_frame(); })
    h.before_first_frame = [](Behaviour& b) { static_cast<C&>(b).before_first_frame(); };
  if constexpr (requires(C & c) { c.every_frame(); })
    h.every_frame = [](Behaviour& b) { static_cast<C&>(b).every_frame(); };
  if constexpr (requires(C & c) { c.gui(); })
    h.gui = [](Behaviour& b) { static_cast<C&>(b).gui(); };
  if constexpr (requires(C & c) { c.focus_changed(true); })
    h.focus_changed = [](Behaviour& b, bool f) { static_cast<C&>(b).focus_changed(f); };
  if constexpr (requires(C & c) { c.rect_changed(); })
    h.rect_changed = [](Behaviour& b) { static_cast<C&>(b).rect_changed(); };
  if constexpr (requires(C & c) { c.destroyed(); })
    h.destroyed = [](Behaviour& b) { static_cast<C&>(b).destroyed(); };
  return h;
}

// The description of an ordinary behaviour class C.
template <class C>
constexpr ClassInfo describe(std::string_view name, std::span<const HandlerInfo> handlers = {},
                             std::span<const FieldInfo> fields = {}) {
  return ClassInfo{.name = name,
                   .create = detail::maker<C>(),
                   .handlers = handlers,
                   .fields = fields,
                   .hooks = hooks_of<C>()};
}

inline Prefs& Behaviour::prefs() const { return runtime_->prefs(); }
inline System& Behaviour::system() const { return runtime_->system(); }

}  // namespace zamrosa
