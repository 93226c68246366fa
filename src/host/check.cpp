/*
 * Prepares each scene of a folder in turn and reports content that would fail at run time. A
 * Checker first visits every behaviour, testing list fields, looked-up names and scene names, and
 * notes the lessons and the selector it meets. Only then can it test that the selector's buttons
 * open those lessons. Findings are written as they are met and counted; a scene that cannot be
 * prepared counts as one.
 */
#include "host/check.hpp"

#include <set>
#include <string>

#include "engine/scene_file.hpp"
#include "lessons/family.hpp"
#include "lessons/selector.hpp"
#include "lessons/series.hpp"
#include "lessons/unlock.hpp"

namespace zamrosa {
namespace {

// What the lists of the selector and the unlocking must hold at least.
constexpr std::size_t kOverlays = kUnlockKeys;

// Made for one scene and one run: the lessons and the count pile up in members and are not reset.
// The library, scene and stream are held by reference and must outlive it.
class Checker {
 public:
  Checker(const SceneLibrary& library, const PreparedScene& scene, std::ostream& out)
      : library_(library), scene_(scene), out_(out) {}

  int run() {
    for (std::uint32_t i = 0; i < scene_.objects.size(); ++i) {
      const auto& object = scene_.objects[i];
      for (std::size_t b = 0; b < object.behaviours.size(); ++b) check(i, b);
    }
    // Must follow the whole loop, since a lesson may stand before the selector in the object list.
    check_lessons_reachable();
    return findings_;
  }

 private:
  // Each call adds exactly one to the count, so the total matches the lines written here.
  void finding(std::uint32_t object, std::size_t behaviour, const std::string& problem) {
    const auto& o = scene_.objects[object];
    out_ << scene_.file << ": object \"" << o.name << "\" (" << o.place << "), behaviours["
         << behaviour << "] (" << o.behaviours[behaviour].cls->name << "): " << problem << '\n';
    ++findings_;
  }

  // Null means that the behaviour has no value for the field, which check_list treats like a value
  // that is not a list.
  static const FieldValue* value(const PreparedBehaviour& b, std::string_view field) {
    for (const auto& f : b.fields)
      if (f.field->name == field) return &f.value;
    return nullptr;
  }

  // Checks that the list field holds `count` distinct assigned entries, or
  // at least `count` when `exact` is false.
  void check_list(std::uint32_t object, std::size_t behaviour, std::string_view field,
                  std::size_t count, bool exact, const std::string& what) {
    const FieldValue* v = value(scene_.objects[object].behaviours[behaviour], field);
    const auto* list = v == nullptr ? nullptr : std::get_if<std::vector<std::int32_t>>(v);
    const std::string name = "field \"" + std::string(field) + "\"";
    // Each problem returns at once, so a list gives at most one finding and the later steps can
    // rely on the earlier ones.
    if (list == nullptr) return finding(object, behaviour, name + " is unassigned");
    if (exact ? list->size() != count : list->size() < count)
      return finding(object, behaviour,
                     name + " holds " + std::to_string(list->size()) + " entries; " + what +
                         (exact ? " needs exactly " : " needs at least ") + std::to_string(count));
    std::set<std::int32_t> seen;
    // The size test above keeps k in range. Where more than count entries are allowed, the extra
    // ones are not looked at.
    for (std::size_t k = 0; k < count; ++k) {
      const auto entry = (*list)[k];
      // A negative entry marks an empty slot. It is ruled out before the repeat test, which uses
      // the entry as an index into the objects.
      if (entry < 0)
        return finding(object, behaviour, name + "[" + std::to_string(k) + "] is unassigned");
      if (!seen.insert(entry).second)
        return finding(object, behaviour,
                       name + "[" + std::to_string(k) + "] repeats \"" +
                           scene_.objects[static_cast<std::size_t>(entry)].name + "\"");
    }
  }

  void check(std::uint32_t object, std::size_t behaviour) {
    const PreparedBehaviour& b = scene_.objects[object].behaviours[behaviour];
    const ClassInfo& cls = *b.cls;
    if (const auto* row = series_row(cls)) {
      check_list(object, behaviour, "pages", static_cast<std::size_t>(row->pages), true,
                 "the lesson");
      // Kept for the reachability test, which needs the object, its class and the row's entry name
      // together.
      lessons_.push_back({object, &cls, row});
    }
    if (&cls == &ActivateButtons_info) {
      check_list(object, behaviour, "allButtons", kPanels, false, "the selector");
      // Should a scene hold several selectors, the last one visited is the one kept.
      selector_ = static_cast<std::int32_t>(object);
    }
    if (&cls == &unlockLocked_info)
      check_list(object, behaviour, "allLockedButtons", kOverlays, false, "the unlocking");
    // The name may belong to an object anywhere in the scene; its place in the hierarchy plays no
    // part.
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

  // The cast rests on the list: constants is read as a SeriesRow only for a class in
  // kSeriesClasses. A class added there must point its constants at such a row.
  static const SeriesRow* series_row(const ClassInfo& cls) {
    for (const ClassInfo* series : kSeriesClasses)
      if (series == &cls) return static_cast<const SeriesRow*>(cls.constants);
    return nullptr;
  }

  bool inside_selector(std::uint32_t object) const {
    // Climbs from the object itself through its parents; the index is signed because a negative
    // parent ends the climb. With the selector at 2, a button 7 whose parent is 4, itself a child
    // of 2, is inside.
    for (auto i = static_cast<std::int32_t>(object); i >= 0;
         i = scene_.objects[static_cast<std::size_t>(i)].parent)
      if (i == selector_) return true;
    return false;
  }

  // With a selector in the scene, every lesson must open from a button in it.
  void check_lessons_reachable() {
    // A scene without a selector may hold lessons that no button opens, so nothing is reported.
    if (selector_ < 0) return;
    for (const auto& lesson : lessons_) {
      bool opens = false;
      for (std::uint32_t i = 0; i < scene_.objects.size() && !opens; ++i)
        for (const auto& binding : scene_.objects[i].on_click)
          opens = opens || (binding.object == lesson.object && binding.cls == lesson.cls &&
                            binding.handler->name == lesson.row->entry && inside_selector(i));
      if (!opens) {
        std::size_t behaviour = 0;
        // The search needs no bound, because the lesson was recorded from a behaviour of this very
        // object.
        const auto& bs = scene_.objects[lesson.object].behaviours;
        while (bs[behaviour].cls != lesson.cls) ++behaviour;
        finding(
            lesson.object, behaviour,
            "no button of the selector opens this lesson (" + std::string(lesson.row->entry) + ")");
      }
    }
  }

  struct Lesson {
    std::uint32_t object;
    const ClassInfo* cls;
    const SeriesRow* row;
  };

  const SceneLibrary& library_;
  const PreparedScene& scene_;
  std::ostream& out_;
  std::vector<Lesson> lessons_;
  // Object indices start at 0, so -1 can stand for no selector.
  std::int32_t selector_ = -1;
  int findings_ = 0;
};

}  // namespace

int check_scenes(const std::filesystem::path& dir, const ClassRegistry& classes,
                 std::ostream& out) {
  // Optional, so that construction can sit inside the try while the library lives on for the loop
  // below.
  std::optional<SceneLibrary> library;
  try {
    library.emplace(dir, classes);
  } catch (const SceneError& e) {
    out << e.what() << '\n';
    // Without a library no scene can be looked at, so this single finding is the whole result.
    return 1;
  }
  int findings = 0;
  for (int i = 0; i < library->size(); ++i) {
    // The try is inside the loop, so one bad scene does not keep the rest from being checked.
    try {
      const auto scene = library->prepare(i);
      findings += Checker(*library, *scene, out).run();
    } catch (const SceneError& e) {
      out << e.what() << '\n';
      ++findings;
    }
  }
  return findings;
}

}  // namespace zamrosa
