#include "support.hpp"

#include <unistd.h>

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "host/catalogue.hpp"
#include "test_behaviours.hpp"

namespace zamrosa::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zamrosa-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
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

ClassRegistry test_classes() {
  ClassRegistry classes = app_classes();
  classes.add(test_behaviours());
  return classes;
}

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
  host_ = std::make_unique<HeadlessHost>(options, test_classes(), &out_);
  set_journal_engine(&host_->engine());
}

void Harness::press(const std::string& name) {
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

std::vector<std::string> Harness::lines() const {
  std::vector<std::string> out;
  std::istringstream in(out_.str());
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::vector<std::string> Harness::lines(const std::string& kind) const {
  std::vector<std::string> out;
  for (const auto& line : lines()) {
    const auto space = line.find(' ');
    const auto rest = line.substr(space + 1);
    if (rest != kind && rest.rfind(kind + " ", 0) != 0) continue;
    std::string entry = line.substr(0, space);
    if (rest.size() > kind.size()) entry.append(rest, kind.size(), std::string::npos);
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace zamrosa::test
