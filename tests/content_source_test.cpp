// Content read from a folder and from a zip in a package's layout
// (assets/scenes/..., assets/assets/...): the same scenes prepared alike,
// the same paths refused alike, and a zip that cannot serve refused with its
// name and why.
#include "engine/content_source.hpp"

#include <gtest/gtest.h>
#include <zip.h>

#include "engine/scene_file.hpp"
#include "support.hpp"
#include "test_behaviours.hpp"

namespace zamrosa::test {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// A zip of `files` at `path`, each under `folder`/.
void write_zip(const std::filesystem::path& path, const Files& files,
               const std::string& folder = "assets") {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(z, nullptr);
  for (const auto& [name, text] : files) {
    zip_source_t* source = zip_source_buffer(z, text.data(), text.size(), 0);
    ASSERT_GE(zip_file_add(z, (folder + "/" + name).c_str(), source, ZIP_FL_OVERWRITE), 0);
  }
  // The buffers are read when the zip is written, here.
  ASSERT_EQ(zip_close(z), 0);
}

const std::string kList = R"({"scenes": [{"name": "main", "file": "main.json"}]})";

class BothSources : public ::testing::Test {
 protected:
  // The same content as a folder and as a zip; `picture` is the path the
  // one scene's object names.
  void content(const std::string& picture) {
    const Files files = {{"scenes/scenes.json", kList},
                         {"scenes/main.json", scene({Obj("a").set("picture", picture)})},
                         {"assets/ok.png", "a picture"}};
    for (const auto& [name, text] : files) dir.write("content/" + name, text);
    write_zip(dir.path() / "content.zip", files);
  }
  std::shared_ptr<const ContentSource> folder() { return open_content(dir.path() / "content"); }
  std::shared_ptr<const ContentSource> zip() { return open_content(dir.path() / "content.zip"); }
  // What preparing gives: the picture's name, or the error's text.
  std::string prepared(const std::shared_ptr<const ContentSource>& source) {
    try {
      SceneLibrary library(source, classes);
      return library.prepare(0)->picture_names.at(0);
    } catch (const SceneError& e) {
      return e.what();
    }
  }
  TempDir dir;
  ClassRegistry classes = test_classes();
};

struct PictureCase {
  const char* what;
  const char* picture;
  const char* expected;  // the name kept, or the end of the message
  friend void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.what; }
};

const PictureCase kPictures[] = {
    {"beside the scenes", "../assets/ok.png", "assets/ok.png"},
    {"by a longer way", "../scenes/../assets/./ok.png", "assets/ok.png"},
    {"up and out", "../../secret.png", "lies outside the content folder"},
    {"absolute", "/etc/passwd", "lies outside the content folder"},
    {"missing", "../assets/nope.png", "picture \"../assets/nope.png\" does not exist"},
};

class Pictures : public BothSources, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(Pictures, AreFoundOrRefusedAlikeInAFolderAndAZip) {
  content(GetParam().picture);
  const std::string from_folder = prepared(folder());
  const std::string from_zip = prepared(zip());
  EXPECT_NE(from_folder.find(GetParam().expected), std::string::npos) << from_folder;
  EXPECT_NE(from_zip.find(GetParam().expected), std::string::npos) << from_zip;
  // A zip's files are named inside it in messages.
  if (from_zip != GetParam().expected) {
    EXPECT_NE(from_zip.find("content.zip!/assets/scenes/main.json: "), std::string::npos)
        << from_zip;
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, Pictures, ::testing::ValuesIn(kPictures),
                         [](const auto& row) { return case_name(row.param.what); });

TEST_F(BothSources, ASceneFileOutsideTheZipsFolderIsRefused) {
  write_zip(dir.path() / "c.zip",
            {{"scenes/scenes.json", R"({"scenes": [{"name": "s", "file": "../../x.json"}]})"}});
  try {
    SceneLibrary library(open_content(dir.path() / "c.zip"), classes);
    FAIL() << "accepted";
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("scenes[0]: scene file \"../../x.json\" lies outside the "
                                         "content folder " +
                                         (dir.path() / "c.zip").string() + "!/assets"),
              std::string::npos)
        << e.what();
  }
}

struct BadZip {
  const char* what;
  Files files;
  const char* folder;
  const char* message;
  friend void PrintTo(const BadZip& c, std::ostream* os) { *os << c.what; }
};

TEST_F(BothSources, AZipThatCannotServeIsRefusedWithItsNameAndWhy) {
  const BadZip cases[] = {
      {"content not under assets",
       {{"scenes/scenes.json", kList}},
       "content",
       ": holds no assets/scenes/scenes.json (a package's content lies in assets/)"},
      {"no scene list", {{"assets/x.png", "x"}}, "assets", ": holds no assets/scenes/scenes.json"},
  };
  for (const auto& c : cases) {
    const auto path = dir.path() / "bad.zip";
    write_zip(path, c.files, c.folder);
    try {
      (void)open_content(path);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const ContentError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(path.string() + c.message, 0), 0U)
          << c.what << ": " << e.what();
    }
  }
  dir.write("text.zip", "not a zip");
  EXPECT_THROW((void)open_content(dir.path() / "text.zip"), ContentError);
  EXPECT_THROW((void)open_content(dir.path() / "nowhere"), ContentError);
}

TEST_F(BothSources, AFolderIsTakenAsContentOrAsItsScenesFolder) {
  content("../assets/ok.png");
  EXPECT_EQ(prepared(open_content(dir.path() / "content" / "scenes")), "assets/ok.png");
  EXPECT_EQ(prepared(folder()), "assets/ok.png");
}

}  // namespace
}  // namespace zamrosa::test
