// Fuzzes the scene file reader with the input as a scene file's text.
//
// A SceneError is the expected answer to bad input. Anything else escaping
// (another exception type, a crash, a sanitizer report, a hang, a huge
// allocation) is a finding. A scene the reader accepts is checked for the
// promises the engine relies on (indices in range, parents before children,
// bindings to classes the object carries, values of the field's kind), then
// loaded and run for a few frames, so that what the reader lets through is
// also tried by the engine and the app's behaviours.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <variant>

#include "engine/scene_file.hpp"
#include "host/catalogue.hpp"
#include "host/headless.hpp"

namespace {

namespace fs = std::filesystem;
using namespace zamrosa;

[[noreturn]] void broken(const std::string& what) {
  std::fprintf(stderr, "fuzz_scene: the reader accepted a scene that breaks a promise: %s\n",
               what.c_str());
  std::abort();
}

const ClassRegistry& classes() {
  static const ClassRegistry registry = app_classes();
  return registry;
}

// A scenes folder of our own: every shipped file linked in (so that picture
// paths of the shipped scenes resolve the same way), a scene list naming only
// the fuzzed scene, and the shipped assets beside it.
struct Folder {
  fs::path root;
  fs::path scenes;
  fs::path file;

  Folder() {
    const char* env = std::getenv("ZAMROSA_FUZZ_SCENES");
    const fs::path shipped = fs::absolute(env != nullptr ? env : ZAMROSA_SCENES_DIR);
    std::string templ = (fs::temp_directory_path() / "zamrosa-fuzz-scene-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) {
      std::perror("fuzz_scene: mkdtemp");
      std::abort();
    }
    root = templ;
    scenes = root / "scenes";
    fs::create_directory(scenes);
    for (const auto& entry : fs::directory_iterator(shipped))
      if (entry.path().filename() != "scenes.json")
        fs::create_symlink(entry.path(), scenes / entry.path().filename());
    fs::create_directory_symlink(shipped.parent_path() / "assets", root / "assets");
    std::ofstream(scenes / "scenes.json") << R"({"scenes": [{"name": "fuzz", "file": "fuzz.json"}]})";
    file = scenes / "fuzz.json";
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(root, ec);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Folder& f = folder();
  std::shared_ptr<const PreparedScene> scene;
  try {
    scene = prepare_scene_text(text, f.file, "fuzz", classes());
  } catch (const SceneError&) {
    return 0;  // refused, with a message: what bad input should get
  }
  check(*scene);
  run(text);
  return 0;
}
