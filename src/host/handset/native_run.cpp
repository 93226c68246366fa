// The app that nativeInit starts on a handset: the handset host over the
// package's content, its preferences in the files folder.
#include "android/native_app.hpp"
#include "catalogue/catalogue.hpp"
#include "host/handset/handset.hpp"

namespace zamrosa {
namespace {

class HandsetRun final : public NativeRun {
 public:
  explicit HandsetRun(const HandsetConfig& config) : host_(config, app_classes(), nullptr) {
    host_.start();
  }
  void frame(double now) override { host_.frame(now); }
  void focus(bool focus) override { host_.focus(focus); }
  void key(int code, bool down) override { host_.key(code, down); }

 private:
  HandsetHost host_;
};

}  // namespace

std::unique_ptr<NativeRun> start_native_run(const NativeStart& start) {
  HandsetConfig config;
  config.vm = start.vm;
  config.activity = start.activity;
  config.class_loader = start.class_loader;
  config.ad_facade = start.ad_facade;
  config.push_facade = start.push_facade;
  config.content = open_content(start.content);
  if (!start.files_dir.empty())
    config.prefs = std::filesystem::path(start.files_dir) / "prefs.json";
  if (start.width > 0 && start.height > 0) config.screen = {start.width, start.height};
  return std::make_unique<HandsetRun>(config);
}

}  // namespace zamrosa
