/*
 * Checks the scenes of a folder, writes one line for each problem and returns how many were errors
 * and how many warnings. The scene list is loaded first; then each usable entry is prepared and
 * walked by a Checker of its own, and a scene that fails to prepare is still checked as far as it
 * could be read. Loader messages pass through told, which adds the closest known name, while a
 * Checker's own findings all go through its line method. The set of picture paths already seen is
 * shared between scenes, so a picture used in several is examined once.
 */
#include "host/tools/check.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene_file.hpp"
#include "host/tools/picture_scan.hpp"
#include "host/tools/source_place.hpp"

namespace zamrosa {
namespace {

// Rectangles are fractions of the screen; this much over an edge is
// rounding in the author's arithmetic, not a mistake.
constexpr float kEdgeSlack = 1e-4F;

// Looks at one prepared scene for faults that the loader lets through. It borrows the library,
// scene, tools, path set and stream by reference, so they must outlive it. The counts add up over
// its life, so run is meant to be called once for each Checker.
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
      // Only the behaviour checks are left out for a troubled object; its place on the screen and
      // its caption are still looked at.
      if (troubled_.count(i) == 0)
        for (std::size_t b = 0; b < object.behaviours.size(); ++b) check_behaviour(i, b);
      check_on_screen(i);
      check_caption(i);
      check_caption_covered(i);
    }
    check_pictures();
    check_scene_whole();
    return counts_;
  }

 private:
  // Printing and counting happen together here, so a finding written any other way would be
  // missing from the totals.
  void line(const std::string& place, const std::string& problem, bool warning) {
    out_ << with_line_column(scene_.file + ": " + place + ": " + (warning ? "warning: " : "") +
                             problem)
         << '\n';
    ++(warning ? counts_.warnings : counts_.errors);
  }
  [[nodiscard]] std::string object_place(std::uint32_t object) const {
    const auto& o = scene_.objects[object];
    return "object \"" + o.name + "\" (" + o.place + ")";
  }
  void object_finding(std::uint32_t object, const std::string& problem, bool warning = false) {
    line(object_place(object), problem, warning);
  }
  void finding(std::uint32_t object, std::size_t behaviour, const std::string& problem,
               bool warning = false) {
    const auto& o = scene_.objects[object];
    line(object_place(object) + ", behaviours[" + std::to_string(behaviour) + "] (" +
             std::string(o.behaviours[behaviour].cls->name) + ")",
         problem, warning);
  }

  // Null means that the behaviour has no entry for the field. A field that is present but
  // unassigned gives a value holding monostate instead, so callers have to handle both.
  static const FieldValue* value(const PreparedBehaviour& b, std::string_view field) {
    for (const auto& f : b.fields)
      if (f.field->name == field) return &f.value;
    return nullptr;
  }

  // The object a field names, if it is assigned.
  static std::optional<std::uint32_t> object_field(const PreparedBehaviour& b,
                                                   std::string_view field) {
    // A texture field also holds an unsigned number, but that one counts pictures, so this is to
    // be asked only about fields that name an object.
    const FieldValue* v = value(b, field);
    const auto* index = v == nullptr ? nullptr : std::get_if<std::uint32_t>(v);
    if (index == nullptr) return std::nullopt;
    return *index;
  }

  // Tests one field against what its class requires, from assigned, to long enough, to filled
  // without gaps or repeats. It stops at the first of these that fails, since the later tests
  // index by what the earlier ones established.
  void check_need(std::uint32_t object, std::size_t behaviour, const FieldNeed& need) {
    const PreparedBehaviour& b = scene_.objects[object].behaviours[behaviour];
    const FieldValue* v = value(b, need.field);
    const std::string name = "field \"" + std::string(need.field) + "\"";
    if (v == nullptr || std::holds_alternative<std::monostate>(*v))
      return finding(object, behaviour,
                     name + " is unassigned; " + std::string(b.cls->name) + " always uses it");
    const auto* list = std::get_if<std::vector<std::int32_t>>(v);
    // For a field that is not a list, or a need that sets no length, being assigned is enough.
    if (list == nullptr || need.entries <= 0) return;
    const auto count = static_cast<std::size_t>(need.entries);
    const std::string reader =
        need.reader.empty() ? std::string(b.cls->name) : std::string(need.reader);
    // With 3 entries needed, a list of 4 fails an exact need but passes an "at least" one, and
    // check_longer then warns about the fourth. A list of 2 fails both.
    if (need.exact ? list->size() != count : list->size() < count)
      return finding(object, behaviour,
                     name + " holds " + std::to_string(list->size()) + " entries; " + reader +
                         (need.exact ? " needs exactly " : " needs at least ") +
                         std::to_string(count));
    std::set<std::int32_t> seen;
    // Only the entries the class reads are examined; gaps or repeats further on are not reported.
    for (std::size_t k = 0; k < count; ++k) {
      const auto entry = (*list)[k];
      // This has to come before the entry is used as an index: a negative number cast to an
      // unsigned type would point far outside the objects.
      if (entry < 0)
        return finding(object, behaviour, name + "[" + std::to_string(k) + "] is unassigned");
      if (!seen.insert(entry).second)
        return finding(object, behaviour,
                       name + "[" + std::to_string(k) + "] repeats \"" +
                           scene_.objects[static_cast<std::size_t>(entry)].name + "\"");
      // There is no return here, unlike above, so one run names each entry without a picture.
      if (need.pictured && !pictured(static_cast<std::uint32_t>(entry)))
        finding(object, behaviour,
                name + "[" + std::to_string(k) + "] (\"" +
                    scene_.objects[static_cast<std::size_t>(entry)].name +
                    "\") shows no picture: " + reader + " shows a blank card there");
    }
    check_longer(object, behaviour, need, *list);
  }

  // Entries past those an "at least" list's class reads are never used: a
  // panel never shown, an overlay never taken off.
  void check_longer(std::uint32_t object, std::size_t behaviour, const FieldNeed& need,
                    const std::vector<std::int32_t>& list) {
    const auto count = static_cast<std::size_t>(need.entries);
    if (need.exact || list.size() <= count) return;
    // With 3 entries read and 5 given, this is list[3], the fourth. It serves as the example in
    // the message and is left unnamed when it is unassigned.
    const auto first_unread = list[count];
    const std::string reader =
        need.reader.empty() ? std::string(scene_.objects[object].behaviours[behaviour].cls->name)
                            : std::string(need.reader);
    finding(object, behaviour,
            "field \"" + std::string(need.field) + "\" holds " + std::to_string(list.size()) +
                " entries; " + reader + " reads only the first " + std::to_string(count) +
                (first_unread >= 0
                     ? ", so \"" + scene_.objects[static_cast<std::size_t>(first_unread)].name +
                           "\" is never used"
                     : ""),
            true);
  }

  // Whether `object` or something inside it shows a picture.
  [[nodiscard]] bool pictured(std::uint32_t object) const {
    // Starting at the object itself rather than at 0 relies on children standing after their
    // parents in the scene's list.
    for (std::uint32_t i = object; i < scene_.objects.size(); ++i)
      if (inside(i, object, false) && scene_.objects[i].picture >= 0) return true;
    return false;
  }

  // Whether `object` is `holder` or inside it; with `shown`, also whether
  // it is shown whenever `holder` is (active itself and up to `holder`).
  bool inside(std::uint32_t object, std::uint32_t holder, bool shown) const {
    for (auto i = static_cast<std::int32_t>(object); i >= 0;) {
      const auto& o = scene_.objects[static_cast<std::size_t>(i)];
      // The holder is recognised before its active flag is read, so a panel that is hidden at load
      // still counts as showing the active button inside it. An inactive object between the two
      // gives false when `shown` is asked for.
      if (static_cast<std::uint32_t>(i) == holder) return true;
      if (shown && !o.active) return false;
      i = o.parent;
    }
    return false;
  }

  // The first object carrying `cls`, if any.
  std::optional<std::uint32_t> carrier(const ClassInfo* cls) const {
    // When several objects carry the class, the one with the lowest index is taken, and
    // check_press then accepts buttons inside that one only.
    for (std::uint32_t i = 0; i < scene_.objects.size(); ++i)
      for (const auto& b : scene_.objects[i].behaviours)
        if (b.cls == cls) return i;
    return std::nullopt;
  }

  // Looks for one click binding, on any object of the scene, that calls the needed handler on this
  // very behaviour. A need may narrow that to buttons inside a certain holder, named by a field or
  // found by its class.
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
      // If no object carries the class, the holder stays empty and a button anywhere in the scene
      // will do; the message then names no holder either.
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

  // Runs what the class declares about itself against this scene: the fields it needs, the presses
  // it waits for, the objects it looks up by name and the scenes it loads. A new requirement of a
  // class belongs in its ClassInfo rather than here.
  void check_behaviour(std::uint32_t object, std::size_t behaviour) {
    const ClassInfo& cls = *scene_.objects[object].behaviours[behaviour].cls;
    for (const auto& need : cls.needs) check_need(object, behaviour, need);
    for (const auto& need : cls.presses) check_press(object, behaviour, need);
    for (auto name : cls.finds) {
      bool found = false;
      // Inactive objects count as found too, as only the names are compared.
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
    // Picture 0 is a real picture and a negative number means none, hence the comparison with
    // zero.
    return o.color || o.picture >= 0 || !o.text.empty();
  }

  // A button must lie wholly on the screen to be pressed; a picture or a
  // caption that only reaches over an edge is cut, a matter of taste.
  void check_on_screen(std::uint32_t object) {
    const PreparedObject& o = scene_.objects[object];
    // An object with a colour alone is skipped, so a plain backdrop may reach past the edges
    // without a finding.
    if (!o.button && o.picture < 0 && o.text.empty()) return;
    const Rect& r = o.rect;
    // Touching an edge from outside counts as off the screen, and so does a rectangle without
    // width or height. With x 0.9 and width 0.2 the right side is at 1.1, so the object is partly
    // on: an error for a button, a warning for a picture.
    const bool none_on =
        r.x >= 1 || r.y >= 1 || r.x + r.w <= 0 || r.y + r.h <= 0 || r.w <= 0 || r.h <= 0;
    // The slack applies only to this test: a right side at 1.00005 passes, one at 1.001 does not.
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
      // to_string writes six decimals, so trailing zeros go first and then a bare point: 0.5 comes
      // as "0.500000" and leaves as "0.5", while 1 passes through "1." to "1".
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
    if (const auto problem = caption_problem(o.text)) {
      object_finding(object, "the caption " + *problem + "; the window draws nothing there");
      return;
    }
    // Without a caption tool there is nothing to measure with, so only the test of the text itself
    // above is made.
    if (o.text.empty() || !tools_.caption) return;
    for (const ScreenSize& screen : kCheckedScreens) {
      const auto w = static_cast<float>(screen.width);
      const auto h = static_cast<float>(screen.height);
      // The text size is a fraction of the screen's height and the wrap width a fraction of its
      // width: a size of 0.05 on a height of 720 gives 36 pixels. Both are held to at least 1, so
      // that a tiny value never asks the tool for zero.
      const int size = std::max(1, static_cast<int>(std::lround(o.text_size * h)));
      const int wrap = std::max(1, static_cast<int>(std::lround(o.rect.w * w)));
      const auto drawn = tools_.caption(o.text, size, wrap);
      // A caption that could not be drawn at one size is not tried at the others and gives no
      // finding.
      if (!drawn) return;
      const float room_w = o.rect.w * w;
      const float room_h = o.rect.h * h;
      // Half a pixel is allowed because the room is a fraction while the drawing is whole pixels.
      // In a room of 100.4 a width of 100 fits, and 101 is over the limit of 100.9.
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

  // The objects that may switch `object` off: those on its way up that
  // are inactive at load or that a behaviour's field names (and so may
  // show or hide).
  [[nodiscard]] std::set<std::uint32_t> switches(std::uint32_t object) const {
    // The set covers the whole scene and is kept between calls, which is right only because the
    // scene does not change during a check.
    if (switchable_.empty())
      for (const auto& o : scene_.objects)
        for (const auto& b : o.behaviours)
          for (const auto& f : b.fields) {
            // Texture fields are left out because their number is a picture's: picture 3 would
            // otherwise mark object 3 as one that can be switched.
            if (const auto* one = std::get_if<std::uint32_t>(&f.value);
                one != nullptr && f.field->kind != FieldKind::texture)
              switchable_.insert(*one);
            if (const auto* list = std::get_if<std::vector<std::int32_t>>(&f.value))
              for (const auto entry : *list)
                if (entry >= 0) switchable_.insert(static_cast<std::uint32_t>(entry));
          }
    std::set<std::uint32_t> out;
    for (auto i = static_cast<std::int32_t>(object); i >= 0;
         i = scene_.objects[static_cast<std::size_t>(i)].parent) {
      const auto at = static_cast<std::uint32_t>(i);
      // The object itself is included on the way up, not only its parents, since it can be hidden
      // on its own.
      if (!scene_.objects[at].active || switchable_.count(at) > 0) out.insert(at);
    }
    return out;
  }

  // A caption that a button drawn after it covers whenever the caption
  // shows cannot be read: the button is shown by every switch the caption
  // is, and so it lies over it each time.
  void check_caption_covered(std::uint32_t object) {
    const PreparedObject& o = scene_.objects[object];
    // A button's own caption is not tested here, and neither is an object without text.
    if (o.text.empty() || o.button) return;
    const auto own = switches(object);
    for (std::uint32_t b = object + 1; b < scene_.objects.size(); ++b) {
      const PreparedObject& over = scene_.objects[b];
      if (!over.button) continue;
      // The overlap is the smaller right side less the larger left side, negative when the two are
      // apart. A caption from 0.1 to 0.4 and a button from 0.35 to 0.55 share 0.05. Touching edges
      // give about zero and are passed over below.
      const float w = std::min(o.rect.x + o.rect.w, over.rect.x + over.rect.w) -
                      std::max(o.rect.x, over.rect.x);
      const float h = std::min(o.rect.y + o.rect.h, over.rect.y + over.rect.h) -
                      std::max(o.rect.y, over.rect.y);
      if (w <= kEdgeSlack || h <= kEdgeSlack) continue;
      const auto theirs = switches(b);
      bool always = true;
      // The button's switches must all be among the caption's. Both directly inside one hidden
      // panel, they have the same switch and the caption is reported. If the button is also
      // inactive itself, it has a switch the caption lacks, may be hidden while the caption shows,
      // and is let off. A button without switches always passes.
      for (const auto s : theirs) always = always && own.count(s) > 0;
      if (!always) continue;
      object_finding(object, "the caption \"" + o.text + "\" lies under " + object_place(b) +
                                 ", a button drawn over it whenever it shows");
      return;
    }
  }

  // Each picture once, at the first object that shows it.
  void check_pictures() {
    for (std::size_t p = 0; p < scene_.pictures.size(); ++p) {
      const std::string& path = scene_.pictures[p];
      // The path is marked as seen before it is examined, so a bad picture is reported once and
      // not again in each later scene that uses it.
      if (!pictures_seen_.insert(path).second) continue;
      std::optional<std::string> problem = picture_problem(path);
      // The decoder is asked only when the first test found nothing, and the frame is measured
      // only when both passed, so a picture gets at most one finding.
      if (!problem && tools_.decode) problem = tools_.decode(path);
      if (!problem) {
        if (const auto cut = leaves_frame(path))
          line(picture_place(static_cast<std::int32_t>(p)), "picture " + path + " " + *cut, false);
        continue;
      }
      line(picture_place(static_cast<std::int32_t>(p)),
           "picture " + path + " " + *problem + "; the window draws nothing there", false);
    }
  }

  // A drawing whose paint reaches past its own frame is cut off where it
  // is shown (a head or a ball missing), told from its bounds.
  [[nodiscard]] std::optional<std::string> leaves_frame(const std::string& path) const {
    if (!tools_.extent) return std::nullopt;
    const auto e = tools_.extent(path);
    constexpr float kSlack = 0.05F;  // of a drawing unit: rounding
    // A drawing whose bounds are not known passes; that test comes first, as the others read
    // through the optional.
    if (!e || (e->x0 >= -kSlack && e->y0 >= -kSlack && e->x1 <= e->width + kSlack &&
               e->y1 <= e->height + kSlack))
      return std::nullopt;
    auto n = [](float v) {
      // Rounding to tenths first and then cutting one digit after the point turns 12.34 into
      // "12.3"; cutting alone would turn 12.39 into "12.3" as well.
      std::string s = std::to_string(std::round(v * 10) / 10);
      return s.substr(0, s.find('.') + 2);
    };
    return "reaches outside its own frame: its drawing covers x " + n(e->x0) + " to " + n(e->x1) +
           " and y " + n(e->y0) + " to " + n(e->y1) + " of a frame 0 to " + n(e->width) +
           " by 0 to " + n(e->height) + ", and what lies outside is cut off";
  }

  [[nodiscard]] std::string picture_place(std::int32_t picture) const {
    // Gives the first place that uses the picture, in object order, with an object's own picture
    // ahead of its behaviours' texture fields. The field's kind has to be tested, since an object
    // field may hold the same number.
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
    // One inactive parent anywhere above hides the object, so the climb goes on to the root.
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
      // This stands before the active test on purpose of the result: a behaviour that leaves the
      // scene counts as a way on even when its object is inactive at load, whereas a button counts
      // only when active.
      for (const auto& b : o.behaviours) way_on = way_on || b.cls->moves_on;
      if (!active_at_load(i)) continue;
      // An object with an empty rectangle has nothing to see, whatever its colour or text.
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
  mutable std::set<std::uint32_t> switchable_;  // made at first use
  CheckCounts counts_;
};

// How many single-letter edits turn `a` into `b`.
std::size_t edits(std::string_view a, std::string_view b) {
  // One row of the edit-distance table is enough: before each pass, row[j] is the cost of turning
  // the letters of `a` taken so far into the first j letters of `b`. Letter case is ignored, so
  // "Plyer" and "player" are one edit apart, the missing "a".
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // The old value is saved before it is overwritten, because the next column needs it as its
      // diagonal.
      const std::size_t above = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      // The three choices are dropping a letter of `a`, adding one of `b`, and replacing a letter,
      // which costs nothing when the two are the same.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The known name closest to `name`, as "; the closest known K is "N"".
template <class Names>
std::string closest(std::string_view name, std::string_view kind, const Names& names) {
  std::string_view best;
  std::size_t best_edits = 0;
  for (std::string_view known : names) {
    const std::size_t e = edits(name, known);
    // The first name is taken whatever its distance, and on a tie the earlier one stays. There is
    // no upper limit, so even a distant name is offered; only an empty list gives no hint.
    if (best.empty() || e < best_edits) {
      best = known;
      best_edits = e;
    }
  }
  if (best.empty()) return {};
  return "; the closest known " + std::string(kind) + " is \"" + std::string(best) + "\"";
}

// The quoted name after `lead` in `message`, if it says so.
std::optional<std::string> named_after(const std::string& message, std::string_view lead) {
  const auto at = message.find(lead);
  if (at == std::string::npos) return std::nullopt;
  const auto start = at + lead.size();
  // The lead brings the opening quote with it when the name is quoted, so the text runs from there
  // to the next quote. Without a closing quote there is no name to give.
  const auto end = message.find('"', start);
  if (end == std::string::npos) return std::nullopt;
  return message.substr(start, end - start);
}

// A loader's message as `check` tells it: with its line and column, and a
// name that is not known with the known one closest to it.
std::string told(const std::string& message, const ClassRegistry& classes) {
  std::string out = with_line_column(message);
  if (const auto name = named_after(message, "unknown behaviour class \"")) {
    std::vector<std::string_view> names;
    classes.each([&](const ClassInfo& c) { names.push_back(c.name); });
    out += closest(*name, "class", names);
  } else if (const auto cls = named_after(message, ": class ")) {
    // "class First has no handler "x"" / "... has no such field"
    const auto space = cls->find(' ');
    // For a message with `: class First has no handler "x"`, the text up to the next quote is
    // `First has no handler `, so it is cut at the first space to leave the class name. A class
    // that is not registered gets no hint.
    const ClassInfo* info = classes.find(cls->substr(0, space));
    if (info != nullptr) {
      std::vector<std::string_view> names;
      if (const auto handler = named_after(message, " has no handler \"")) {
        for (const auto& h : info->handlers) names.push_back(h.name);
        out += closest(*handler, "handler of " + std::string(info->name), names);
      } else if (message.find("has no such field") != std::string::npos) {
        const auto field = named_after(message, ", field \"");
        for (const auto& f : info->fields) names.push_back(f.name);
        if (field) out += closest(*field, "field of " + std::string(info->name), names);
      }
    }
  }
  return out;
}

}  // namespace

CheckCounts check_scenes(const std::filesystem::path& dir, const ClassRegistry& classes,
                         std::ostream& out, const CheckTools& tools) {
  CheckCounts counts;
  std::vector<std::string> problems;
  std::optional<SceneLibrary> library;
  try {
    // Problems the library can live with are added to the list while it still opens; a SceneError
    // leaves the optional empty, and its problems join the same list.
    library.emplace(dir, classes, problems);
  } catch (const SceneError& e) {
    problems.insert(problems.end(), e.problems().begin(), e.problems().end());
  }
  for (const auto& p : problems) out << told(p, classes) << '\n';
  counts.errors += static_cast<int>(problems.size());
  // The loader's problems are already written and counted here; without a library there are no
  // scenes to go through.
  if (!library) return counts;
  // This lives outside the loop so that it carries over from one scene to the next.
  std::set<std::string> pictures_seen;
  for (int i = 0; i < library->size(); ++i) {
    if (!library->entry(i).problem.empty()) continue;  // written with the list's
    try {
      const auto scene = library->prepare(i);
      // Each scene gets a new Checker, because the switches it remembers are object numbers of
      // that scene alone.
      const CheckCounts more = Checker(*library, *scene, tools, pictures_seen, out).run();
      counts.errors += more.errors;
      counts.warnings += more.warnings;
    } catch (const SceneError& e) {
      for (const auto& p : e.problems()) out << told(p, classes) << '\n';
      // A failed scene adds the loader's problems here and the Checker's findings below. The
      // troubled objects passed along keep one fault from being counted both ways.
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
