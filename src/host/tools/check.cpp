#include "host/tools/check.hpp"

#include <cmath>
#include <set>
#include <string>

#include "engine/scene_file.hpp"
#include "host/tools/picture_scan.hpp"

namespace zamrosa {
namespace {

// Rectangles are fractions of the screen; this much over an edge is
// rounding in the author's arithmetic, not a mistake.
constexpr float kEdgeSlack = 1e-4F;

class Checker {
 public:
  // The behaviours of `troubled` objects, which the loader found problems
  // in, are not looked into: what is missing there has been told.
  Checker(const SceneLibrary& library, const PreparedScene& scene, const CheckTools& tools,
          std::set<std::string>& pictures_seen, std::ostream& out,
          const std::vector<std::uint32_t>& troubled = {})
      : library_(library),
        scene_(scene),
        tools_(tools),
        pictures_seen_(pictures_seen),
        out_(out),
        troubled_(troubled.begin(), troubled.end()) {}

  CheckCounts run() {
    for (std::uint32_t i = 0; i < scene_.objects.size(); ++i) {
      const auto& object = scene_.objects[i];
      if (troubled_.count(i) == 0)
        for (std::size_t b = 0; b < object.behaviours.size(); ++b) check_behaviour(i, b);
      check_on_screen(i);
      check_caption(i);
    }
    check_pictures();
    check_scene_whole();
    return counts_;
  }

 private:
  void line(const std::string& place, const std::string& problem, bool warning) {
    out_ << scene_.file << ": " << place << ": " << (warning ? "warning: " : "") << problem << '\n';
    ++(warning ? counts_.warnings : counts_.errors);
  }
  [[nodiscard]] std::string object_place(std::uint32_t object) const {
    const auto& o = scene_.objects[object];
    return "object \"" + o.name + "\" (" + o.place + ")";
  }
  void object_finding(std::uint32_t object, const std::string& problem, bool warning = false) {
    line(object_place(object), problem, warning);
  }
  void finding(std::uint32_t object, std::size_t behaviour, const std::string& problem) {
    const auto& o = scene_.objects[object];
    line(object_place(object) + ", behaviours[" + std::to_string(behaviour) + "] (" +
             std::string(o.behaviours[behaviour].cls->name) + ")",
         problem, false);
  }

  static const FieldValue* value(const PreparedBehaviour& b, std::string_view field) {
    for (const auto& f : b.fields)
      if (f.field->name == field) return &f.value;
    return nullptr;
  }

  // The object a field names, if it is assigned.
  static std::optional<std::uint32_t> object_field(const PreparedBehaviour& b,
                                                   std::string_view field) {
    const FieldValue* v = value(b, field);
    const auto* index = v == nullptr ? nullptr : std::get_if<std::uint32_t>(v);
    if (index == nullptr) return std::nullopt;
    return *index;
  }

  void check_need(std::uint32_t object, std::size_t behaviour, const FieldNeed& need) {
    const PreparedBehaviour& b = scene_.objects[object].behaviours[behaviour];
    const FieldValue* v = value(b, need.field);
    const std::string name = "field \"" + std::string(need.field) + "\"";
    if (v == nullptr || std::holds_alternative<std::monostate>(*v))
      return finding(object, behaviour,
                     name + " is unassigned; " + std::string(b.cls->name) + " always uses it");
    const auto* list = std::get_if<std::vector<std::int32_t>>(v);
    if (list == nullptr || need.entries <= 0) return;
    const auto count = static_cast<std::size_t>(need.entries);
    const std::string reader =
        need.reader.empty() ? std::string(b.cls->name) : std::string(need.reader);
    if (need.exact ? list->size() != count : list->size() < count)
      return finding(object, behaviour,
                     name + " holds " + std::to_string(list->size()) + " entries; " + reader +
                         (need.exact ? " needs exactly " : " needs at least ") +
                         std::to_string(count));
    std::set<std::int32_t> seen;
    for (std::size_t k = 0; k < count; ++k) {
      const auto entry = (*list)[k];
      if (entry < 0)
        return finding(object, behaviour, name + "[" + std::to_string(k) + "] is unassigned");
      if (!seen.insert(entry).second)
        return finding(object, behaviour,
                       name + "[" + std::to_string(k) + "] repeats \"" +
                           scene_.objects[static_cast<std::size_t>(entry)].name + "\"");
    }
  }

  // Whether `object` is `holder` or inside it; with `shown`, also whether
  // it is shown whenever `holder` is (active itself and up to `holder`).
  bool inside(std::uint32_t object, std::uint32_t holder, bool shown) const {
    for (auto i = static_cast<std::int32_t>(object); i >= 0;) {
      const auto& o = scene_.objects[static_cast<std::size_t>(i)];
      if (static_cast<std::uint32_t>(i) == holder) return true;
      if (shown && !o.active) return false;
      i = o.parent;
    }
    return false;
  }

  // The first object carrying `cls`, if any.
  std::optional<std::uint32_t> carrier(const ClassInfo* cls) const {
    for (std::uint32_t i = 0; i < scene_.objects.size(); ++i)
      for (const auto& b : scene_.objects[i].behaviours)
        if (b.cls == cls) return i;
    return std::nullopt;
  }

  void check_press(std::uint32_t object, std::size_t behaviour, const PressNeed& need) {
    const PreparedBehaviour& b = scene_.objects[object].behaviours[behaviour];
    std::optional<std::uint32_t> holder;
    bool shown = false;
    std::string where;
    if (!need.inside_field.empty()) {
      holder = object_field(b, need.inside_field);
      if (!holder) return;  // unassigned: a finding of its own
      shown = true;
      where = " shown in its field \"" + std::string(need.inside_field) + "\" (\"" +
              scene_.objects[*holder].name + "\")";
    } else if (need.inside_class != nullptr) {
      holder = carrier(need.inside_class);
      if (holder) where = " of " + std::string(need.inside_name);
    }
    for (std::uint32_t i = 0; i < scene_.objects.size(); ++i)
      for (const auto& binding : scene_.objects[i].on_click)
        if (binding.object == object && binding.cls == b.cls &&
            binding.handler->name == need.handler && (!holder || inside(i, *holder, shown)))
          return;
    finding(object, behaviour,
            "no button" + where + " " + std::string(need.what) + " (" + std::string(need.handler) +
                ")");
  }

  void check_behaviour(std::uint32_t object, std::size_t behaviour) {
    const ClassInfo& cls = *scene_.objects[object].behaviours[behaviour].cls;
    for (const auto& need : cls.needs) check_need(object, behaviour, need);
    for (const auto& need : cls.presses) check_press(object, behaviour, need);
    for (auto name : cls.finds) {
      bool found = false;
      for (const auto& o : scene_.objects) found = found || o.name == name;
      if (!found)
        finding(object, behaviour,
                "looks up \"" + std::string(name) + "\", which this scene does not hold");
    }
    for (auto name : cls.loads)
      if (!library_.index_of(name))
        finding(object, behaviour,
                "loads the scene \"" + std::string(name) + "\", which the scene list lacks");
  }

  [[nodiscard]] static bool shows_something(const PreparedObject& o) {
    return o.color || o.picture >= 0 || !o.text.empty();
  }

  // A button must lie wholly on the screen to be pressed; a picture or a
  // caption that only reaches over an edge is cut, a matter of taste.
  void check_on_screen(std::uint32_t object) {
    const PreparedObject& o = scene_.objects[object];
    if (!o.button && o.picture < 0 && o.text.empty()) return;
    const Rect& r = o.rect;
    const bool none_on =
        r.x >= 1 || r.y >= 1 || r.x + r.w <= 0 || r.y + r.h <= 0 || r.w <= 0 || r.h <= 0;
    const bool all_on = r.x >= -kEdgeSlack && r.y >= -kEdgeSlack && r.x + r.w <= 1 + kEdgeSlack &&
                        r.y + r.h <= 1 + kEdgeSlack;
    const std::string what = o.button ? "button" : o.picture >= 0 ? "picture" : "caption";
    if (none_on)
      object_finding(object, "the " + what + " lies outside the screen (\"rect\" " + text(r) + ")");
    else if (!all_on)
      object_finding(object,
                     "the " + what + " reaches outside the screen (\"rect\" " + text(r) + ")",
                     !o.button);
  }

  static std::string text(const Rect& r) {
    auto number = [](float f) {
      std::string s = std::to_string(f);
      while (s.size() > 1 && s.back() == '0') s.pop_back();
      if (s.back() == '.') s.pop_back();
      return s;
    };
    return "[" + number(r.x) + ", " + number(r.y) + ", " + number(r.w) + ", " + number(r.h) + "]";
  }

  // At each size the window draws, the caption wrapped as the window wraps
  // it must fit its rectangle; spilling over is a warning.
  void check_caption(std::uint32_t object) {
    const PreparedObject& o = scene_.objects[object];
    if (o.text.empty() || !tools_.caption) return;
    for (const ScreenSize& screen : kCheckedScreens) {
      const auto w = static_cast<float>(screen.width);
      const auto h = static_cast<float>(screen.height);
      const int size = std::max(1, static_cast<int>(std::lround(o.text_size * h)));
      const int wrap = std::max(1, static_cast<int>(std::lround(o.rect.w * w)));
      const auto drawn = tools_.caption(o.text, size, wrap);
      if (!drawn) return;
      const float room_w = o.rect.w * w;
      const float room_h = o.rect.h * h;
      if (static_cast<float>(drawn->width) > room_w + 0.5F ||
          static_cast<float>(drawn->height) > room_h + 0.5F) {
        object_finding(object,
                       "the caption does not fit its rectangle at " + std::to_string(screen.width) +
                           "x" + std::to_string(screen.height) + ": it takes " +
                           std::to_string(drawn->width) + "x" + std::to_string(drawn->height) +
                           " pixels of " + std::to_string(std::lround(room_w)) + "x" +
                           std::to_string(std::lround(room_h)),
                       true);
        return;  // once is enough
      }
    }
  }

  // Each picture once, at the first object that shows it.
  void check_pictures() {
    for (std::size_t p = 0; p < scene_.pictures.size(); ++p) {
      const std::string& path = scene_.pictures[p];
      if (!pictures_seen_.insert(path).second) continue;
      std::optional<std::string> problem = picture_problem(path);
      if (!problem && tools_.decode) problem = tools_.decode(path);
      if (!problem) continue;
      line(picture_place(static_cast<std::int32_t>(p)),
           "picture " + path + " " + *problem + "; the window draws nothing there", false);
    }
  }

  [[nodiscard]] std::string picture_place(std::int32_t picture) const {
    for (std::uint32_t i = 0; i < scene_.objects.size(); ++i) {
      const auto& o = scene_.objects[i];
      if (o.picture == picture) return object_place(i) + ", \"picture\"";
      for (std::size_t b = 0; b < o.behaviours.size(); ++b)
        for (const auto& f : o.behaviours[b].fields)
          if (f.field->kind == FieldKind::texture &&
              std::get_if<std::uint32_t>(&f.value) != nullptr &&
              std::get<std::uint32_t>(f.value) == static_cast<std::uint32_t>(picture))
            return object_place(i) + ", behaviours[" + std::to_string(b) + "] (" +
                   std::string(o.behaviours[b].cls->name) + "), field \"" +
                   std::string(f.field->name) + "\"";
    }
    return "the scene";
  }

  [[nodiscard]] bool active_at_load(std::uint32_t object) const {
    for (auto i = static_cast<std::int32_t>(object); i >= 0;) {
      const auto& o = scene_.objects[static_cast<std::size_t>(i)];
      if (!o.active) return false;
      i = o.parent;
    }
    return true;
  }

  // What the user meets as the scene opens: something to see, and a way on.
  void check_scene_whole() {
    bool shows = false;
    bool way_on = false;
    for (std::uint32_t i = 0; i < scene_.objects.size(); ++i) {
      const auto& o = scene_.objects[i];
      for (const auto& b : o.behaviours) way_on = way_on || b.cls->moves_on;
      if (!active_at_load(i)) continue;
      shows = shows || (shows_something(o) && o.rect.w > 0 && o.rect.h > 0);
      way_on = way_on || o.button;
    }
    const std::string place = "scene \"" + scene_.name + "\"";
    if (!shows)
      line(place, "shows nothing: no active object has a colour, a picture or a caption", false);
    if (!way_on)
      line(place, "has no way on: no active button, and nothing in it leaves the scene by itself",
           false);
  }

  const SceneLibrary& library_;
  const PreparedScene& scene_;
  const CheckTools& tools_;
  std::set<std::string>& pictures_seen_;
  std::ostream& out_;
  std::set<std::uint32_t> troubled_;
  CheckCounts counts_;
};

}  // namespace

CheckCounts check_scenes(const std::filesystem::path& dir, const ClassRegistry& classes,
                         std::ostream& out, const CheckTools& tools) {
  CheckCounts counts;
  std::vector<std::string> problems;
  std::optional<SceneLibrary> library;
  try {
    library.emplace(dir, classes, problems);
  } catch (const SceneError& e) {
    problems.insert(problems.end(), e.problems().begin(), e.problems().end());
  }
  for (const auto& p : problems) out << p << '\n';
  counts.errors += static_cast<int>(problems.size());
  if (!library) return counts;
  std::set<std::string> pictures_seen;
  for (int i = 0; i < library->size(); ++i) {
    if (!library->entry(i).problem.empty()) continue;  // written with the list's
    try {
      const auto scene = library->prepare(i);
      const CheckCounts more = Checker(*library, *scene, tools, pictures_seen, out).run();
      counts.errors += more.errors;
      counts.warnings += more.warnings;
    } catch (const SceneError& e) {
      for (const auto& p : e.problems()) out << p << '\n';
      counts.errors += static_cast<int>(e.problems().size());
      // What could be read is checked too, so that one run tells all.
      if (const auto& partial = e.partial(); partial.scene) {
        const CheckCounts more =
            Checker(*library, *partial.scene, tools, pictures_seen, out, partial.troubled).run();
        counts.errors += more.errors;
        counts.warnings += more.warnings;
      }
    }
  }
  return counts;
}

}  // namespace zamrosa
