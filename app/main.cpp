// The `zamrosa` command: the app in a window, or headless under a script.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <memory>

#include "engine/scene_file.hpp"
#include "host/catalogue.hpp"
#include "host/check.hpp"
#include "host/headless.hpp"
#include "host/script.hpp"
#ifdef ZAMROSA_WINDOW
#include "host/window.hpp"
#endif
#ifdef ZAMROSA_JNI
#include "host/jvm.hpp"
#endif

namespace {

constexpr int kUsageError = 2;

bool parse_screen(const std::string& text, zamrosa::ScreenSize& out) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  try {
    std::size_t a = 0;
    std::size_t b = 0;
    const int w = std::stoi(text.substr(0, x), &a);
    const int h = std::stoi(text.substr(x + 1), &b);
    if (a != x || b != text.size() - x - 1 || w <= 0 || h <= 0 || w > 100000 || h > 100000)
      return false;
    out = {w, h};
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

int run_headless(zamrosa::HeadlessOptions options, const std::string& script_file,
                 const std::string& java) {
  zamrosa::Script script;
  try {
    if (script_file == "-") {
      script = zamrosa::read_script(std::cin, "-");
    } else {
      std::ifstream in(script_file);
      if (!in) {
        std::cerr << "zamrosa: " << script_file << ": cannot be read\n";
        return kUsageError;
      }
      script = zamrosa::read_script(in, script_file);
    }
#ifdef ZAMROSA_JNI
    // Made before the host and gone after it; the JVM stops last.
    struct JvmRun {
      std::unique_ptr<zamrosa::JvmServices> services;
      ~JvmRun() {
        if (!services) return;
        services.reset();
        zamrosa::stop_process_jvm();
      }
    } jvm;
    if (java == "jvm") {
      jvm.services = std::make_unique<zamrosa::JvmServices>();
      options.services = jvm.services.get();
    }
#else
    if (java == "jvm") {
      std::cerr << "zamrosa: --java jvm: this build has no JNI layer (no JDK was found when it "
                   "was configured)\n";
      return kUsageError;
    }
#endif
    zamrosa::HeadlessHost host(options, zamrosa::app_classes(), &std::cout);
    zamrosa::run_script(script, host);
    std::cout.flush();
    return 0;
  } catch (const zamrosa::ExpectationFailed& e) {
    std::cout.flush();
    std::cerr << "zamrosa: " << e.what() << '\n';
    return 1;
  } catch (const zamrosa::ScriptError& e) {
    std::cout.flush();
    std::cerr << "zamrosa: " << e.what() << '\n';
    return kUsageError;
  } catch (const zamrosa::SceneError& e) {
    std::cerr << "zamrosa: " << e.what() << '\n';
    return kUsageError;
  }
#ifdef ZAMROSA_JNI
  catch (const zamrosa::JvmUnavailable& e) {
    std::cerr << "zamrosa: --java jvm: " << e.what() << '\n';
    return kUsageError;
  }
#endif
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Zamrosa: illustrated exercise lessons.", "zamrosa"};
  app.set_help_flag("--help,-h", "Show this help and exit");

  bool headless = false;
  std::string script_file;
  std::string scenes = ZAMROSA_SCENES_DIR;
  std::string prefs;
  int fps = 60;
  std::string screen = "1080x1920";
  bool android = false;
  bool editor = false;
  app.add_flag("--headless", headless, "Run with no window, driven by --script");
  app.add_option("--script", script_file, "The script to run headless (- for standard input)");
  app.add_option("--scenes", scenes, "The scenes folder")->check(CLI::ExistingDirectory);
  app.add_option("--prefs", prefs, "The preferences file (headless default: kept in memory)");
  app.add_option("--fps", fps, "Frames per second of the app clock")->check(CLI::Range(1, 1000));
  app.add_option("--screen", screen, "Screen size in pixels, WxH");
  app.add_flag("--android", android, "Report the platform as Android");
  app.add_flag("--editor", editor, "Report running inside the editor");
  bool idle = false;
  app.add_flag("--idle", idle, "Headless: skip the frames in which nothing could change");
  std::string java = "desktop";
  app.add_option("--java", java,
                 "Headless: run the share, ads and push on the desktop stand-ins or a JVM")
      ->check(CLI::IsMember({"desktop", "jvm"}));
#ifdef ZAMROSA_WINDOW
  zamrosa::WindowOptions window;
  app.add_flag("--continuous", window.continuous, "Run a frame at every display refresh");
  app.add_option("--trace", window.trace_file, "Write the trace to this file");
  app.add_option("--ad-failures", window.ad_failure_share,
                 "Share of ad loads that fail, from 0 to 1")
      ->check(CLI::Range(0.0, 1.0));
  auto* push = app.add_subcommand("push", "Deliver a push message to the running app");
  std::string sender;
  push->add_option("SENDER", sender, "The sender of the message")->required();
#endif

  auto* check =
      app.add_subcommand("check", "Check scene content and report what would fail at run time");
  std::string check_dir = scenes;
  check->add_option("DIR", check_dir, "The scenes folder (default: the app's own)");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kUsageError;
  }

  if (check->parsed()) {
    const int findings = zamrosa::check_scenes(check_dir, zamrosa::app_classes(), std::cout);
    if (findings == 0) std::cout << check_dir << ": no findings\n";
    return findings == 0 ? 0 : 1;
  }

  zamrosa::ScreenSize size;
  if (!parse_screen(screen, size)) {
    std::cerr << "zamrosa: --screen must be WIDTHxHEIGHT in pixels, for example 1080x1920\n";
    return kUsageError;
  }

  if (headless) {
    if (script_file.empty()) {
      std::cerr << "zamrosa: --headless needs --script FILE (or - for standard input)\n";
      return kUsageError;
    }
    zamrosa::HeadlessOptions options;
    options.scenes = scenes;
    if (!prefs.empty()) options.prefs = prefs;
    options.fps = fps;
    options.screen = size;
    options.android = android;
    options.editor = editor;
    options.idle = idle;
    return run_headless(options, script_file, java);
  }
  if (!script_file.empty()) {
    std::cerr << "zamrosa: --script goes with --headless\n";
    return kUsageError;
  }
  if (java != "desktop") {
    std::cerr << "zamrosa: --java goes with --headless\n";
    return kUsageError;
  }
#ifdef ZAMROSA_WINDOW
  if (push->parsed()) return zamrosa::send_push(sender);
  window.scenes = scenes;
  if (!prefs.empty()) window.prefs = prefs;
  window.android = android;
  window.editor = editor;
  return zamrosa::run_window(window);
#else
  std::cerr << "zamrosa: this build has no window host; use --headless --script FILE\n";
  return kUsageError;
#endif
}
