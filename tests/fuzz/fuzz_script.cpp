// Fuzzes the headless script reader, and runs every script it accepts
// against a headless host over a small scenes folder of our own (written once
// at start): a start scene, a home menu, a few lessons with the selector and
// the unlocking, and the two ad test scenes, so that scripts reach scene
// changes, ad events, the share sheet, push messages and the preferences.
//
// ScriptError and ExpectationFailed are the expected answers. Anything else
// escaping (another exception, a crash, a sanitizer report, a hang, a huge
// allocation) is a finding, and so is a trace line out of its format
// ("FRAME KIND DETAIL", one event a line): tools read the trace.
//
// A script may ask for up to 100,000,000 frames; one that would run more than
// kMaxFrames in all is read but not run, so that every input stays quick.
// A first line "# options: android editor" (either word) sets those host
// options, so that the fuzzer can reach the Android-only paths.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

#include "catalogue/catalogue.hpp"
#include "host/headless/headless.hpp"
#include "host/headless/script.hpp"
#include "temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using namespace zamrosa;

constexpr long long kMaxFrames = 3000;
constexpr int kFps = 60;

// Objects every scene has: the two ad units and the ad hub with its veil.
constexpr std::string_view kUnits = R"(
  {"name": "fbinterstitial", "behaviours": [{"class": "InterstitialAdScene"}, {"class": "fbinterstitial"}]},
  {"name": "adsview", "behaviours": [{"class": "AdViewScene"}]},
  {"name": "alladscallings", "behaviours": [{"class": "loadingpagess",
    "fields": {"loadingbool": false, "loadingtex": "veil.svg"}}]},
  {"name": "push", "behaviours": [{"class": "NotificationManager"}]},)";

constexpr std::string_view kStart = R"(
  {"name": "Splash", "picture": "veil.svg", "behaviours": [{"class": "splashScreen"}]}]})";

constexpr std::string_view kMenu = R"(
  {"name": "Home", "id": "home", "behaviours": [
    {"class": "mainmenufirst", "fields": {"menuCanvas": "canvas", "SecondPannel": "second", "bachbtn": "back"}},
    {"class": "MainMenu"},
    {"class": "pagesTexture"},
    {"class": "backbtnss", "fields": {"backbtngm": "canvas", "selectionBtns": "second", "Backbtn": "back"}},
    {"class": "exitbtn", "fields": {"exitTexture": "exit"}},
    {"class": "datainfoact", "fields": {"datainfogm": "info"}},
    {"class": "SHAREIT", "fields": {"shareButton": "share"}}]},
  {"name": "Menu", "id": "canvas", "children": [
    {"name": "Start", "button": [{"object": "home", "class": "mainmenufirst", "handler": "startbutton"}]},
    {"name": "Like", "button": [{"object": "home", "class": "mainmenufirst", "handler": "likeBtn"}]},
    {"name": "Share", "id": "share", "button": []},
    {"name": "Info", "button": [{"object": "home", "class": "datainfoact", "handler": "datainfotrue"}]},
    {"name": "Exit", "button": [{"object": "home", "class": "exitbtn", "handler": "exitbtnnew"}]}]},
  {"name": "SecondPanel", "id": "second", "active": false, "children": [
    {"name": "Lessons", "button": [{"object": "home", "class": "MainMenu", "handler": "startbutton"}]},
    {"name": "Pictures", "button": [{"object": "home", "class": "pagesTexture", "handler": "MenuButtons"}]}]},
  {"name": "Back", "id": "back", "active": false,
   "button": [{"object": "home", "class": "backbtnss", "handler": "backbtn"}]},
  {"name": "ExitPanel", "id": "exit", "active": false, "children": [
    {"name": "Yes", "button": [{"object": "home", "class": "exitbtn", "handler": "yesbtnnew"}]},
    {"name": "No", "button": [{"object": "home", "class": "exitbtn", "handler": "nobtnnew"}]}]},
  {"name": "InfoPanel", "id": "info", "active": false},
  {"name": "Welcome", "behaviours": [{"class": "Destruct"}], "children": [
    {"name": "Close", "button": [{"object": "Welcome", "class": "Destruct", "handler": "DestroyCurrentPanel"}]}]}]})";

// Lessons: First and Eight as shipped; warzishksath with fewer pages than its
// row, so that its page list runs out (an error the engine reports).
constexpr std::string_view kLessons = R"(
  {"name": "selector", "behaviours": [
    {"class": "ActivateButtons", "fields": {"allButtons": ["p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9", "p10"]}},
    {"class": "unlockLocked", "fields": {"allLockedButtons": ["l0", "l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l9"]}}],
   "children": [
    {"name": "p0"}, {"name": "p1", "active": false}, {"name": "p2", "active": false},
    {"name": "p3", "active": false}, {"name": "p4", "active": false}, {"name": "p5", "active": false},
    {"name": "p6", "active": false}, {"name": "p7", "active": false}, {"name": "p8", "active": false},
    {"name": "p9", "active": false}, {"name": "p10", "active": false},
    {"name": "l0"}, {"name": "l1"}, {"name": "l2"}, {"name": "l3"}, {"name": "l4"},
    {"name": "l5"}, {"name": "l6"}, {"name": "l7"}, {"name": "l8"}, {"name": "l9"}]},
  {"name": "First", "behaviours": [{"class": "First", "fields": {
    "pages": ["First.1", "First.2", "First.3"], "menuPage": "selector", "thisPage": "First.lesson"}}]},
  {"name": "First lesson", "id": "First.lesson", "active": false, "children": [
    {"name": "First page 1", "id": "First.1"}, {"name": "First page 2", "id": "First.2", "active": false},
    {"name": "First page 3", "id": "First.3", "active": false, "picture": "veil.svg"}]},
  {"name": "Eight", "behaviours": [{"class": "Eight", "fields": {
    "pages": ["Eight.1", "Eight.2", "Eight.3"], "menuPage": "selector", "thisPage": "Eight.lesson"}}]},
  {"name": "Eight lesson", "id": "Eight.lesson", "active": false, "children": [
    {"name": "Eight page 1", "id": "Eight.1"}, {"name": "Eight page 2", "id": "Eight.2", "active": false},
    {"name": "Eight page 3", "id": "Eight.3", "active": false}]},
  {"name": "warzishksath", "behaviours": [{"class": "warzishksath", "fields": {
    "pages": ["w.1", "w.2", null], "menuPage": "selector", "thisPage": "w.lesson"}}]},
  {"name": "w lesson", "id": "w.lesson", "active": false, "children": [
    {"name": "w page 1", "id": "w.1"}, {"name": "w page 2", "id": "w.2", "active": false}]}]})";

constexpr std::string_view kAdView = R"(
  {"name": "Banner test", "behaviours": [{"class": "MainMenu"}], "children": [
    {"name": "Size", "button": [{"object": "adsview", "class": "AdViewScene", "handler": "ChangeBannerSize"}]},
    {"name": "Settings", "button": [{"object": "adsview", "class": "AdViewScene", "handler": "LoadSettingsScene"}]},
    {"name": "Lessons", "button": [{"object": "Banner test", "class": "MainMenu", "handler": "startbutton"}]}]}]})";

constexpr std::string_view kSettings = R"(
  {"name": "Settings", "behaviours": [{"class": "MainMenu"}], "children": [
    {"name": "Interstitial", "button": [{"object": "fbinterstitial", "class": "InterstitialAdScene", "handler": "NextScene"}]},
    {"name": "Lessons", "button": [{"object": "Settings", "class": "MainMenu", "handler": "startbutton"}]}]}]})";

struct Folder : zamrosa::fuzz::TempFolder {
  Folder() : TempFolder(fs::temp_directory_path(), "fuzz_script") {
    const auto write = [this](const std::string& name, std::string_view a, std::string_view b) {
      std::ofstream(root / name) << a << b;
    };
    write(
        "scenes.json",
        R"({"scenes": [{"name": "Start", "file": "start.json"}, {"name": "Menu", "file": "menu.json"},)",
        R"( {"name": "level1", "file": "level1.json"}, {"name": "AdViewScene", "file": "adview.json"},
              {"name": "SettingsScene", "file": "settings.json"}]})");
    write("veil.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "");
    const std::string head = std::string(R"({"objects": [)") + std::string(kUnits);
    write("start.json", head, kStart);
    write("menu.json", head, kMenu);
    write("level1.json", head, kLessons);
    write("adview.json", head, kAdView);
    write("settings.json", head, kSettings);
  }
};

const Folder& folder() {
  static const Folder f;
  return f;
}

// ZAMROSA_FUZZ_VERBOSE=1 prints how each input ended, for looking into one.
void note(const char* how, const std::exception& e) {
  static const bool verbose = std::getenv("ZAMROSA_FUZZ_VERBOSE") != nullptr;
  if (verbose) std::fprintf(stderr, "fuzz_script: %s: %s\n", how, e.what());
}

// The frames a read script would run at most: its frames and seconds, and
// one for each input line.
long long frames_asked(const Script& script) {
  long long total = 0;
  for (const auto& line : script.lines) {
    if (const auto* frames = std::get_if<commands::Frames>(&line.command))
      total += frames->count;
    else if (const auto* seconds = std::get_if<commands::Seconds>(&line.command))
      total += static_cast<long long>(std::ceil(seconds->seconds * kFps));
    else if (std::holds_alternative<commands::Input>(line.command))
      total += 1;
    if (total > kMaxFrames) break;
  }
  return total;
}

void check_trace(const std::string& trace) {
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    std::size_t at = 0;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
    bool ok = at > 0 && at < line.size() && line[at] == ' ' && ++at < line.size();
    const std::size_t kind = at;
    while (ok && at < line.size() && line[at] >= 'a' && line[at] <= 'z') ++at;
    ok = ok && at > kind && (at == line.size() || line[at] == ' ');
    ok = ok && line.find('\r') == std::string::npos;
    if (!ok) {
      std::fprintf(stderr, "fuzz_script: finding: a trace line out of its format: %s\n",
                   line.c_str());
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Checks the fixture once: a mistake in it would make every input fail alike.
  HeadlessOptions options;
  options.scenes = folder().root;
  HeadlessHost host(options, app_classes(), nullptr);
  host.run_frames(200);
  if (host.engine().scene()->name() != "Menu") {
    std::fprintf(stderr, "fuzz_script: the fixture's splash did not open the menu\n");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  Script script;
  try {
    script = read_script(in, "fuzz");
  } catch (const ScriptError& e) {
    note("not read", e);
    return 0;
  }
  if (frames_asked(script) > kMaxFrames) return -1;  // keep it out of the corpus

  HeadlessOptions options;
  options.scenes = folder().root;
  options.fps = kFps;
  const std::string first_line = text.substr(0, text.find('\n'));
  if (first_line.rfind("# options:", 0) == 0) {
    options.android = first_line.find("android") != std::string::npos;
    options.editor = first_line.find("editor") != std::string::npos;
  }
  std::ostringstream trace;
  HeadlessHost host(options, app_classes(), &trace);
  try {
    run_script(script, host);
  } catch (const ScriptError& e) {
    note("stopped", e);
  } catch (const ExpectationFailed& e) {
    note("expectation failed", e);
  }
  check_trace(trace.str());
  return 0;
}
