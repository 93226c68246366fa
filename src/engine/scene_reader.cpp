#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/content_paths.hpp"
#include "engine/id_table.hpp"
#include "engine/scene_file.hpp"
#include "engine/scene_json.hpp"

namespace zamrosa {
namespace {

using scene_json::Value;

// Where something stands in the file, for messages. The parts are chained
// and joined into text only when a message is made: a good scene makes none,
// and level1 has thousands of places.
class Place {
 public:
  // The object `index` of `objects`, as "object "NAME" (objects[0].children[1])".
  Place(const std::vector<PreparedObject>& objects, std::uint32_t index)
      : objects_(&objects), object_(index) {}
  // `outer`, then `before`, `text` and `after`, then "[index]" for an index.
  Place(const Place& outer, std::string_view before, std::string_view text = {},
        std::string_view after = {}, std::optional<std::size_t> index = std::nullopt)
      : outer_(&outer), before_(before), text_(text), after_(after), index_(index) {}

  [[nodiscard]] std::string str() const {
    if (objects_ != nullptr) {
      const auto& o = (*objects_)[object_];
      return "object \"" + o.name + "\" (" + o.place + ")";
    }
    std::string out = outer_->str();
    out += before_;
    out += text_;
    out += after_;
    if (index_) out += "[" + std::to_string(*index_) + "]";
    return out;
  }

 private:
  const std::vector<PreparedObject>* objects_ = nullptr;
  std::uint32_t object_ = 0;
  const Place* outer_ = nullptr;
  std::string_view before_, text_, after_;
  std::optional<std::size_t> index_;
};

// Objects nest at most this deep. The reader recurses, and every object keeps
// its place in the file: without a limit a deep enough file overflows the
// stack or takes memory growing with the square of its depth.
constexpr int kMaxDepth = 64;

// A rect's numbers are fractions of the screen: a hundred screens is far
// past any edge, and every size made from it stays finite.
constexpr double kRectMost = 100;

std::string shortest(double value) {
#if defined(__cpp_lib_to_chars)
  std::array<char, 32> text{};
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
  return std::string(text.data(), end);
#else
  // libc++ 14 (the web build) has no to_chars for doubles: the JSON
  // library's shortest form, which writes a large whole number out in full.
  std::string text = nlohmann::json(value).dump();
  if (text.ends_with(".0")) text.resize(text.size() - 2);
  return text;
#endif
}

class Reader {
 public:
  Reader(const std::filesystem::path& file, const ClassRegistry& classes,
         const ContentSource& content, PreparedScene& out)
      : file_(file),
        classes_(classes),
        content_(content.root()),
        out_(out),
        picture_paths_(content.pictures(file.parent_path())) {}

  // Reads the whole file, then throws with every problem found, so that an
  // author sees them all in one run. A problem loses only the part it is in
  // (a key, a field, a binding, an object that cannot be named).
  void read(const Value& root) {
    if (!root.is_object()) fail("the top level", "must be an object with \"objects\"");
    attempt([&] { only_keys(root, {"objects"}, "the top level"); });
    const auto objects = root.find("objects");
    if (!objects || !objects->is_array())
      fail("the top level", "\"objects\" must be a list of objects");
    // Room for every object up front: each growth of the list moved every
    // object read so far, strings and lists and all.
    const std::size_t count = count_objects(*objects, 1);
    out_.objects.reserve(count);
    sources_.reserve(count);
    ids_.reserve(count);
    std::size_t at = 0;
    for (const Value object : objects->items()) {
      attempt([&] { collect(object, -1, "objects[" + std::to_string(at) + "]", 1); });
      ++at;
    }
    // Every behaviour first, so that a button may bind to an object later in the file.
    for (std::uint32_t i = 0; i < sources_.size(); ++i) behaviours(i);
    for (std::uint32_t i = 0; i < sources_.size(); ++i) bindings(i);
    if (!problems_.empty()) throw SceneError(problems_);
  }

 private:
  template <class Step>
  void attempt(const Step& step) {
    try {
      step();
    } catch (const SceneError& e) {
      problems_.insert(problems_.end(), e.problems().begin(), e.problems().end());
    }
  }
  // The same, for a step of the object `index`.
  template <class Step>
  void attempt(std::uint32_t index, const Step& step) {
    const std::size_t before = problems_.size();
    attempt(step);
    if (problems_.size() > before) troubled_.push_back(index);
  }

 public:
  [[nodiscard]] std::vector<std::uint32_t> troubled() const {
    std::vector<std::uint32_t> out = troubled_;
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }

 private:
  [[noreturn]] void fail(const std::string& place, const std::string& problem) const {
    throw SceneError(file_.string() + ": " + place + ": " + problem);
  }
  [[noreturn]] void fail(const Place& place, const std::string& problem) const {
    fail(place.str(), problem);
  }

  template <class Where>
  void only_keys(const Value& j, std::initializer_list<std::string_view> keys, const Where& place) {
    if (!j.only_keys(keys, unknown_)) unknown_keys(place);
  }
  // One problem for each key in `unknown_`.
  template <class Where>
  void unknown_keys(const Where& place) {
    for (const std::string_view key : unknown_)
      attempt([&] { fail(place, "unknown key \"" + std::string(key) + "\""); });
  }

  [[nodiscard]] Place object_place(std::uint32_t index) const { return {out_.objects, index}; }

  // The keys of a scene object.
  enum Key : std::uint8_t {
    kName,
    kId,
    kActive,
    kRect,
    kColor,
    kPicture,
    kPictureFit,
    kText,
    kTextSize,
    kButton,
    kBehaviours,
    kChildren,
    kKeys
  };
  static constexpr std::array<std::string_view, kKeys> kObjectKeys = {
      "name",       "id",   "active",   "rect",   "color",      "picture",
      "pictureFit", "text", "textSize", "button", "behaviours", "children"};

  // Pass one: every object, parents first, with its id.
  void collect(const Value& j, std::int32_t parent, std::string place, int depth) {
    if (!j.is_object()) fail(place, "must be an object");
    // Every key in one pass over the members.
    std::array<std::optional<Value>, kKeys> key;
    const bool known = j.pick(kObjectKeys, key, unknown_);
    const auto& name = key[kName];
    if (!name || !name->is_string() || name->text().empty()) fail(place, "needs a \"name\" text");

    const auto index = static_cast<std::uint32_t>(out_.objects.size());
    PreparedObject& o = out_.objects.emplace_back();
    o.name = name->text();
    o.place = std::move(place);
    o.parent = parent;
    sources_.push_back({key[kBehaviours], key[kButton]});
    const Place here = object_place(index);
    if (!known) unknown_keys(here);

    // A bad id leaves the name as the id, so that references to the
    // object do not add problems of their own.
    std::string_view id = name->text();
    attempt(index, [&] {
      if (const auto& v = key[kId]) {
        if (!v->is_string() || v->text().empty()) fail(here, "\"id\" must be a text");
        if (std::exchange(ids_[v->text()].given, true))
          fail(here, "id \"" + v->string() + "\" is used twice");
        id = v->text();
      }
    });
    IdTable::Ids& ids = ids_[id];
    if (ids.count++ == 0) ids.first = index;

    // `o` may move as children are added: each step indexes afresh.
    attempt(index, [&] {
      if (const auto& v = key[kActive]) {
        if (!v->is_boolean()) fail(here, "\"active\" must be true or false");
        out_.objects[index].active = v->boolean();
      }
    });
    attempt(index, [&] {
      if (const auto& v = key[kRect]) out_.objects[index].rect = read_rect(*v, here);
    });
    attempt(index, [&] {
      if (const auto& v = key[kColor]) out_.objects[index].color = read_color(*v, here);
    });
    attempt(index, [&] {
      if (const auto& v = key[kPicture]) {
        const std::int32_t picture_index = picture(*v, Place(here, ", \"picture\""));
        out_.objects[index].picture = picture_index;
      }
    });
    attempt(index, [&] {
      if (const auto& v = key[kPictureFit]) {
        if (!v->is_string() || (v->text() != "contain" && v->text() != "fill"))
          fail(here, "\"pictureFit\" must be \"contain\" or \"fill\"");
        out_.objects[index].picture_fill = v->text() == "fill";
      }
    });
    attempt(index, [&] {
      if (const auto& v = key[kText]) {
        if (!v->is_string()) fail(here, "\"text\" must be a text");
        out_.objects[index].text = v->text();
      }
    });
    attempt(index, [&] {
      if (const auto& v = key[kTextSize]) {
        if (!v->is_number() || v->number<double>() <= 0 || v->number<double>() > 1)
          fail(here, "\"textSize\" must be a number above 0 and at most 1");
        out_.objects[index].text_size = v->number<float>();
      }
    });
    attempt(index, [&] {
      if (const auto& v = key[kButton]) {
        if (!v->is_array()) fail(here, "\"button\" must be a list of bindings (it may be empty)");
        out_.objects[index].button = true;
      }
    });
    attempt(index, [&] {
      if (const auto& v = key[kBehaviours]; v && !v->is_array())
        fail(here, "\"behaviours\" must be a list");
    });
    if (const auto& children = key[kChildren]) {
      if (!children->is_array()) fail(here, "\"children\" must be a list");
      if (depth >= kMaxDepth && children->size() > 0)
        fail(here, "children nest deeper than " + std::to_string(kMaxDepth) + " levels");
      std::size_t i = 0;
      for (const Value child : children->items()) {
        attempt([&] {
          collect(child, static_cast<std::int32_t>(index), child_place(index, i), depth + 1);
        });
        ++i;
      }
    }
  }

  // How many objects the list holds, with their children, as far as the
  // reader will go; anything malformed is left to collect() to report.
  static std::size_t count_objects(const Value& list, int depth) {
    std::size_t count = 0;
    for (const Value object : list.items()) {
      ++count;
      if (depth >= kMaxDepth || !object.is_object()) continue;
      if (const auto children = object.find("children"); children && children->is_array())
        count += count_objects(*children, depth + 1);
    }
    return count;
  }

  // "objects[0].children[1]" for the child `i` of the object `parent`.
  [[nodiscard]] std::string child_place(std::uint32_t parent, std::size_t i) const {
    static constexpr std::string_view kPart = ".children[";
    const std::string& outer = out_.objects[parent].place;
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
    std::string place;
    place.reserve(outer.size() + kPart.size() + static_cast<std::size_t>(end - digits) + 1);
    place += outer;
    place += kPart;
    place.append(digits, end);
    place += ']';
    return place;
  }

  Rect read_rect(const Value& v, const Place& here) const {
    if (!v.is_array() || v.size() != 4)
      fail(here, "\"rect\" must be [x, y, width, height] in fractions of the screen");
    float f[4];
    std::size_t i = 0;
    for (const Value number : v.items()) {
      if (!number.is_number()) fail(here, "\"rect\" must hold four numbers");
      // 1e308 would be infinite as a float, and every size made from it.
      const auto value = number.number<double>();
      if (!(std::abs(value) <= kRectMost))
        fail(here, "\"rect\" holds " + shortest(value) + "; its numbers lie from -" +
                       std::to_string(static_cast<int>(kRectMost)) + " to " +
                       std::to_string(static_cast<int>(kRectMost)) + " screens");
      f[i++] = static_cast<float>(value);
    }
    if (f[2] < 0 || f[3] < 0) fail(here, "\"rect\" width and height must not be negative");
    return {f[0], f[1], f[2], f[3]};
  }

  Color read_color(const Value& v, const Place& here) const {
    // Made into a text only for a message.
    const char* const bad = "\"color\" must be \"#rrggbb\" or \"#rrggbbaa\"";
    if (!v.is_string()) fail(here, bad);
    const std::string_view s = v.text();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') fail(here, bad);
    auto byte = [&](std::size_t at) {
      unsigned value = 0;
      for (std::size_t i = at; i < at + 2; ++i) {
        const char c = s[i];
        unsigned d = 0;
        if (c >= '0' && c <= '9')
          d = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
          d = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
          d = static_cast<unsigned>(c - 'A' + 10);
        else
          fail(here, bad);
        value = value * 16 + d;
      }
      return static_cast<std::uint8_t>(value);
    };
    return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : std::uint8_t{255}};
  }

  // A picture path, relative to the scene file's folder; it must exist and,
  // its links followed, lie inside the content folder. The path kept is the
  // one resolved, so that the file drawn is the file checked.
  std::int32_t picture(const Value& v, const Place& here) {
    if (!v.is_string() || v.text().empty()) fail(here, "must be a picture path");
    // Sorted lists rather than hash tables: a few hundred pictures, and a
    // heap block for each entry cost more than the searching.
    const auto written = std::lower_bound(
        by_written_.begin(), by_written_.end(), v.text(),
        [](const auto& entry, std::string_view text) { return entry.first < text; });
    if (written != by_written_.end() && written->first == v.text()) return written->second;
    PictureFinder::Found path = picture_paths_->find(v.text());
    if (path.problem == PictureFinder::Problem::outside)
      fail(here,
           "picture \"" + v.string() + "\" lies outside the content folder " + content_.string());
    if (path.problem == PictureFinder::Problem::missing)
      fail(here, "picture \"" + v.string() + "\" does not exist");
    if (path.problem == PictureFinder::Problem::unresolved)
      fail(here, "picture \"" + v.string() + "\" cannot be found (" + path.reason + ")");
    // Two paths as written may lead to one file.
    const auto resolved = std::lower_bound(
        by_path_.begin(), by_path_.end(), path.path,
        [this](std::int32_t i, const std::string& p) { return out_.pictures[i] < p; });
    std::int32_t index = 0;
    if (resolved != by_path_.end() && out_.pictures[*resolved] == path.path) {
      index = *resolved;
    } else {
      index = static_cast<std::int32_t>(out_.pictures.size());
      by_path_.insert(resolved, index);
      out_.pictures.push_back(std::move(path.path));
      out_.picture_names.push_back(std::move(path.name));
    }
    by_written_.insert(written, {v.text(), index});
    return index;
  }

  std::uint32_t object_id(const Value& v, const Place& here) const {
    if (!v.is_string()) fail(here, "must name an object by its id");
    const std::string_view id = v.text();
    const IdTable::Ids* ids = ids_.find(id);
    if (ids == nullptr) fail(here, "no object with id \"" + std::string(id) + "\"");
    if (ids->count > 1)
      fail(here, "\"" + std::string(id) + "\" names " + std::to_string(ids->count) +
                     " objects; give the one meant an \"id\"");
    return ids->first;
  }

  // Pass two: behaviours and their fields.
  void behaviours(std::uint32_t index) {
    // Not a list: already reported.
    if (const auto& list = sources_[index].behaviours; list && list->is_array()) {
      std::size_t b = 0;
      for (const Value entry : list->items()) {
        attempt(index, [&] { behaviour(index, b, entry); });
        ++b;
      }
    }
  }

  void behaviour(std::uint32_t index, std::size_t b, const Value& entry) {
    const Place here = object_place(index);
    const Place place(here, ", behaviours", {}, {}, b);
    if (!entry.is_object()) fail(place, "must be an object with \"class\"");
    only_keys(entry, {"class", "fields"}, place);
    const auto cls = entry.find("class");
    if (!cls || !cls->is_string()) fail(place, "needs a \"class\" text");
    const ClassInfo* info = classes_.find(cls->text());
    if (info == nullptr) fail(place, "unknown behaviour class \"" + cls->string() + "\"");
    PreparedBehaviour& pb = out_.objects[index].behaviours.emplace_back();
    pb.cls = info;
    if (const auto fields = entry.find("fields")) {
      if (!fields->is_object()) fail(place, "\"fields\" must be an object");
      const Place of_class(place, " (", info->name, ")");
      fields->members(members_);
      pb.fields.reserve(members_.size());
      for (const Value::Member& member : members_) {
        attempt(index, [&] {
          const Place fplace(of_class, ", field \"", member.key, "\"");
          const FieldInfo* f = info->find_field(member.key);
          if (f == nullptr) fail(fplace, "class " + std::string(info->name) + " has no such field");
          FieldValue value = field_value(*f, member.value, fplace);
          // The list of behaviours does not grow while its fields are read.
          out_.objects[index].behaviours.back().fields.push_back({f, std::move(value)});
        });
      }
    }
  }

  // Pass three: the button bindings.
  void bindings(std::uint32_t index) {
    const Place here = object_place(index);
    if (const auto& list = sources_[index].button; list && list->is_array()) {
      std::size_t b = 0;
      for (const Value entry : list->items()) {
        attempt(index, [&] {
          PreparedBinding made = binding(entry, Place(here, ", button", {}, {}, b));
          out_.objects[index].on_click.push_back(made);
        });
        ++b;
      }
    }
  }

  FieldValue field_value(const FieldInfo& f, const Value& v, const Place& place) {
    if (v.is_null()) return std::monostate{};
    switch (f.kind) {
      case FieldKind::object:
        return object_id(v, place);
      case FieldKind::button: {
        const auto target = object_id(v, place);
        if (!out_.objects[target].button)
          fail(place, object_place(target).str() + " has no \"button\"");
        return target;
      }
      case FieldKind::object_list: {
        if (!v.is_array()) fail(place, "must be a list of object ids");
        std::vector<std::int32_t> items;
        items.reserve(v.size());
        for (const Value item : v.items())
          items.push_back(item.is_null() ? -1
                                         : static_cast<std::int32_t>(object_id(
                                               item, Place(place, {}, {}, {}, items.size()))));
        return items;
      }
      case FieldKind::texture:
        return static_cast<std::uint32_t>(picture(v, place));
      case FieldKind::boolean:
        if (!v.is_boolean()) fail(place, "must be true or false");
        return v.boolean();
      case FieldKind::integer:
        if (!v.is_number_integer()) fail(place, "must be a whole number");
        return v.number<int>();
      case FieldKind::text:
        if (!v.is_string()) fail(place, "must be a text");
        return v.string();
    }
    fail(place, "has an unknown kind");
  }

  PreparedBinding binding(const Value& v, const Place& place) {
    if (!v.is_object()) fail(place, "must be {\"object\", \"class\", \"handler\"}");
    only_keys(v, {"object", "class", "handler"}, place);
    const auto obj = v.find("object");
    const auto cls = v.find("class");
    const auto handler = v.find("handler");
    if (!obj || !cls || !handler || !cls->is_string() || !handler->is_string())
      fail(place, "needs \"object\", \"class\" and \"handler\"");
    PreparedBinding b;
    b.object = object_id(*obj, Place(place, ", \"object\""));
    b.cls = classes_.find(cls->text());
    if (b.cls == nullptr) fail(place, "unknown behaviour class \"" + cls->string() + "\"");
    bool carried = false;
    for (const auto& pb : out_.objects[b.object].behaviours) carried = carried || pb.cls == b.cls;
    if (!carried)
      fail(place, object_place(b.object).str() + " carries no " + std::string(b.cls->name));
    b.handler = b.cls->find_handler(handler->text());
    if (b.handler == nullptr)
      fail(place,
           "class " + std::string(b.cls->name) + " has no handler \"" + handler->string() + "\"");
    return b;
  }

  // What passes two and three read of an object.
  struct Source {
    std::optional<Value> behaviours;
    std::optional<Value> button;
  };

  const std::filesystem::path& file_;
  const ClassRegistry& classes_;
  const std::filesystem::path& content_;
  PreparedScene& out_;
  std::vector<std::string> problems_;
  std::vector<std::uint32_t> troubled_;  // objects a problem was found in
  std::unique_ptr<PictureFinder> picture_paths_;
  // Pictures by the path as written (views of the document's texts) and by
  // the path resolved (indices of out_.pictures), both sorted.
  std::vector<std::pair<std::string_view, std::int32_t>> by_written_;
  std::vector<std::int32_t> by_path_;
  std::vector<Source> sources_;
  // Scratch for the members and unknown keys of the object at hand.
  std::vector<Value::Member> members_;
  std::vector<std::string_view> unknown_;
  // Ids are views of the document's texts, which outlive the reader.
  IdTable ids_;
};

}  // namespace

namespace {

struct NameEntry {
  std::string_view text;
  std::uint32_t index;
};

// The letter at `depth`, one above its byte, or 0 past the end.
int letter(const NameEntry& e, std::size_t depth) {
  return depth < e.text.size() ? static_cast<unsigned char>(e.text[depth]) + 1 : 0;
}

// Sorts names by their text, equal texts by index (scene order), letter by
// letter from `depth` on: a three-way split on one letter at a time reads
// each letter of a shared beginning once, where a sort that compares whole
// texts reads it again at every comparison (level1's names share long
// beginnings: "Eighteen page 1 instruction", "Eighteen page 1 picture").
void sort_names(NameEntry* names, std::size_t count, std::size_t depth) {
  constexpr std::size_t kFew = 12;
  while (count > 1) {
    if (count <= kFew) {
      std::sort(names, names + count, [depth](const NameEntry& a, const NameEntry& b) {
        const int c = a.text.substr(std::min(depth, a.text.size()))
                          .compare(b.text.substr(std::min(depth, b.text.size())));
        return c != 0 ? c < 0 : a.index < b.index;
      });
      return;
    }
    const int pivot = letter(names[count / 2], depth);
    // [0, lt) below, [lt, gt) equal, [gt, count) above.
    std::size_t lt = 0, i = 0, gt = count;
    while (i < gt) {
      const int c = letter(names[i], depth);
      if (c < pivot)
        std::swap(names[lt++], names[i++]);
      else if (c > pivot)
        std::swap(names[i], names[--gt]);
      else
        ++i;
    }
    sort_names(names, lt, depth);
    sort_names(names + gt, count - gt, depth);
    if (pivot == 0) {
      // Names equal to the end: in scene order.
      std::sort(names + lt, names + gt,
                [](const NameEntry& a, const NameEntry& b) { return a.index < b.index; });
      return;
    }
    names += lt;
    count = gt - lt;
    ++depth;
  }
}

std::shared_ptr<const PreparedScene> prepare(const scene_json::Document& doc,
                                             const std::filesystem::path& file, std::string name,
                                             const ClassRegistry& classes,
                                             const ContentSource& content) {
  auto scene = std::make_shared<PreparedScene>();
  scene->name = std::move(name);
  scene->file = file.string();
  const auto index_names = [&scene] {
    std::vector<NameEntry> names(scene->objects.size());
    for (std::uint32_t i = 0; i < names.size(); ++i) names[i] = {scene->objects[i].name, i};
    sort_names(names.data(), names.size(), 0);
    scene->by_name.resize(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) scene->by_name[i] = names[i].index;
  };
  Reader reader(file, classes, content, *scene);
  try {
    reader.read(doc.root());
  } catch (SceneError& e) {
    // Problems past the top level leave a scene that can still be looked into.
    if (!scene->objects.empty()) {
      index_names();
      e.set_partial({scene, reader.troubled()});
    }
    throw;
  }
  index_names();
  return scene;
}

// A scene file read on its own: its content folder given, or the one its
// folder lies in.
FolderContent folder_alone(const std::filesystem::path& file,
                           const std::filesystem::path& content) {
  const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
  return content.empty() ? FolderContent(folder) : FolderContent(folder, content);
}

}  // namespace

std::shared_ptr<const PreparedScene> prepare_scene_text(std::string_view text,
                                                        const std::filesystem::path& file,
                                                        std::string name,
                                                        const ClassRegistry& classes,
                                                        const std::filesystem::path& content) {
  const scene_json::Document doc(text, file);
  return prepare(doc, file, std::move(name), classes, folder_alone(file, content));
}

std::shared_ptr<const PreparedScene> prepare_scene(const std::filesystem::path& file,
                                                   std::string name, const ClassRegistry& classes,
                                                   const std::filesystem::path& content) {
  return prepare_scene(folder_alone(file, content), file, std::move(name), classes);
}

std::shared_ptr<const PreparedScene> prepare_scene(const ContentSource& content,
                                                   const std::filesystem::path& file,
                                                   std::string name, const ClassRegistry& classes) {
  std::string text = scene_json::read_file(content, file);
  const scene_json::Document doc(text, file, true);
  // The document holds what it needs of the text.
  std::string().swap(text);
  return prepare(doc, file, std::move(name), classes, content);
}

}  // namespace zamrosa
