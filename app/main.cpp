// The `zamrosa` command: the app in a window, or headless under a script.
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/catalogue.hpp"
#include "engine/files.hpp"
#include "engine/scene_file.hpp"
#include "help.hpp"
#include "host/headless/headless.hpp"
#include "host/headless/script.hpp"
#include "host/tools/check.hpp"
#include "layout.hpp"
#ifdef ZAMROSA_JNI
#include "host/handset/jvm_run.hpp"
#include "host/standins/jvm.hpp"
#endif

namespace {

// Exit status for a run that could not be made as asked: bad options, content that cannot be read,
// a faulty script. Status 1 is used for failed expectations, JNI misuse, errors found by `check`
// and a window module that does not open.
constexpr int kUsageError = 2;

// Empty text is refused, so callers need no test of their own for a missing part, as in "x1920" or
// "1.". The lambda takes unsigned char because isdigit is undefined for negative char values.
bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// CLI11 would take "0x10" as 16, " 7" as 7 and "nan" as a number in range:
// values are written in plain decimal digits, or not taken.
const CLI::Validator kDecimal(
    [](std::string& text) {
      // A CLI11 validator accepts by returning an empty string; other text becomes the error shown
      // to the user.
      return all_digits(text) ? std::string() : "must be a whole number in decimal digits";
    },
    "");
const CLI::Validator kFraction(
    [](std::string& text) {
      const auto dot = text.find('.');
      // At most one dot, with digits after it: "0.25" and ".5" pass. "1." fails on its empty tail,
      // "1.2.3" because the tail "2.3" holds a dot, and signs and exponents because they are not
      // digits.
      const bool plain = dot == std::string::npos
                             ? all_digits(text)
                             : (dot == 0 || all_digits(std::string_view(text).substr(0, dot))) &&
                                   all_digits(std::string_view(text).substr(dot + 1));
      return plain ? std::string() : "must be a plain decimal number, such as 0.25";
    },
    "");

// CLI11's own check says "Directory does not exist" of one that exists but
// cannot be reached or read.
const CLI::Validator kReadableFolder(
    [](std::string& path) {
      struct stat st {};
      if (::stat(path.c_str(), &st) != 0) {
        // Copied before the strings below are built, since library calls made on the way may
        // change errno.
        const int error = errno;
        return path + (error == ENOENT ? std::string(" does not exist")
                                       : " cannot be reached (" + zamrosa::errno_text(error) + ")");
      }
      if (!S_ISDIR(st.st_mode)) return path + " is not a folder";
      // Listing a folder takes read permission and reaching the files in it takes search
      // permission, so both are asked for.
      if (::access(path.c_str(), R_OK | X_OK) != 0)
        return path + " cannot be read (" + zamrosa::errno_text() + ")";
      return std::string();
    },
    "");

// Reads "WxH" into `out`, which is left untouched when the answer is false. For "1080x1920" the x
// is at 4, so the parts are "1080" and "1920". In "1x2x3" the second part is "2x3", which is not
// all digits, so it is refused.
bool parse_screen(const std::string& text, zamrosa::ScreenSize& out) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  // Digits only: stoi alone would take " 100" and "+200".
  if (!all_digits(std::string_view(text).substr(0, x)) ||
      !all_digits(std::string_view(text).substr(x + 1)))
    return false;
  // Digits alone can still be too many for an int; stoi then throws out_of_range, which the
  // handler turns into a plain refusal.
  try {
    std::size_t a = 0;
    std::size_t b = 0;
    const int w = std::stoi(text.substr(0, x), &a);
    const int h = std::stoi(text.substr(x + 1), &b);
    // Both sides must lie between 1 and 100000. `a` and `b` are the numbers of characters stoi
    // used, and must cover each part whole.
    if (a != x || b != text.size() - x - 1 || w <= 0 || h <= 0 || w > 100000 || h > 100000)
      return false;
    out = {w, h};
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The headless options the command line gave by name.
struct Given {
  // These record that an option was named, not its value: a default such as 60 frames a second
  // gives way to the script, while the same 60 typed by the user does not.
  bool screen = false;
  bool fps = false;
  bool android = false;
  bool editor = false;
};

std::string screen_text(zamrosa::ScreenSize size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Sets what the script's `host` lines ask for; the reason when the command
// line asked for something else by name.
std::optional<std::string> apply_host(const zamrosa::Script& script, const Given& given,
                                      zamrosa::HeadlessOptions& options) {
  // A value the script leaves out keeps what `options` already holds. With `host` fps 30, a run
  // without --fps goes at 30, one with --fps 30 agrees, and one with --fps 60 is refused. Options
  // set before a refusal stay changed, so the caller must not run with them.
  const zamrosa::ScriptHost& host = script.host;
  const std::string at = script.name + ": host ";
  if (host.screen) {
    if (given.screen && (host.screen->width != options.screen.width ||
                         host.screen->height != options.screen.height))
      return at + "screen: the script is for a " + screen_text(*host.screen) +
             " screen, --screen gives " + screen_text(options.screen);
    options.screen = *host.screen;
  }
  if (host.fps) {
    if (given.fps && *host.fps != options.fps)
      return at + "fps: the script is for " + std::to_string(*host.fps) +
             " frames a second, --fps gives " + std::to_string(options.fps);
    options.fps = *host.fps;
  }
  if (host.android) {
    // The flag can only ask for Android, so the one possible conflict is a script that says no.
    // The editor flag below works the same way.
    if (given.android && !*host.android)
      return at +
             "android: the script is for a platform other than Android, --android gives Android";
    options.android = *host.android;
  }
  if (host.editor) {
    if (given.editor && !*host.editor)
      return at + "editor: the script is for a run outside the editor, --editor gives the editor";
    options.editor = *host.editor;
  }
  options.preset_prefs = host.prefs;
  return std::nullopt;
}

#ifdef ZAMROSA_JNI
// A handset's runtime ends the process at the first JNI misuse; a run on a
// JVM that checks for them fails on the first as well.
bool jni_misused() {
  // Has to be asked after the script has run; both callers do so while the JVM is still up, as it
  // stops only when their block is left.
  const int count = zamrosa::jni_warnings();
  if (count > 0)
    std::cerr << "zamrosa: --java jvm: the JVM warned of " << count
              << (count == 1 ? " JNI misuse\n" : " JNI misuses\n");
  return count > 0;
}
#endif

// Runs one script and turns its outcome into the exit status: 0 when it ran through, 1 for a
// failed expectation or JNI misuse, kUsageError for the other failures caught here. `options` is a
// copy because the script's host lines and the JVM services are written into it.
int run_headless(zamrosa::HeadlessOptions options, const std::string& script_file,
                 const Given& given, const std::string& java) {
  zamrosa::Script script;
  try {
    script = zamrosa::read_script_file(script_file);
    // Settled before a JVM or host exists, since the host is built from the merged options.
    if (const auto problem = apply_host(script, given, options)) {
      std::cerr << "zamrosa: " << *problem << '\n';
      return kUsageError;
    }
#ifdef ZAMROSA_JNI
    // Made before the host and gone after it; the JVM stops last.
    struct JvmRun {
      std::unique_ptr<zamrosa::JvmServices> services;
      std::unique_ptr<zamrosa::JvmHandsetRun> handset;
      // Stops a JVM started for services that then failed, too.
      ~JvmRun() {
        // Released by hand because members are destroyed only after the destructor's body, which
        // would be after the JVM has stopped.
        services.reset();
        handset.reset();
        zamrosa::stop_process_jvm();
      }
    } jvm;
    // Filled only for "jvm", and the empty case returns at once, so the dereferences below, all
    // under the same test, have a value.
    std::optional<std::filesystem::path> classes;
    if (java == "jvm") {
      classes = zamrosa::find_java_classes();
      if (!classes) {
        std::cerr << "zamrosa: --java jvm: the app's Java classes are not beside the command "
                     "(looked for java/app and java/standins in";
        for (const auto& folder : zamrosa::content_candidates())
          std::cerr << ' ' << folder.string();
        std::cerr << ")\n";
        return kUsageError;
      }
    }
    // Content given: through the handset host, reading it as a handset does.
    if (java == "jvm" && options.content) {
      // This path builds its host from the handset run's parts instead of from the app's classes,
      // so it runs the script and returns by itself. The host is declared after `jvm` and is
      // therefore destroyed first.
      jvm.handset = std::make_unique<zamrosa::JvmHandsetRun>(options, *classes,
                                                             zamrosa::app_classes(), &std::cout);
      zamrosa::HeadlessHost host(options, jvm.handset->parts());
      zamrosa::run_script(script, host);
      std::cout.flush();
      return jni_misused() ? 1 : 0;
    }
    if (java == "jvm") {
      jvm.services = std::make_unique<zamrosa::JvmServices>(*classes);
      // A plain pointer: `jvm` keeps ownership and, being declared before the host, outlives it.
      options.services = jvm.services.get();
    }
#else
    // The option parser accepts "jvm" in every build, so a build without JNI has to refuse it
    // here.
    if (java == "jvm") {
      std::cerr << "zamrosa: --java jvm: this build has no JNI layer (no JDK was found when it "
                   "was configured)\n";
      return kUsageError;
    }
#endif
    zamrosa::HeadlessHost host(options, zamrosa::app_classes(), &std::cout);
    zamrosa::run_script(script, host);
    std::cout.flush();
#ifdef ZAMROSA_JNI
    if (java == "jvm" && jni_misused()) return 1;
#endif
    return 0;
  } catch (const zamrosa::ExpectationFailed& e) {
    // Flushed first so that the output up to the failure comes before the message when both
    // streams go to one place. Unwinding has already destroyed the host by now and, in a JNI
    // build, stopped the JVM.
    std::cout.flush();
    std::cerr << "zamrosa: " << e.what() << '\n';
    return 1;
  } catch (const zamrosa::ScriptError& e) {
    std::cout.flush();
    std::cerr << "zamrosa: " << e.what() << '\n';
    return kUsageError;
  } catch (const zamrosa::SceneError& e) {
    // One exception carries all the problems found, and each gets a line of its own.
    for (const auto& problem : e.problems()) std::cerr << "zamrosa: " << problem << '\n';
    return kUsageError;
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    std::cerr << "zamrosa: " << script_file
              << ": out of memory; the script did not run to its end\n";
    return kUsageError;
  } catch (const zamrosa::PrefsLockError& e) {
    // Two runs on one file would each save over the other's progress.
    std::cerr << "zamrosa: " << e.what() << '\n';
    return kUsageError;
  }
#ifdef ZAMROSA_JNI
  catch (const zamrosa::JvmUnavailable& e) {
    std::cerr << "zamrosa: --java jvm: " << e.what() << '\n';
    return kUsageError;
  } catch (const zamrosa::JavaError& e) {
    // A class the JVM loads late (a class file removed from the folder).
    std::cout.flush();
    std::cerr << "zamrosa: --java jvm: the JVM failed: " << e.what() << '\n';
    return kUsageError;
  }
#endif
}

#ifdef ZAMROSA_WINDOW
// Two of --prefs, --trace and --record on one file would write over each
// other: the trace would empty the preferences before they are read, the
// recording replace them. Files are compared, not names: links and other
// spellings of one path are caught; a file not made yet by its full path.
std::optional<std::string> one_file_twice(
    const std::vector<std::pair<std::string_view, std::string>>& files) {
  const auto same = [](const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    // Two existing files are the same when device and inode agree, which holds through hard and
    // symbolic links. If only one exists, they cannot be the same file.
    const bool a_there = ::stat(a.c_str(), &sa) == 0;
    if (a_there != (::stat(b.c_str(), &sb) == 0)) return false;
    if (a_there) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    std::error_code ec;
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
  };
  // Compares each pair once and reports the first clash. An empty name means the option was not
  // given; without that test, two options left out would be compared as files.
  for (std::size_t i = 0; i < files.size(); ++i)
    for (std::size_t j = i + 1; j < files.size(); ++j)
      if (!files[i].second.empty() && !files[j].second.empty() &&
          same(files[i].second, files[j].second))
        return std::string(files[i].first) + " " + files[i].second + " and " +
               std::string(files[j].first) + " " + files[j].second +
               " are one file; give each its own";
  return std::nullopt;
}
#endif

}  // namespace

// Parses the options, finds the scenes, then takes one of the ways on: `check`, a headless script,
// a push message or the window. The order matters, as later steps rely on `scenes` being filled
// and on earlier branches having returned.
int main(int argc, char** argv) {
  CLI::App app{"Zamrosa: illustrated exercise lessons.", "zamrosa"};
  app.formatter(zamrosa::help_formatter());
  app.set_help_flag("--help,-h", "Show this help and exit");
  app.set_version_flag("--version", "zamrosa " ZAMROSA_VERSION, "Show the version and exit");

  // CLI11 keeps references to these variables and writes them during parse, so they must live as
  // long as `app`. Their initial values are what a run gets when the option is left out.
  bool headless = false;
  std::string script_file;
  std::string scenes;  // none given: the content found beside the command
  std::string prefs;
  int fps = 60;
  std::string screen = "1080x1920";
  bool android = false;
  bool editor = false;
  bool idle = false;
  std::string java = "desktop";

  // Options of both hosts.
  auto* scenes_option =
      app.add_option("--scenes", scenes, "The scenes folder (default: the app's own)")
          ->option_text("DIR")
          ->check(kReadableFolder);
  app.add_option("--prefs", prefs,
                 "The preferences file (default: the user's data folder; headless, none: "
                 "kept in memory)")
      ->option_text("FILE");
  app.add_flag("--android", android, "Report the platform as Android");
  app.add_flag("--editor", editor, "Report running inside the editor");

  // The headless host's options: a window has its own clock and screen,
  // so they are refused there rather than ignored.
  const std::string headless_group = "Headless";
  auto* headless_flag =
      app.add_flag("--headless", headless, "Run with no window, driven by --script")
          ->group(headless_group);
  // `needs` makes the parse fail when the option comes without --headless. The option is returned
  // so that checks can be chained on; flags pass an empty value name, as they take no value.
  const auto headless_only = [&](CLI::Option* option, const std::string& value) {
    option->group(headless_group)->needs(headless_flag);
    if (!value.empty()) option->option_text(value);
    return option;
  };
  headless_only(app.add_option("--script", script_file, "The script to run (- for standard input)"),
                "FILE");
  // Both checks must accept: "0x10" fails the first, "0" the second. capture_default_str takes the
  // 60 from the variable, so the help page follows a change made there. The pointer is kept to ask
  // later whether the option was given.
  auto* fps_option = headless_only(app.add_option("--fps", fps,
                                                  "Frames per second of the app clock, "
                                                  "from 1 to 1000"),
                                   "N")
                         ->check(kDecimal)
                         ->check(CLI::Range(1, 1000).description(""))
                         ->capture_default_str();
  // Has no validator here: the text is taken as it is and parse_screen judges it after the parse.
  auto* screen_option =
      headless_only(app.add_option("--screen", screen, "The screen's size in pixels"), "WxH")
          ->capture_default_str();
  std::string content;
  // Excluding --scenes means at most one source of content comes from the command line, so with
  // --content `scenes` stays empty.
  headless_only(app.add_option("--content", content,
                               "The content to read: a folder, or a zip in a package's layout "
                               "(assets/scenes/...)"),
                "PATH")
      ->excludes(scenes_option);
  headless_only(app.add_flag("--idle", idle, "Skip the frames in which nothing could change"), "");
  // Limited to the two words, which lets run_headless test for "jvm" alone and treat the rest as
  // the desktop.
  headless_only(app.add_option("--java", java,
                               "Where the share, ads and push run: on the desktop stand-ins, or "
                               "through the JNI layer on a JVM"),
                "desktop|jvm")
      ->check(CLI::IsMember({"desktop", "jvm"}).description(""))
      ->capture_default_str();
#ifdef ZAMROSA_WINDOW
  // The window's own options are parsed straight into this struct; those shared with the headless
  // host are copied in just before the window runs.
  zamrosa::WindowOptions window;
  // The window's own options mean nothing headless: refused there, not ignored.
  const std::string window_group = "Window";
  // The counterpart of headless_only: the window is the default, so its options only have to
  // exclude --headless and need no flag of their own.
  const auto window_only = [&](CLI::Option* option, const std::string& value) {
    option->group(window_group)->excludes(headless_flag);
    if (!value.empty()) option->option_text(value);
    return option;
  };
  window_only(
      app.add_flag("--continuous", window.continuous, "Run a frame at every display refresh"), "");
  window_only(app.add_option("--trace", window.trace_file, "Write the trace to FILE"), "FILE");
  window_only(app.add_option("--record", window.record_file,
                             "Write the session to FILE as a script that replays it headless"),
              "FILE");
  // The first check refuses spellings such as "1e-1" and "nan", the second values such as 1.5.
  window_only(app.add_option("--ad-failures", window.ad_failure_share,
                             "The share of ad loads that fail, from 0 to 1"),
              "SHARE")
      ->check(kFraction)
      ->check(CLI::Range(0.0, 1.0).description(""))
      ->capture_default_str();
  auto* push = app.add_subcommand("push", "Deliver a push message to the running app");
  std::string sender;
  push->add_option("SENDER", sender, "The sender of the message")->required();
#endif

  auto* check =
      app.add_subcommand("check", "Check scene content and report what would fail at run time");
  std::string check_dir;
  // Optional: when left out, `check_dir` stays empty and is filled from `scenes` below.
  check->add_option("DIR", check_dir, "The scenes folder (default: --scenes, or the app's own)");
  // After the subcommands, which would take it for their own.
  app.footer("`zamrosa SUBCOMMAND --help` shows a subcommand's own options.");

  try {
    // CLI11 reports --help and --version by throwing too. Success derives from ParseError, so it
    // must be caught first, or asking for help would end with kUsageError.
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);  // --help, --version
  } catch (const CLI::ParseError& e) {
    // Called for the message it prints; its own status is dropped so that all usage errors share
    // one.
    app.exit(e);
    return kUsageError;
  }
#ifdef ZAMROSA_WINDOW
  // A push message only needs the window module, so it must not fail for want of scenes.
  const bool wants_content = !push->parsed();
#else
  const bool wants_content = true;
#endif
  // Looked up only when neither option names content; from here on `scenes` may hold a found
  // folder, so whether the user named one is told by the option's count, not by the string.
  if (scenes.empty() && content.empty() && wants_content) {
    const auto found = zamrosa::find_scenes();
    if (!found) {
      std::cerr << "zamrosa: no scenes folder beside the command (looked for scenes in";
      for (const auto& folder : zamrosa::content_candidates()) std::cerr << ' ' << folder.string();
      std::cerr << "); give one with --scenes DIR\n";
      return kUsageError;
    }
    scenes = found->string();
  }

  if (check->parsed()) {
    if (!content.empty()) {
      std::cerr << "zamrosa: check: give the folder as DIR; --content is for headless runs\n";
      return kUsageError;
    }
    // The folder given either way is the one checked; given both ways, they must agree.
    const bool scenes_given = app.count("--scenes") > 0;
    if (check_dir.empty()) {
      // Either the folder given with --scenes or the one found beside the command.
      check_dir = scenes;
    } else if (scenes_given && std::filesystem::path(check_dir).lexically_normal() !=
                                   std::filesystem::path(scenes).lexically_normal()) {
      // The paths were compared after normalising their spelling, so a/./scenes and a/scenes agree
      // and do not get here.
      std::cerr << "zamrosa: check: --scenes " << scenes << " and DIR " << check_dir
                << " name two folders; give one\n";
      return kUsageError;
    }
    zamrosa::CheckTools tools;
#ifdef ZAMROSA_WINDOW
    // Without the window module the checks it makes are left out, said so.
    std::string problem;
    // A module that does not open only narrows the check, whereas a window run ends there.
    if (const zamrosa::WindowModule* module = zamrosa::open_window_module(problem))
      tools = module->check_tools();
    else
      std::cerr << "zamrosa: check: " << problem
                << "; pictures are not decoded and captions not measured\n";
#endif
    const auto counts = zamrosa::check_scenes(check_dir, zamrosa::app_classes(), std::cout, tools);
    if (counts.errors == 0 && counts.warnings == 0)
      std::cout << check_dir << ": no findings\n";
    else
      std::cout << check_dir << ": " << counts.errors
                << (counts.errors == 1 ? " error, " : " errors, ") << counts.warnings
                << (counts.warnings == 1 ? " warning\n" : " warnings\n");
    // Warnings alone leave the status at 0: no errors and three warnings pass, one error fails.
    return counts.errors == 0 ? 0 : 1;
  }

  zamrosa::ScreenSize size;
  if (!parse_screen(screen, size)) {
    std::cerr << "zamrosa: --screen must be WIDTHxHEIGHT in pixels, for example 1080x1920\n";
    return kUsageError;
  }

  if (headless) {
    // --script needs --headless but not the other way round, so the parser lets --headless through
    // alone.
    if (script_file.empty()) {
      std::cerr << "zamrosa: --headless needs --script FILE (or - for standard input)\n";
      return kUsageError;
    }
    zamrosa::HeadlessOptions options;
    options.scenes = scenes;
    if (!content.empty()) {
      try {
        // Opened before the script is read, so that a failure is reported as one of --content.
        options.content = zamrosa::open_content(content);
      } catch (const zamrosa::ContentError& e) {
        std::cerr << "zamrosa: --content: " << e.what() << '\n';
        return kUsageError;
      }
    }
    // Assigned only when given, so that leaving the option out keeps the struct's own default
    // instead of an empty path.
    if (!prefs.empty()) options.prefs = prefs;
    options.fps = fps;
    options.screen = size;
    options.android = android;
    options.editor = editor;
    options.idle = idle;
    // The braces fill Given in its field order. Screen and fps have defaults, so their counts are
    // asked; for the two flags the value itself says whether they were given.
    return run_headless(options, script_file,
                        {screen_option->count() > 0, fps_option->count() > 0, android, editor},
                        java);
  }
#ifdef ZAMROSA_WINDOW
  // Tested before the module is opened, so no file has been emptied or replaced when the run is
  // refused.
  if (const auto twice = one_file_twice(
          {{"--prefs", prefs}, {"--trace", window.trace_file}, {"--record", window.record_file}})) {
    std::cerr << "zamrosa: " << *twice << '\n';
    return kUsageError;
  }
  std::string problem;
  const zamrosa::WindowModule* module = zamrosa::open_window_module(problem);
  if (module == nullptr) {
    std::cerr << "zamrosa: " << problem << '\n';
    return 1;  // as for a window that cannot be opened
  }
  // Needs the opened module but none of the window's settings, so it leaves before they are filled
  // in.
  if (push->parsed()) return module->send_push(sender);
  window.scenes = scenes;
  // `scenes` is filled either way by now; the count tells a folder the user named from one found
  // beside the command.
  window.scenes_named = scenes_option->count() > 0;
  if (!prefs.empty()) window.prefs = prefs;
  window.android = android;
  window.editor = editor;
  return module->run_window(window);
#else
  // Reached in a build without the window host when neither `check` nor --headless was asked for.
  std::cerr << "zamrosa: this build has no window host; use --headless --script FILE\n";
  return kUsageError;
#endif
}
