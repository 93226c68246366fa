#include "host/handset/jvm_run.hpp"

namespace zamrosa {

JvmHandsetRun::JvmHandsetRun(const HeadlessOptions& options,
                             const std::filesystem::path& java_classes, ClassRegistry classes,
                             std::ostream* trace)
    : standins_(std::make_unique<JvmStandins>(java_classes)) {
  JNIEnv* e = attached_env(standins_->vm());
  LocalFrame frame(e);
  HandsetConfig config;
  config.vm = standins_->vm();
  config.activity = standins_->activity();
  config.class_loader = standins_->class_loader();
  config.ad_facade = standins_->ad_facade();
  config.push_facade = standins_->push_facade();
  config.content = options.content;
  config.prefs = options.prefs;
  config.screen = options.screen;
  config.android = options.android;
  config.editor = options.editor;
  config.preset_prefs = options.preset_prefs;
  // The host takes the Java objects from config while the frame above is still open.
  handset_ = std::make_unique<HandsetHost>(config, std::move(classes), trace);
  services_ = std::make_unique<JvmServices>(*standins_, handset_->set());
}

// The host detaches from the facades before the stand-ins go.
JvmHandsetRun::~JvmHandsetRun() {
  services_.reset();
  handset_.reset();
}

}  // namespace zamrosa
