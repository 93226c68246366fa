// Fuzzes the scene file reader with the input as a scene file's text.
//
// A SceneError is the expected answer to bad input. Anything else escaping
// (another exception type, a crash, a sanitizer report, a hang, a huge
// allocation) is a finding. Beyond that, each input is checked against the
// JSON library as an oracle, since the reader parses with another parser and
// must still read what the library reads (its order of members, its handling
// of repeated keys, its numbers):
//
//  - text the library refuses is refused as bad JSON, and text it reads is
//    not called bad JSON;
//  - the library's own rewriting of the text (other escapes, spacing, number
//    forms, no repeated keys) prepares to the same scene or the same message;
//  - an accepted scene keeps the promises the engine relies on (indices in
//    range, parents before children, bindings to classes the object carries,
//    values of the field's kind), and is loaded and run for a few frames, so
//    that what the reader lets through is also tried by the engine and the
//    app's behaviours.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <variant>

#include "catalogue/catalogue.hpp"
#include "engine/scene_file.hpp"
#include "host/headless/headless.hpp"
#include "temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using namespace zamrosa;

[[noreturn]] void broken(const std::string& what) {
  std::fprintf(stderr, "fuzz_scene: finding: %s\n", what.c_str());
  std::abort();
}

const ClassRegistry& classes() {
  static const ClassRegistry registry = app_classes();
  return registry;
}

// A scenes folder of our own: every shipped file copied in (so that picture
// paths of the shipped scenes resolve the same way), a scene list naming only
// the fuzzed scene, and the shipped assets beside it. Copies, not links:
// content may not lead out of its own folder, and a link out is refused.
struct Folder : zamrosa::fuzz::TempFolder {
  fs::path scenes;
  fs::path file;
  fs::path lists;

  Folder() : TempFolder(fs::temp_directory_path(), "fuzz_scene") {
    const char* env = std::getenv("ZAMROSA_FUZZ_SCENES");
    const fs::path shipped = fs::absolute(env != nullptr ? env : ZAMROSA_SCENES_DIR);
    scenes = root / "scenes";
    fs::create_directory(scenes);
    for (const auto& entry : fs::directory_iterator(shipped))
      if (entry.path().filename() != "scenes.json")
        fs::copy(entry.path(), scenes / entry.path().filename());
    fs::copy(shipped.parent_path() / "assets", root / "assets", fs::copy_options::recursive);
    std::ofstream(scenes / "scenes.json")
        << R"({"scenes": [{"name": "fuzz", "file": "fuzz.json"}]})";
    file = scenes / "fuzz.json";
    // A second folder for inputs tried as a scene list, with the shipped files.
    lists = root / "list";
    fs::create_directory(lists);
    for (const auto& entry : fs::directory_iterator(shipped))
      if (entry.path().filename() != "scenes.json")
        fs::copy(entry.path(), lists / entry.path().filename());
  }
};

const Folder& folder() {
  static const Folder f;
  return f;
}

void check(const PreparedScene& scene) {
  const auto count = scene.objects.size();
  for (const auto& picture : scene.pictures) {
    std::error_code ec;
    if (!fs::is_regular_file(picture, ec)) broken("picture " + picture + " is not a file");
  }
  for (std::size_t i = 0; i < count; ++i) {
    const PreparedObject& o = scene.objects[i];
    const std::string here = "object " + std::to_string(i);
    if (o.name.empty()) broken(here + " has no name");
    if (o.parent < -1 || o.parent >= static_cast<std::int32_t>(i))
      broken(here + " has parent " + std::to_string(o.parent));
    if (o.picture < -1 || o.picture >= static_cast<std::int32_t>(scene.pictures.size()))
      broken(here + " has picture " + std::to_string(o.picture));
    if (!(o.rect.w >= 0) || !(o.rect.h >= 0)) broken(here + " has a negative size");
    if (!(o.text_size > 0) || !(o.text_size <= 1)) broken(here + " has a bad text size");
    if (!o.button && !o.on_click.empty()) broken(here + " has bindings but no button");
    for (const auto& b : o.on_click) {
      if (b.object >= count || b.cls == nullptr || b.handler == nullptr)
        broken(here + " has a bad binding");
      if (b.cls->find_handler(b.handler->name) != b.handler)
        broken(here + " binds a handler of another class");
      bool carried = false;
      for (const auto& pb : scene.objects[b.object].behaviours) carried |= pb.cls == b.cls;
      if (!carried) broken(here + " binds to a class its target does not carry");
    }
    for (const auto& pb : o.behaviours) {
      if (pb.cls == nullptr || classes().find(pb.cls->name) != pb.cls)
        broken(here + " has an unknown class");
      for (const auto& pf : pb.fields) {
        if (pf.field == nullptr || pb.cls->find_field(pf.field->name) != pf.field)
          broken(here + " has a field of another class");
        if (std::holds_alternative<std::monostate>(pf.value)) continue;
        bool fits = false;
        switch (pf.field->kind) {
          case FieldKind::object:
          case FieldKind::button:
            fits = std::holds_alternative<std::uint32_t>(pf.value) &&
                   std::get<std::uint32_t>(pf.value) < count &&
                   (pf.field->kind == FieldKind::object ||
                    scene.objects[std::get<std::uint32_t>(pf.value)].button);
            break;
          case FieldKind::object_list:
            fits = std::holds_alternative<std::vector<std::int32_t>>(pf.value);
            if (fits)
              for (auto entry : std::get<std::vector<std::int32_t>>(pf.value))
                fits = fits && entry >= -1 && entry < static_cast<std::int32_t>(count);
            break;
          case FieldKind::texture:
            fits = std::holds_alternative<std::uint32_t>(pf.value) &&
                   std::get<std::uint32_t>(pf.value) < scene.pictures.size();
            break;
          case FieldKind::boolean:
            fits = std::holds_alternative<bool>(pf.value);
            break;
          case FieldKind::integer:
            fits = std::holds_alternative<int>(pf.value);
            break;
          case FieldKind::text:
            fits = std::holds_alternative<std::string>(pf.value);
            break;
        }
        if (!fits) broken(here + " field " + std::string(pf.field->name) + " holds a bad value");
      }
    }
  }
}

// Loads the accepted scene as the only scene of a headless host and runs a
// few frames with a focus change and a new screen size between them.
void run(std::string_view text) {
  const Folder& f = folder();
  {
    std::ofstream out(f.file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  HeadlessOptions options;
  options.scenes = f.scenes;
  HeadlessHost host(options, app_classes(), nullptr);
  host.run_frames(2);
  host.engine().post([&host] { host.engine().focus_changed(false); });
  host.run_frame();
  host.engine().post([&host] {
    host.system().set_screen({1920, 1080});
    host.engine().screen_changed();
  });
  host.run_frames(2);
}

// Text that names "scenes" is also tried as a scene list: the list is read
// with the same JSON reader before any scene file.
void try_as_list(std::string_view text) {
  if (text.find("\"scenes\"") == std::string_view::npos) return;
  {
    std::ofstream out(folder().lists / "scenes.json", std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  try {
    const SceneLibrary library(folder().lists, classes());
  } catch (const SceneError&) {
  }
}

struct Outcome {
  std::shared_ptr<const PreparedScene> scene;
  std::string error;  // the SceneError's message when refused
};

Outcome prepare(std::string_view text) {
  try {
    return {prepare_scene_text(text, folder().file, "fuzz", classes()), {}};
  } catch (const SceneError& e) {
    // ZAMROSA_FUZZ_VERBOSE=1 prints why, for looking into one input.
    static const bool verbose = std::getenv("ZAMROSA_FUZZ_VERBOSE") != nullptr;
    if (verbose) std::fprintf(stderr, "fuzz_scene: refused: %s\n", e.what());
    return {nullptr, e.what()};
  }
}

bool bad_json_message(const std::string& error) {
  static const std::regex kind(": bad JSON: |: too large to be a scene file$");
  return std::regex_search(error, kind);
}

void same(const PreparedScene& a, const PreparedScene& b) {
  const auto differ = [](const std::string& what) {
    broken("the library's rewriting of the text prepares differently: " + what);
  };
  if (a.pictures != b.pictures) differ("pictures");
  if (a.objects.size() != b.objects.size()) differ("object count");
  for (std::size_t i = 0; i < a.objects.size(); ++i) {
    const PreparedObject& x = a.objects[i];
    const PreparedObject& y = b.objects[i];
    const std::string at = "object " + std::to_string(i) + " ";
    if (x.name != y.name || x.place != y.place || x.parent != y.parent) differ(at + "name");
    if (x.active != y.active || x.button != y.button) differ(at + "flags");
    if (!(x.rect == y.rect) || x.color != y.color || x.text_size != y.text_size)
      differ(at + "rect, color or text size");
    if (x.picture != y.picture || x.text != y.text) differ(at + "picture or text");
    if (x.on_click.size() != y.on_click.size()) differ(at + "bindings");
    for (std::size_t k = 0; k < x.on_click.size(); ++k)
      if (x.on_click[k].object != y.on_click[k].object || x.on_click[k].cls != y.on_click[k].cls ||
          x.on_click[k].handler != y.on_click[k].handler)
        differ(at + "binding " + std::to_string(k));
    if (x.behaviours.size() != y.behaviours.size()) differ(at + "behaviours");
    for (std::size_t k = 0; k < x.behaviours.size(); ++k) {
      const auto& p = x.behaviours[k];
      const auto& q = y.behaviours[k];
      if (p.cls != q.cls || p.fields.size() != q.fields.size()) differ(at + "behaviour");
      for (std::size_t f = 0; f < p.fields.size(); ++f)
        if (p.fields[f].field != q.fields[f].field || !(p.fields[f].value == q.fields[f].value))
          differ(at + "field " + std::string(p.fields[f].field->name));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try_as_list(text);
  const Outcome got = prepare(text);
  const bool json_ok = nlohmann::json::accept(text);
  if (got.scene && !json_ok) broken("text the JSON library refuses was accepted");
  if (!got.scene && json_ok == bad_json_message(got.error))
    broken(json_ok ? "text the JSON library reads was called bad JSON: " + got.error
                   : "text the JSON library refuses was refused for another reason: " + got.error);
  if (json_ok) {
    const std::string rewritten = nlohmann::json::parse(text).dump();
    const Outcome again = prepare(rewritten);
    if (got.scene && again.scene)
      same(*got.scene, *again.scene);
    else if (got.error != again.error)
      broken("the library's rewriting of the text is answered differently: \"" + got.error +
             "\" against \"" + again.error + "\"");
  }
  if (!got.scene) return 0;
  check(*got.scene);
  run(text);
  return 0;
}
