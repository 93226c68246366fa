// Whether the window can open an address: the opener looked for along
// PATH as the shell would find it, and the address and the reason when it
// is not there.
#include "host/window/url_opener.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zamrosa {
namespace {

namespace fs = std::filesystem;

// What each case puts in its temporary folder under the name `kUrlOpener`; with `kNone` the folder
// stays empty.
enum class Opener { kExecutable, kNotExecutable, kFolder, kNone };

struct Place {
  const char* what;  // the case's name
  Opener opener;
  const char* path;  // "DIR" is the folder the opener is put in
  bool found;
};

// Each row runs with a folder of its own, so a program left by one case cannot be found by
// another.
class UrlOpener : public ::testing::TestWithParam<Place> {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "zamrosa-opener-XXXXXX").string();
    // `mkdtemp` overwrites the six X's in place, so `dir_` can take the name only after this call.
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    dir_ = name;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_P(UrlOpener, IsFoundAlongThePathOrTheAddressAndTheReasonAreGiven) {
  const Place& c = GetParam();
  const fs::path program = dir_ / std::string(kUrlOpener);
  // A folder normally carries execute bits too, so this case fails a lookup that tests permission
  // alone.
  if (c.opener == Opener::kFolder) fs::create_directory(program);
  if (c.opener == Opener::kExecutable || c.opener == Opener::kNotExecutable) {
    // The temporary stream closes at the end of this statement; the two file cases then differ
    // only in their execute bits.
    std::ofstream(program) << "#!/bin/sh\n";
    ::chmod(program.c_str(), c.opener == Opener::kExecutable ? 0755 : 0644);
  }
  std::string path = c.path;
  // In "/nonexistent:DIR" the match is at 13 and its three characters become the real folder. A
  // row without "DIR", such as the empty path, is passed on unchanged.
  if (const auto at = path.find("DIR"); at != std::string::npos) path.replace(at, 3, dir_.string());
  const auto why = why_url_cannot_open("https://example.com/app", path);
  if (c.found) {
    // The message is evaluated only on failure, when `why` holds a value, so the dereference is
    // valid.
    EXPECT_EQ(why, std::nullopt) << *why;
  } else {
    // This must be an ASSERT: it ends the test before `why->` reads an empty optional.
    ASSERT_NE(why, std::nullopt);
    EXPECT_NE(why->find("cannot open https://example.com/app: no xdg-open on PATH"),
              std::string::npos)
        << *why;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Places, UrlOpener,
    ::testing::Values(Place{"AloneOnThePath", Opener::kExecutable, "DIR", true},
                      Place{"AfterAMissingFolder", Opener::kExecutable, "/nonexistent:DIR", true},
                      Place{"BeforeOtherFolders", Opener::kExecutable, "DIR:/nonexistent", true},
                      Place{"NotExecutable", Opener::kNotExecutable, "DIR", false},
                      Place{"AFolderOfThatName", Opener::kFolder, "DIR", false},
                      Place{"None", Opener::kNone, "DIR:/nonexistent", false},
                      Place{"AnEmptyPath", Opener::kExecutable, "", false}),
    [](const auto& row) { return std::string(row.param.what); });

}  // namespace
}  // namespace zamrosa
