#include "engine/scene_file.hpp"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace zamrosa {
namespace {

using nlohmann::json;

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SceneError(file.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

json parse_json(std::string_view text, const std::filesystem::path& file) {
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    // Turn the byte offset into a line and column a person can find.
    std::size_t line = 1;
    std::size_t column = 1;
    const std::size_t end = std::min<std::size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
    for (std::size_t i = 0; i < end; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    if (auto colon = what.find("error: "); colon != std::string::npos)
      what = what.substr(colon + 7);
    throw SceneError(file.string() + ":" + std::to_string(line) + ":" + std::to_string(column) +
                     ": bad JSON: " + what);
  }
}

class Reader {
 public:
  Reader(const std::filesystem::path& file, const ClassRegistry& classes, PreparedScene& out)
      : file_(file), classes_(classes), out_(out) {}

  void read(const json& root) {
    if (!root.is_object()) fail("the top level", "must be an object with \"objects\"");
    only_keys(root, {"objects"}, "the top level");
    const json* objects = member(root, "objects");
    if (objects == nullptr || !objects->is_array())
      fail("the top level", "\"objects\" must be a list of objects");
    for (std::size_t i = 0; i < objects->size(); ++i)
      collect((*objects)[i], -1, "objects[" + std::to_string(i) + "]");
    // Every behaviour first, so that a button may bind to an object later in the file.
    for (std::size_t i = 0; i < sources_.size(); ++i) behaviours(static_cast<std::uint32_t>(i));
    for (std::size_t i = 0; i < sources_.size(); ++i) bindings(static_cast<std::uint32_t>(i));
  }

 private:
  [[noreturn]] void fail(const std::string& place, const std::string& problem) const {
    throw SceneError(file_.string() + ": " + place + ": " + problem);
  }

  static const json* member(const json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
  }

  void only_keys(const json& j, std::initializer_list<std::string_view> keys,
                 const std::string& place) const {
    for (const auto& [key, value] : j.items()) {
      bool known = false;
      for (auto k : keys) known = known || key == k;
      if (!known) fail(place, "unknown key \"" + key + "\"");
    }
  }

  std::string object_place(std::uint32_t index) const {
    const auto& o = out_.objects[index];
    return "object \"" + o.name + "\" (" + o.place + ")";
  }

  // Pass one: every object, parents first, with its id.
  void collect(const json& j, std::int32_t parent, const std::string& place) {
    if (!j.is_object()) fail(place, "must be an object");
    const json* name = member(j, "name");
    if (name == nullptr || !name->is_string() || name->get<std::string>().empty())
      fail(place, "needs a \"name\" text");

    const auto index = static_cast<std::uint32_t>(out_.objects.size());
    PreparedObject& o = out_.objects.emplace_back();
    o.name = name->get<std::string>();
    o.place = place;
    o.parent = parent;
    sources_.push_back(&j);
    const std::string here = object_place(index);
    only_keys(j,
              {"name", "id", "active", "rect", "color", "picture", "text", "textSize", "button",
               "behaviours", "children"},
              here);

    std::string id = o.name;
    if (const json* v = member(j, "id")) {
      if (!v->is_string() || v->get<std::string>().empty()) fail(here, "\"id\" must be a text");
      id = v->get<std::string>();
      if (!explicit_ids_.insert(id).second) fail(here, "id \"" + id + "\" is used twice");
    }
    ids_[id].push_back(index);

    if (const json* v = member(j, "active")) {
      if (!v->is_boolean()) fail(here, "\"active\" must be true or false");
      o.active = v->get<bool>();
    }
    if (const json* v = member(j, "rect")) o.rect = read_rect(*v, here);
    if (const json* v = member(j, "color")) o.color = read_color(*v, here);
    if (const json* v = member(j, "picture")) o.picture = picture(*v, here + ", \"picture\"");
    if (const json* v = member(j, "text")) {
      if (!v->is_string()) fail(here, "\"text\" must be a text");
      o.text = v->get<std::string>();
    }
    if (const json* v = member(j, "textSize")) {
      if (!v->is_number() || v->get<double>() <= 0 || v->get<double>() > 1)
        fail(here, "\"textSize\" must be a number above 0 and at most 1");
      o.text_size = v->get<float>();
    }
    if (const json* v = member(j, "button")) {
      if (!v->is_array()) fail(here, "\"button\" must be a list of bindings (it may be empty)");
      o.button = true;
    }
    if (const json* v = member(j, "behaviours"); v != nullptr && !v->is_array())
      fail(here, "\"behaviours\" must be a list");
    if (const json* children = member(j, "children")) {
      if (!children->is_array()) fail(here, "\"children\" must be a list");
      for (std::size_t i = 0; i < children->size(); ++i)
        collect((*children)[i], static_cast<std::int32_t>(index),
                place + ".children[" + std::to_string(i) + "]");
    }
  }

  Rect read_rect(const json& v, const std::string& here) const {
    if (!v.is_array() || v.size() != 4)
      fail(here, "\"rect\" must be [x, y, width, height] in fractions of the screen");
    float f[4];
    for (int i = 0; i < 4; ++i) {
      if (!v[i].is_number()) fail(here, "\"rect\" must hold four numbers");
      f[i] = v[i].get<float>();
    }
    if (f[2] < 0 || f[3] < 0) fail(here, "\"rect\" width and height must not be negative");
    return {f[0], f[1], f[2], f[3]};
  }

  Color read_color(const json& v, const std::string& here) const {
    const std::string bad = "\"color\" must be \"#rrggbb\" or \"#rrggbbaa\"";
    if (!v.is_string()) fail(here, bad);
    const auto s = v.get<std::string>();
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

  // A picture path, relative to the scene file's folder; it must exist.
  std::int32_t picture(const json& v, const std::string& here) {
    if (!v.is_string() || v.get<std::string>().empty()) fail(here, "must be a picture path");
    const auto path = (file_.parent_path() / v.get<std::string>()).lexically_normal();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
      fail(here, "picture \"" + v.get<std::string>() + "\" does not exist");
    const auto text = path.string();
    for (std::size_t i = 0; i < out_.pictures.size(); ++i)
      if (out_.pictures[i] == text) return static_cast<std::int32_t>(i);
    out_.pictures.push_back(text);
    return static_cast<std::int32_t>(out_.pictures.size() - 1);
  }

  std::uint32_t object_id(const json& v, const std::string& here) const {
    if (!v.is_string()) fail(here, "must name an object by its id");
    const auto id = v.get<std::string>();
    auto it = ids_.find(id);
    if (it == ids_.end()) fail(here, "no object with id \"" + id + "\"");
    if (it->second.size() > 1)
      fail(here, "\"" + id + "\" names " + std::to_string(it->second.size()) +
                     " objects; give the one meant an \"id\"");
    return it->second.front();
  }

  // Pass two: behaviours and their fields.
  void behaviours(std::uint32_t index) {
    const json& j = *sources_[index];
    const std::string here = object_place(index);
    if (const json* list = member(j, "behaviours")) {
      for (std::size_t b = 0; b < list->size(); ++b) {
        const json& entry = (*list)[b];
        const std::string place = here + ", behaviours[" + std::to_string(b) + "]";
        if (!entry.is_object()) fail(place, "must be an object with \"class\"");
        only_keys(entry, {"class", "fields"}, place);
        const json* cls = member(entry, "class");
        if (cls == nullptr || !cls->is_string()) fail(place, "needs a \"class\" text");
        const ClassInfo* info = classes_.find(cls->get<std::string>());
        if (info == nullptr)
          fail(place, "unknown behaviour class \"" + cls->get<std::string>() + "\"");
        PreparedBehaviour& pb = out_.objects[index].behaviours.emplace_back();
        pb.cls = info;
        if (const json* fields = member(entry, "fields")) {
          if (!fields->is_object()) fail(place, "\"fields\" must be an object");
          for (const auto& [name, value] : fields->items()) {
            const std::string fplace =
                place + " (" + std::string(info->name) + "), field \"" + name + "\"";
            const FieldInfo* f = info->find_field(name);
            if (f == nullptr)
              fail(fplace, "class " + std::string(info->name) + " has no such field");
            pb.fields.push_back({f, field_value(*f, value, fplace)});
          }
        }
      }
    }
  }

  // Pass three: the button bindings.
  void bindings(std::uint32_t index) {
    const json& j = *sources_[index];
    const std::string here = object_place(index);
    if (const json* list = member(j, "button")) {
      for (std::size_t b = 0; b < list->size(); ++b)
        out_.objects[index].on_click.push_back(
            binding((*list)[b], here + ", button[" + std::to_string(b) + "]"));
    }
  }

  FieldValue field_value(const FieldInfo& f, const json& v, const std::string& place) {
    if (v.is_null()) return std::monostate{};
    switch (f.kind) {
      case FieldKind::object:
        return object_id(v, place);
      case FieldKind::button: {
        const auto target = object_id(v, place);
        if (!out_.objects[target].button) fail(place, object_place(target) + " has no \"button\"");
        return target;
      }
      case FieldKind::object_list: {
        if (!v.is_array()) fail(place, "must be a list of object ids");
        std::vector<std::int32_t> items;
        for (std::size_t i = 0; i < v.size(); ++i)
          items.push_back(v[i].is_null() ? -1
                                         : static_cast<std::int32_t>(object_id(
                                               v[i], place + "[" + std::to_string(i) + "]")));
        return items;
      }
      case FieldKind::texture:
        return static_cast<std::uint32_t>(picture(v, place));
      case FieldKind::boolean:
        if (!v.is_boolean()) fail(place, "must be true or false");
        return v.get<bool>();
      case FieldKind::integer:
        if (!v.is_number_integer()) fail(place, "must be a whole number");
        return v.get<int>();
      case FieldKind::text:
        if (!v.is_string()) fail(place, "must be a text");
        return v.get<std::string>();
    }
    fail(place, "has an unknown kind");
  }

  PreparedBinding binding(const json& v, const std::string& place) const {
    if (!v.is_object()) fail(place, "must be {\"object\", \"class\", \"handler\"}");
    only_keys(v, {"object", "class", "handler"}, place);
    const json* obj = member(v, "object");
    const json* cls = member(v, "class");
    const json* handler = member(v, "handler");
    if (obj == nullptr || cls == nullptr || handler == nullptr || !cls->is_string() ||
        !handler->is_string())
      fail(place, "needs \"object\", \"class\" and \"handler\"");
    PreparedBinding b;
    b.object = object_id(*obj, place + ", \"object\"");
    b.cls = classes_.find(cls->get<std::string>());
    if (b.cls == nullptr)
      fail(place, "unknown behaviour class \"" + cls->get<std::string>() + "\"");
    bool carried = false;
    for (const auto& pb : out_.objects[b.object].behaviours) carried = carried || pb.cls == b.cls;
    if (!carried) fail(place, object_place(b.object) + " carries no " + std::string(b.cls->name));
    b.handler = b.cls->find_handler(handler->get<std::string>());
    if (b.handler == nullptr)
      fail(place, "class " + std::string(b.cls->name) + " has no handler \"" +
                      handler->get<std::string>() + "\"");
    return b;
  }

  const std::filesystem::path& file_;
  const ClassRegistry& classes_;
  PreparedScene& out_;
  std::vector<const json*> sources_;
  std::map<std::string, std::vector<std::uint32_t>, std::less<>> ids_;
  std::set<std::string, std::less<>> explicit_ids_;
};

}  // namespace

std::shared_ptr<const PreparedScene> prepare_scene_text(std::string_view text,
                                                        const std::filesystem::path& file,
                                                        std::string name,
                                                        const ClassRegistry& classes) {
  const json root = parse_json(text, file);
  auto scene = std::make_shared<PreparedScene>();
  scene->name = std::move(name);
  scene->file = file.string();
  Reader(file, classes, *scene).read(root);
  return scene;
}

std::shared_ptr<const PreparedScene> prepare_scene(const std::filesystem::path& file,
                                                   std::string name, const ClassRegistry& classes) {
  return prepare_scene_text(read_file(file), file, std::move(name), classes);
}

SceneLibrary::SceneLibrary(std::filesystem::path dir, const ClassRegistry& classes)
    : dir_(std::move(dir)), classes_(classes) {
  const auto list_file = dir_ / "scenes.json";
  const json root = parse_json(read_file(list_file), list_file);
  const auto fail = [&](const std::string& place, const std::string& problem) {
    throw SceneError(list_file.string() + ": " + place + ": " + problem);
  };
  if (!root.is_object() || !root.contains("scenes") || !root["scenes"].is_array())
    fail("the top level", "must be {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}");
  const json& scenes = root["scenes"];
  if (scenes.empty()) fail("\"scenes\"", "must list at least the start scene");
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const std::string place = "scenes[" + std::to_string(i) + "]";
    const json& s = scenes[i];
    if (!s.is_object() || !s.contains("name") || !s.contains("file") || !s["name"].is_string() ||
        !s["file"].is_string())
      fail(place, "needs a \"name\" and a \"file\" text");
    SceneEntry entry{s["name"].get<std::string>(), dir_ / s["file"].get<std::string>()};
    if (index_of(entry.name)) fail(place, "scene name \"" + entry.name + "\" is used twice");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(entry.file, ec))
      fail(place, "scene file \"" + s["file"].get<std::string>() + "\" does not exist");
    entries_.push_back(std::move(entry));
  }
  cache_.resize(entries_.size());
}

std::optional<int> SceneLibrary::index_of(std::string_view name) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<int>(i);
  return std::nullopt;
}

std::shared_ptr<const PreparedScene> SceneLibrary::prepare(int index) {
  {
    std::lock_guard lock(mutex_);
    if (cache_.at(index)) return cache_[index];
  }
  auto scene = prepare_scene(entries_.at(index).file, entries_[index].name, classes_);
  std::lock_guard lock(mutex_);
  cache_[index] = scene;
  return scene;
}

void SceneLibrary::prepare_all() {
  for (int i = 0; i < size(); ++i) prepare(i);
}

}  // namespace zamrosa
