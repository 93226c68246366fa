/*
 * Turns fixture objects into scene files, runs a headless host over them and drives it frame by
 * frame. Obj calls build up one object's JSON, scene() wraps objects into a scene text, and
 * write_scenes stores the texts beside the scenes.json that lists them. Harness does the writing
 * in its constructor, then finds objects by name to press or call them. The journal is one static
 * list for the whole process, so a new Harness discards what an earlier one recorded.
 */
#include "support.hpp"

#include <unistd.h>

#include <cctype>
#include <fstream>
#include <stdexcept>

#include "catalogue/catalogue.hpp"
#include "test_behaviours.hpp"

namespace zamrosa::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zamrosa-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // mkdtemp replaces the X's in place, so `pattern` holds the real folder name only after the
  // call.
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error code keeps the destructor from throwing. Owner rights come back first, since a
  // folder a test made read-only could not be emptied.
  std::error_code ec;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& text) const {
  const auto file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

void write_scenes(const TempDir& dir, const SceneTexts& scenes) {
  nlohmann::json list = {{"scenes", nlohmann::json::array()}};
  for (const auto& [name, text] : scenes) {
    list["scenes"].push_back({{"name", name}, {"file", name + ".json"}});
    dir.write(name + ".json", text);
  }
  dir.write("scenes.json", list.dump());
}

Obj& Obj::with(const std::string& cls, Json fields) {
  Json behaviour = {{"class", cls}};
  // Without fields the key is left out altogether, rather than written as an empty object.
  if (!fields.empty()) behaviour["fields"] = std::move(fields);
  json_["behaviours"].push_back(std::move(behaviour));
  return *this;
}

Obj& Obj::child(const Obj& object) {
  // Copies the child as it stands now; later calls on `object` do not reach this parent.
  json_["children"].push_back(object.json());
  return *this;
}

Obj& Obj::button() {
  // Bindings already there are kept, which lets on_click call this each time.
  if (!json_.contains("button")) json_["button"] = Json::array();
  return *this;
}

Obj& Obj::on_click(const std::string& object, const std::string& cls, const std::string& handler) {
  button();
  json_["button"].push_back({{"object", object}, {"class", cls}, {"handler", handler}});
  return *this;
}

std::string scene(const std::vector<Obj>& objects) {
  Json list = Json::array();
  for (const Obj& o : objects) list.push_back(o.json());
  return Json{{"objects", std::move(list)}}.dump();
}

Obj interstitial_unit() { return Obj("fbinterstitial").with("InterstitialAdScene"); }
Obj banner_unit() { return Obj("adsview").with("AdViewScene"); }

ClassRegistry test_classes() {
  ClassRegistry classes = app_classes();
  classes.add(test_behaviours());
  return classes;
}

// "no ads, twice" gives "NoAdsTwice": other characters are dropped and the next letter is raised.
// GoogleTest accepts no spaces or punctuation in such names.
std::string case_name(std::string_view what) {
  std::string name;
  bool upper = true;
  for (char c : what) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return name;
}

std::vector<std::string>& journal() {
  static std::vector<std::string> entries;
  return entries;
}

Harness::Harness(const SceneTexts& scenes, HeadlessOptions options, const SceneTexts& files) {
  journal().clear();
  write_scenes(dir_, scenes);
  for (const auto& [name, text] : files) dir_.write(name, text);
  options.scenes = dir_.path();
  // The host comes after the files it is pointed at. It is also the last member declared, so it is
  // destroyed before the stream and folder it uses.
  host_ = std::make_unique<HeadlessHost>(options, test_classes(), &out_);
  set_journal_engine(&host_->engine());
}

void Harness::press(const std::string& name) {
  // Looked up before anything is posted, so an unknown name throws here and no frame runs.
  const ObjectRef ref = object(name);
  engine().post_press([this, ref] { engine().click(ref); });
  host_->run_frame();
}

void Harness::call(const std::string& name, const std::string& handler) {
  const ObjectRef ref = object(name);
  engine().post_press([this, ref, handler] { engine().call_handler(ref, nullptr, handler); });
  host_->run_frame();
}

ObjectRef Harness::object(const std::string& name) {
  auto found = scene().find_any(name);
  if (!found) throw std::runtime_error("no object " + name);
  return *found;
}

bool Harness::active(const std::string& name) { return object(name).active_self(); }

}  // namespace zamrosa::test
